#include "support/files.h"

#include <gmock/gmock.h>

#include <array>
#include <regex>

#include "core/debug_log.h"
#include "core/errors.h"
#include "core/file_wrapper.h"
#include "core/hex.h"
#include "core/wide_text.h"
#include "support/printers.h"

namespace corvane {
namespace {

class Files : public testing::Test {
 protected:
  Files() { StrToWideOrEmpty(wide_, path_, kUtf8CodePage); }

  test::TempDir dir_;
  std::string path_ = dir_ / "file";
  WideStr wide_;
  FileWrapper file_;
};

TEST_F(Files, EachOpeningTreatsAnExistingFileItsOwnWay) {
  EXPECT_EQ(FileOpenReadA(file_, path_, 100), kFileOpenFailed);
  EXPECT_EQ(FileOpenWriteW(file_, wide_, 10), kFileCreateFailed);

  test::WriteFile(path_, "012345");
  EXPECT_EQ(FileCreateNewW(file_, wide_), kFileCreateFailed);
  EXPECT_EQ(FileOpenWriteW(file_, wide_, 2), kOk);
  EXPECT_EQ(FileWrite(file_, "ab"), kOk);
  EXPECT_EQ(FileOpenAppendA(file_, path_), kOk);
  EXPECT_EQ(FileWrite(file_, "z"), kOk);
  EXPECT_EQ(test::ReadFile(path_), "01ab45z");

  EXPECT_EQ(FileOpenWriteW(file_, wide_), kOk);
  file_.Close();
  EXPECT_EQ(test::ReadFile(path_), "");
}

TEST_F(Files, AShortReadClosesTheFile) {
  test::WriteFile(path_, "1234");
  std::array<std::uint8_t, 10> buffer{};
  ASSERT_EQ(FileOpenReadW(file_, wide_), kOk);
  EXPECT_EQ(FileRead(file_, buffer), kFileTooShort);
  EXPECT_EQ(FileRead(file_, buffer), kFileNotOpen);
}

TEST_F(Files, TimesThatAreNotGivenStay) {
  EXPECT_EQ(FileSetTimes(path_, 0, {.modify = 1}), kFileOpenFailed);
  test::WriteFile(path_, "");
  FileTimes times;
  EXPECT_EQ(FileSetTimes(path_, 0, {.access = 1'000'000, .modify = 2'000'500}), kOk);
  EXPECT_EQ(FileSetTimes(path_, 0, {.access = 3'000'000}), kOk);
  EXPECT_EQ(FileGetTimes(path_, 0, times), kOk);
  EXPECT_EQ(times.access, 3'000'000);
  EXPECT_EQ(times.modify, 2'000'500);
}

TEST_F(Files, TheDebugLogAppendsEntries) {
  DebugLog log{.owner = this, .path = SmallStr(path_)};
  EXPECT_EQ(LogTextLine(log, "hello"), kOk);
  EXPECT_EQ(LogDataBlock(log, "SEND", "ABC"), kOk);
  log.options = DebugLog::kHexRows;
  EXPECT_EQ(LogDataBlock(log, "RECEIVE", std::string(33, 'J')), kOk);

  std::string row;
  for (int i = 0; i < 31; ++i) row += "4A ";
  const std::regex prefix(R"(\[\d+\]\[\d{4}/\d\d/\d\d \d\d:\d\d:\d\d\] )");
  EXPECT_EQ(std::regex_replace(test::ReadFile(path_), prefix, ">"),
            ">hello\r\n>------SEND------(3 bytes)\r\nABC\r\n>------RECEIVE------(33 bytes)\r\n" +
                row + "4A\r\n4A \r\n");

  log.path = dir_.path();
  EXPECT_EQ(LogTextLine(log, "lost"), kFileCreateFailed);
}

TEST(Recording, EscapesForAScript) {
  Str escaped;
  RecordWriteEscaped(escaped, FromHex("00240a7f8022"));
  EXPECT_EQ(escaped, "\\000\\$\n\\177\\200\\\"");
}

}  // namespace
}  // namespace corvane
