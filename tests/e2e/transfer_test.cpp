// Downloads, uploads and appends, single and queued, against servers of every version.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/file_wrapper.h"
#include "e2e/sftp_host.h"

namespace corvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

const std::string kContent = RandomBytes(300'001);

std::string AsyncTransfer(bool on) { return on ? "AsyncTransfer=true" : "AsyncTransfer=false"; }

std::string Repeated(const std::string& text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

// By version, and pipelined or not.
class EveryServer : public testing::TestWithParam<std::tuple<int, bool>> {
 protected:
  const int version = std::get<0>(GetParam());
  SftpHost host{SftpServer(version), {AsyncTransfer(std::get<1>(GetParam()))}};
};
INSTANTIATE_TEST_SUITE_P(, EveryServer, testing::Combine(testing::Range(1, 7), testing::Bool()));

TEST_P(EveryServer, MovesAppendsAndResumes) {
  for (const std::size_t size : {0, 1, 32768, 300'001}) {
    const std::string name = "größe-文件-" + std::to_string(size);
    host.Write(name, kContent.substr(0, size));
    for (const int method : {kUpload, kDownload, kAppend}) {
      const std::string copy = name + "." + std::to_string(method);
      ASSERT_TRUE(host.Succeeds(host.Move(method, name, copy)));
      EXPECT_TRUE(host.Holds(copy, kContent.substr(0, size)));
      EXPECT_TRUE(size == 0 ? host.progress.empty() : host.progress.back().percent == 100);
    }
  }
  EXPECT_EQ(host.Apply("NegotiatedProtocolVersion"), std::to_string(version));
  EXPECT_EQ(host.begun, host.done);

  // A copy that is resumed ends with its source, also where it was longer.
  host.Write("whole", kContent);
  for (const int method : {kUpload, kDownload}) {
    for (const std::string& part : {std::string(1000, '-') + kContent, std::string(1000, '-')}) {
      host.Write("part", part);
      host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, 1000);
      ASSERT_TRUE(host.Succeeds(host.Move(method, "whole", "part")));
      EXPECT_TRUE(host.Holds("part", std::string(1000, '-') + kContent.substr(1000)));
      EXPECT_EQ(host.progress.back().count, method == kDownload ? 300'001 : 299'001);
      EXPECT_EQ(host.GetInt64(CORVANESSH_PROPERTY_START_BYTE), 0);
    }
  }

  // Of the local file's size.
  host.Write("log", "head");
  ASSERT_TRUE(host.Succeeds(host.Move(kAppend, "whole", "log")));
  EXPECT_TRUE(host.Holds("log", "head" + kContent));
  EXPECT_EQ(host.progress.front().percent, host.progress.front().count * 100 / 300'001);
}

TEST_P(EveryServer, ReplacesOnlyWithOverwriteAndKeepsTimes) {
  constexpr std::int64_t kModified = 1'000'000'000'000;
  host.Apply("PreserveFileTime=true");
  host.Write("new", "new");
  ASSERT_EQ(FileSetTimes(host.dir / "new", 0, {.access = kModified, .modify = kModified}), 0);

  for (const int method : {kUpload, kDownload}) {
    host.Set(CORVANESSH_PROPERTY_OVERWRITE, 0);
    const std::string old = "old" + std::to_string(method);
    host.Write("long", kContent);
    ASSERT_TRUE(host.Succeeds(host.Move(method, "long", old)));
    EXPECT_EQ(host.Move(method, "new", old), method == kUpload
                                                 ? CORVANESSH_ERROR_SFTP_REQUEST_FAILED
                                                 : CORVANESSH_ERROR_SFTP_LOCAL_FILE_EXISTS);
    EXPECT_TRUE(host.Holds(old, kContent));

    host.Set(CORVANESSH_PROPERTY_OVERWRITE, 1);
    ASSERT_TRUE(host.Succeeds(host.Move(method, "new", old)));
    EXPECT_TRUE(host.Holds(old, "new"));
    FileTimes times;
    ASSERT_EQ(FileGetTimes(host.dir / old, 0, times), 0);
    EXPECT_EQ(times.modify, kModified);
  }
}

// The one server of versions 5 and 6 refuses to open a file as text, so tests/sftp scripts one.
class EveryTextServer : public EveryServer {};
INSTANTIATE_TEST_SUITE_P(, EveryTextServer,
                         testing::Combine(testing::Range(1, 5), testing::Bool()));

TEST_P(EveryTextServer, ConvertsLineEndsAcrossBlocks) {
  // The first block ends between a CR and its LF.
  const std::string dos = "x" + Repeated("\r\n", 40'000) + "\r";
  const std::string posix = "x" + Repeated("\n", 40'000) + "\r";
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  host.Apply("TransferMode=1");
  host.Write("dos", dos);
  host.Write("posix", posix);
  for (const int method : {kUpload, kDownload}) {
    const std::string source = method == kUpload ? "LocalEOL" : "ServerEOL";
    const std::string target = method == kUpload ? "ServerEOL" : "LocalEOL";
    const std::string copy = "copy" + std::to_string(method);
    host.Apply(source + "=\"\r\n\"");
    host.Apply(target + "=\"\n\"");
    ASSERT_TRUE(host.Succeeds(host.Move(method, "dos", copy)));
    EXPECT_TRUE(host.Holds(copy, posix));

    host.Apply(source + "=\"\n\"");
    host.Apply(target + "=\"\r\n\"");
    ASSERT_TRUE(host.Succeeds(host.Move(method, "posix", copy + "b")));
    EXPECT_TRUE(host.Holds(copy + "b", dos));
  }
}

// Pipelined or not.
class EitherWay : public testing::TestWithParam<bool> {
 protected:
  const std::string way = AsyncTransfer(GetParam());
};
INSTANTIATE_TEST_SUITE_P(, EitherWay, testing::Bool());

TEST_P(EitherWay, MovesLargeFilesByPollingAndThroughRekeys) {
  const std::string content = RandomBytes(3 << 20);
  for (const char* waiting : {"UseWindowsMessages=true", "UseWindowsMessages=false"}) {
    SftpHost host(SftpServer(3), {way, waiting, "KeyRenegotiationThreshold=2000000",
                                  "MaxFileData=200000", "MaxOutstandingPackets=500"});
    host.Write("source", content);
    ASSERT_TRUE(host.Succeeds(host.Move(kUpload, "source", "up")));
    ASSERT_TRUE(host.Succeeds(host.Move(kDownload, "up", "down")));
    EXPECT_TRUE(host.Holds("down", content));
    EXPECT_EQ(host.progress.front().count, 131072);
  }
}

TEST_P(EitherWay, ResumesAbove4GiB) {
  constexpr std::int64_t kOffset = (std::int64_t{1} << 32) + 5;
  SftpHost host(SftpServer(3), {way});
  const auto open = [&](const std::string& name, FileWrapper& file) {
    const std::string path = host.dir / name;
    const std::u16string wide(path.begin(), path.end());
    return FileOpenWriteW(file, wide.c_str(), kOffset);
  };
  FileWrapper file;
  host.Write("source", "");
  ASSERT_EQ(open("source", file), 0);
  ASSERT_EQ(FileWrite(file, kContent), 0);
  file.Close();

  for (const int method : {kUpload, kDownload}) {
    const std::string copy = "copy" + std::to_string(method);
    host.Write(copy, "");
    host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, kOffset);
    ASSERT_TRUE(host.Succeeds(host.Move(method, "source", copy)));
    Str tail;
    ASSERT_EQ(open(copy, file), 0);
    EXPECT_EQ(file.Size(), kOffset + kContent.size());
    ASSERT_EQ(FileRead(file, tail.Extend(kContent.size())), 0);
    EXPECT_TRUE(tail == kContent);
  }
  EXPECT_EQ(host.progress.back().count, kOffset + std::ssize(kContent));
}

// An aborted one leaves the copy as it is, so that a later resume can go on.
TEST_P(EitherWay, AResumedCopyEqualsItsSource) {
  SftpHost host(SftpServer(3), {way});
  const std::string source = RandomBytes(1'500'000);
  const std::string longer = source.substr(0, 1'000'000) + RandomBytes(1'000'000, 2);
  for (const int method : {kDownload, kUpload}) {
    for (const bool aborted : {false, true}) {
      host.Write("source", source);
      host.Write("copy", longer);
      host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [&](Event&) {
        if (aborted) host.Do(CORVANESSH_METHOD_ABORT);
      });
      host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, 1'000'000);
      EXPECT_EQ(host.Move(method, "source", "copy"), aborted ? CORVANESSH_ERROR_INTERRUPTED : 0);
      if (aborted) {
        EXPECT_EQ(host.Read("copy").size(), longer.size());
      } else {
        EXPECT_TRUE(host.Holds("copy", source));
      }
    }
  }
}

// Storage gateways and drop boxes refuse to set attributes. Only a copy that would otherwise keep a
// longer tail than its source fails there.
TEST_P(EitherWay, AResumeAsksToSetTheSizeOnlyOfALongerCopy) {
  SftpHost host(
      StartPeer("openssh", {{"config", "ForceCommand internal-sftp -P fsetstat,setstat"}}), {way});
  const std::string source = RandomBytes(1'500'000);
  const std::string head = source.substr(0, 1'000'000);
  const std::string tail = RandomBytes(1'000'000, 2);
  const struct {
    std::string copy;
    int code;
    std::string after;
  } cases[] = {
      {head, 0, source},
      {source, 0, source},
      {head + tail, CORVANESSH_ERROR_SFTP_REQUEST_FAILED, source + tail.substr(500'000)},
  };
  host.Write("source", source);
  for (const auto& [copy, code, after] : cases) {
    host.Write("copy", copy);
    host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, 1'000'000);
    EXPECT_EQ(host.Move(kUpload, "source", "copy"), code) << host.error_text();
    EXPECT_TRUE(host.Holds("copy", after));
  }
  EXPECT_EQ(host.error_text(), "Set file properties failed [3]: Permission denied.");
}

// Beyond the source's end nothing moves and nothing changes, times included. At its end a longer
// copy ends there too, and is a copy.
TEST_P(EitherWay, AResumeFromTheSourcesEndOrBeyondMovesNothing) {
  constexpr std::int64_t kCopied = 1'000'000'000'000;
  constexpr std::int64_t kOld = 1'100'000'000'000;
  SftpHost host(SftpServer(3), {way, "PreserveFileTime=true"});
  const std::string source = RandomBytes(100);
  const std::string copy = RandomBytes(1000, 2);
  const struct {
    std::int64_t start;
    std::string copy;
    std::string after;
    std::int64_t modified;
  } cases[] = {
      {500, copy, copy, kOld},
      {101, copy, copy, kOld},
      {100, copy, copy.substr(0, 100), kCopied},
      {100, copy.substr(0, 50), copy.substr(0, 50), kCopied},
  };
  host.Write("source", source);
  ASSERT_EQ(FileSetTimes(host.dir / "source", 0, {.access = kCopied, .modify = kCopied}), 0);
  for (const int method : {kUpload, kDownload}) {
    for (const auto& [start, before, after, modified] : cases) {
      host.Write("copy", before);
      ASSERT_EQ(FileSetTimes(host.dir / "copy", 0, {.access = kOld, .modify = kOld}), 0);
      host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, start);
      ASSERT_TRUE(host.Succeeds(host.Move(method, "source", "copy")));
      EXPECT_TRUE(host.Holds("copy", after)) << method << " from " << start;
      FileTimes times;
      ASSERT_EQ(FileGetTimes(host.dir / "copy", 0, times), 0);
      EXPECT_EQ(times.modify, modified) << method << " from " << start;
      EXPECT_THAT(host.progress, IsEmpty());
    }
  }
  EXPECT_TRUE(host.Holds("source", source));
}

TEST_P(EitherWay, AFailedDownloadLeavesLocalFilesAlone) {
  SftpHost host(SftpServer(3), {way});
  host.Write("mine", "precious");
  EXPECT_EQ(host.Move(kDownload, "typo", "mine"), CORVANESSH_ERROR_SFTP_LOCAL_FILE_EXISTS);
  host.Set(CORVANESSH_PROPERTY_OVERWRITE, 1);
  for (const char* remote : {"typo", "."}) {
    EXPECT_EQ(host.Move(kDownload, remote, "mine"), CORVANESSH_ERROR_SFTP_REQUEST_FAILED);
    EXPECT_TRUE(host.Holds("mine", "precious"));
  }
  EXPECT_EQ(host.Move(kDownload, "typo", "new"), CORVANESSH_ERROR_SFTP_REQUEST_FAILED);
  EXPECT_EQ(host.error_text(), "Get file properties failed [2]: No such file.");
  host.SetInt64(CORVANESSH_PROPERTY_START_BYTE, 1);
  EXPECT_EQ(host.Move(kDownload, "mine", "new"), CORVANESSH_ERROR_SFTP_FILE_MISSING);
  EXPECT_EQ(host.Move(kDownload, "", "new"), CORVANESSH_ERROR_SFTP_FILE_MISSING);
  EXPECT_FALSE(host.Exists("new"));
  EXPECT_EQ(host.Move(kDownload, "mine", "no/dir"), CORVANESSH_ERROR_NOT_AVAILABLE);
  EXPECT_EQ(host.Move(kUpload, "typo", "mine"), CORVANESSH_ERROR_FILE_OPEN_FAILED);
  EXPECT_TRUE(host.Holds("mine", "precious"));
  EXPECT_THAT(host.done, IsEmpty());
}

TEST_P(EitherWay, ShortReadsReachAHostWithoutALocalFile) {
  SftpHost host(FaultyServer("short_reads", 5000), {way});
  host.Write("source", kContent);
  std::string received;
  host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [&](Event& event) { received += event.Bytes(5); });
  ASSERT_TRUE(host.Succeeds(host.Download("source", "")));
  EXPECT_TRUE(received == kContent);
}

TEST_P(EitherWay, TheQueueGoesOnPastFailuresAndTakesNewPairs) {
  SftpHost host(SftpServer(3), {way, "SimultaneousTransferLimit=3"});
  for (const int method : {kUpload, kDownload}) {
    std::vector<std::string> names;
    const auto add = [&] {
      const std::string name = std::to_string(method) + "-" + std::to_string(names.size());
      host.Write(name, RandomBytes(names.size() * 9000, names.size()));
      host.Enqueue(method, name, name + ".copy");
      names.push_back(name);
    };
    while (names.size() < 12) add();
    host.Enqueue(method, names[5], "no/such/dir");
    add();
    host.background_errors.clear();
    host.begun.clear();
    std::size_t done = 0;
    host.On(CORVANESSH_EVENT_TRANSFER_DONE, [&](Event&) {
      if (++done == 13) add();
    });

    ASSERT_TRUE(host.Succeeds(host.Do(method)));
    EXPECT_EQ(done, 14U);
    EXPECT_THAT(host.background_errors,
                ElementsAre(StartsWith(method == kUpload ? "1103 Open remote" : "306 Cannot")));
    for (const std::string& name : names) EXPECT_TRUE(host.Holds(name + ".copy", host.Read(name)));
  }
}

TEST_P(EitherWay, AFullDiskOrARefusedCloseFailsTheUpload) {
  for (const auto& [fault, text] : {std::pair{"disk_full", "Write remote file failed"},
                                    std::pair{"refused_close", "Close file handle failed"}}) {
    SftpHost host(FaultyServer(fault, 100'000), {way});
    host.Write("source", kContent);
    EXPECT_EQ(host.Move(kUpload, "source", "single"), CORVANESSH_ERROR_SFTP_REQUEST_FAILED);
    EXPECT_THAT(host.error_text(), StartsWith(text));

    host.Enqueue(kUpload, "source", "a");
    host.Enqueue(kUpload, "source", "b");
    EXPECT_TRUE(host.Succeeds(host.Do(kUpload)));
    EXPECT_THAT(host.background_errors, SizeIs(2));
    EXPECT_THAT(host.done, IsEmpty());
    EXPECT_TRUE(host.Succeeds(host.Move(kDownload, "source", "back")));
  }
}

TEST_P(EitherWay, ALostOrSilentServerFailsTheAction) {
  for (const auto& [fault, code] : {std::pair{"drop", CORVANESSH_ERROR_DISCONNECTED},
                                    std::pair{"stall", CORVANESSH_ERROR_INTERRUPTED}}) {
    for (const int method : {kUpload, kDownload}) {
      for (const bool queued : {false, true}) {
        SftpHost host(FaultyServer(fault, 3), {way});
        host.Write("source", kContent);
        ASSERT_TRUE(host.Succeeds(host.LogOn()));
        if (code == CORVANESSH_ERROR_INTERRUPTED) {
          host.Apply("TimeoutInMilliseconds=true");
          host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 200);
        }
        if (queued) host.Enqueue(method, "source", "copy");
        EXPECT_EQ(host.Move(method, "source", "copy"), code) << host.error_text();
        EXPECT_THAT(host.done, IsEmpty());
      }
    }
  }
}

TEST_P(EitherWay, TheHostMayDoAnythingFromAnEvent) {
  const std::string content = RandomBytes(1 << 20);
  const auto calls = [](int method) { return [=](SftpHost& host, Event&) { host.Do(method); }; };
  const struct {
    std::function<void(SftpHost&, Event&)> deed;
    int code;
    bool whole;
  } cases[] = {
      {[](SftpHost&, Event& event) { event.Answer(SftpHost::kCancelSlot, 1); }, 0, false},
      {calls(CORVANESSH_METHOD_ABORT), CORVANESSH_ERROR_INTERRUPTED, false},
      {calls(CORVANESSH_METHOD_LOG_OFF), CORVANESSH_ERROR_DISCONNECTED, false},
      {calls(CORVANESSH_METHOD_RESET_SESSION), CORVANESSH_ERROR_DISCONNECTED, false},
      {[](SftpHost& host, Event&) { host.Destroy(); }, CORVANESSH_ERROR_INTERRUPTED, false},
      {[](SftpHost& host, Event&) {
         EXPECT_EQ(host.Do(CORVANESSH_METHOD_REMOVE_FILE, {"source"}), CORVANESSH_ERROR_BUSY);
         EXPECT_FALSE(host.GetInt(CORVANESSH_PROPERTY_ACTION_IDLE));
         EXPECT_FALSE(host.GetInt(CORVANESSH_PROPERTY_REMOTE_FILE_FOUND));
         EXPECT_EQ(host.Apply("SendSFTPPacket=1000000000000000012e"), "");
         host.Apply("MaxFileData=" + std::to_string(4096 + host.progress.size() % 7 * 20'000));
         host.Apply("ResetRemotePath=/elsewhere");
         host.Set(CORVANESSH_PROPERTY_LOCAL_FILE, std::string(500, 'l'));
         host.Set(CORVANESSH_PROPERTY_REMOTE_FILE, std::string(500, 'r'));
         host.Apply("SelectWaitMillis=1");
         host.Do(CORVANESSH_METHOD_SERVICE_EVENTS);
         host.progress.emplace_back();
       },
       0, true},
  };
  const Peer server = SftpServer(3);
  for (const int method : {kUpload, kDownload}) {
    for (const auto& row : cases) {
      SftpHost host(server, {way});
      host.Write("source", content);
      host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [&](Event& event) { row.deed(host, event); });
      EXPECT_EQ(host.Move(method, "source", "copy"), row.code);
      const std::string copy = host.Read("copy");
      EXPECT_TRUE(content.starts_with(copy));
      EXPECT_EQ(copy.size() == content.size(), row.whole);
      if (host.object() == nullptr) continue;

      host.On(CORVANESSH_EVENT_TRANSFER_PROGRESS, [](Event&) {});
      host.PointAt(server);
      EXPECT_TRUE(MovesAFile(host, server));
    }
  }
}

TEST_P(EitherWay, RealTimeUploadFollowsAGrowingFile) {
  SftpHost host(SftpServer(3), {way, "RealTimeUpload=true"});
  host.Write("growing", "first");
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  // Waiting for the file is no silence of the server.
  host.Apply("TimeoutInMilliseconds=true");
  host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 700);
  std::jthread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    FileWrapper file;
    EXPECT_EQ(FileOpenAppendA(file, host.dir / "growing"), 0);
    EXPECT_EQ(FileWrite(file, std::string_view(" second")), 0);
  });
  ASSERT_TRUE(host.Succeeds(host.Move(kUpload, "growing", "copy")));
  EXPECT_TRUE(host.Holds("copy", "first second"));
  EXPECT_EQ(host.progress.back().percent, -1);
}

TEST(Transfer, AnAbortLeavesTheRestOfTheQueue) {
  SftpHost host(SftpServer(3), {"SimultaneousTransferLimit=1"});
  host.Write("source", kContent);
  for (const char* name : {"a", "b", "c"}) host.Enqueue(kUpload, "source", name);
  host.On(CORVANESSH_EVENT_TRANSFER_BEGIN, [&](Event&) { host.Do(CORVANESSH_METHOD_ABORT); });
  EXPECT_EQ(host.Do(kUpload), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_FALSE(host.Exists("a"));

  host.On(CORVANESSH_EVENT_TRANSFER_BEGIN, [](Event&) {});
  host.done.clear();
  ASSERT_TRUE(host.Succeeds(host.Do(kUpload)));
  EXPECT_THAT(host.done, ElementsAre("b", "c"));
}

TEST(Transfer, ObjectsOnSeveralThreadsAreIndependent) {
  const Peer server = SftpServer(3);
  std::vector<std::jthread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&server, i] {
      Host host;
      host.PointAt(server);
      EXPECT_TRUE(MovesAFile(host, server, 1'000'000 + i));
    });
  }
}

}  // namespace
}  // namespace corvane::test
