#include "core/str.h"

#include <gmock/gmock.h>

#include <string>

#include "core/errors.h"
#include "core/str_cat.h"
#include "core/str_list.h"
#include "core/wide_text.h"
#include "support/printers.h"

namespace corvane {
namespace {

using namespace std::literals;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(Str, CopiesAndMovesOnBothSidesOfItsInlineRoom) {
  for (const std::size_t size : {0, 99, 100, 5000}) {
    const std::string content(size, 'x');
    Str original(content);
    EXPECT_EQ(original.capacity(), size <= 99 ? 99 : size + size / 2);

    Str moved = std::move(original);
    Str assigned(std::string(300, 'y'));
    assigned = Str(moved);
    EXPECT_STREQ(assigned.c_str(), content.c_str());
    EXPECT_EQ(moved, assigned);
    EXPECT_STREQ(original.c_str(), "");
  }
}

TEST(Str, TakesPiecesOfItself) {
  SmallStr text("0123456789abcdef");
  text.Append(text);
  text = text.view().substr(10, 12);
  text.RemovePrefix(2);
  EXPECT_EQ(text, "cdef012345");
}

TEST(Str, KeepsItsContentWhenItCannotGrow) {
  Str text("kept");
  EXPECT_THROW(text.Extend(Str::kMaxSize), std::bad_alloc);
  EXPECT_THROW(text.Extend(SIZE_MAX), std::bad_alloc);
  EXPECT_EQ(text, "kept");
}

TEST(Str, WipesWhatItGivesUpWhileZeroMemoryIsOn) {
  SetZeroMemoryEnabled(true);
  Str secret(std::string(200, 's'));
  const std::string_view memory = secret;
  secret = "ab";
  EXPECT_EQ(memory, "ab" + std::string(198, '\0'));
  SetZeroMemoryEnabled(false);
}

TEST(StrCat, JoinsTextsAndNumbers) {
  EXPECT_EQ(StrCat("a", '-', INT64_MIN, ' ', std::uint8_t{200}, ' ', UINT64_MAX),
            "a--9223372036854775808 200 18446744073709551615");
  EXPECT_EQ(StrCat(Padded(7, 3), Hex(0xAB), UpperHex(0xC, 2), Octal(8)), "007ab0C10");
}

TEST(WideText, ConvertsThroughTheCodePage) {
  WideStr wide;
  Str narrow;
  EXPECT_EQ(StrToWide(wide, std::string_view("\x80\0b", 3), 1252), kOk);
  EXPECT_EQ(wide, std::u16string_view(u"\u20AC\0b", 3));
  EXPECT_EQ(StrFromWide(narrow, u"\U0001F600", kUtf8CodePage), kOk);
  EXPECT_EQ(StrAppendAsUtf8(narrow, "\xE9"), kOk);
  EXPECT_EQ(narrow, "\xF0\x9F\x98\x80\xC3\xA9");
  EXPECT_EQ(StrToWide(wide, "a", 12345), kConversionFailed);
  EXPECT_TRUE(wide.empty());
}

TEST(StrList, SplitsAndJoins) {
  EXPECT_THAT(StrListSplitComma("a,,b"), ElementsAre("a", "", "b"));
  EXPECT_THAT(StrListSplitComma(",a,"), ElementsAre("a"));
  EXPECT_THAT(StrListSplitComma(""), IsEmpty());
  // Only the last piece ends at a NUL, and a comparison reads both sides so.
  EXPECT_THAT(StrListSplitComma("a\0b,c\0d"sv), ElementsAre("a\0b"sv, "c"));
  EXPECT_THAT(StrListSplitComma("a,\0"sv), ElementsAre("a", ""));
  EXPECT_THAT(StrListTokenize(",a,,b,"), ElementsAre("a", "b"));
  EXPECT_THAT(StrListTokenize("a,,"), ElementsAre("a", ""));

  const StrList list = {"", "b"};
  EXPECT_EQ(StrListJoinComma(list), ",b");
  EXPECT_TRUE(StrListContains(list, "b"));
  const StrList with_nul = {SmallStr("a\0b"sv)};
  EXPECT_TRUE(StrListContains(with_nul, "a\0c"sv));
  EXPECT_FALSE(StrListContains(with_nul, "ab"));
  EXPECT_EQ(StrListGet(list, -1), "");
  EXPECT_EQ(StrListGet(list, 2), "");
}

}  // namespace
}  // namespace corvane
