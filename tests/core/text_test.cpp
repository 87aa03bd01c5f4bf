#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/base64.h"
#include "core/date_time.h"
#include "core/hex.h"
#include "core/wildcard.h"
#include "support/printers.h"

namespace corvane {
namespace {

TEST(Text, ParsesTheNumberAtItsStart) {
  EXPECT_EQ(ParseInt(" 12"), 0);
  EXPECT_EQ(ParseInt("-12a"), -12);
  EXPECT_EQ(ParseInt("+4294967303"), 7);
  EXPECT_EQ(ParseHex("-A"), -10);
  EXPECT_EQ(ParseNumber("0X100000000"), 1LL << 32);
}

TEST(Text, Trims) {
  EXPECT_EQ(StrTrim("\xA0\t a b\r\n\xFF"), "a b");
  EXPECT_EQ(StrTrimTrailingCrlf("\na \r\n\n"), "\na ");
}

TEST(Base64, MatchesRfc4648) {
  const std::pair<std::string_view, std::string_view> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"fooba", "Zm9vYmE="}};
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(Base64Encode(bytes), text);
    EXPECT_EQ(Base64Decode(text), bytes);
  }
  EXPECT_EQ(Base64Encode("\xFB\xFF", Base64Lines::kOne, Base64Alphabet::kUrlSafe), "-_8");
  EXPECT_EQ(Base64Decode("-+_8", Base64Alphabet::kUrlSafe), "\xFB\xFF");
}

TEST(Base64, WrapsLinesAndPassesOverStrayCharacters) {
  EXPECT_EQ(Base64Encode(std::string(48, '\0'), Base64Lines::kWrapped), std::string(64, 'A'));
  EXPECT_EQ(Base64Encode(std::string(49, '\0'), Base64Lines::kWrapped),
            std::string(64, 'A') + "\r\nAA==");
  EXPECT_EQ(Base64Decode("YW \r\nJj"), "abc");
  EXPECT_EQ(Base64Decode("YWJjY=YWJj"), "abc`");
}

TEST(Hex, MarksWhatIsNoPair) {
  EXPECT_EQ(ToHex(FromHex("00aBFf")), "00abff");
  EXPECT_EQ(ToHex(FromHex("a1g2c")), "a1ffff");
}

TEST(Wildcard, Matches) {
  const struct {
    std::string_view text, pattern;
    bool with_case, without_case;
  } cases[] = {
      {"report.TXT", "*.txt", false, true},
      {"abc", "a?c", true, true},
      {"abc", "a[c-a]c", true, true},
      {"aBc", "a[a-c]c", false, false},
      {"a*c", "a\\*c", true, true},
      {"abc", "a\\*c", false, false},
      {"", "**", true, true},
      {"a", "", false, false},
      {"a", "[a", false, false},
      {"a\\", "a\\", false, false},
      {"abab.c", "*ab.?", true, true},
      {"ab", "*b?", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WildcardMatch(c.text, c.pattern, false), c.with_case) << c.pattern;
    EXPECT_EQ(WildcardMatch(c.text, c.pattern, true), c.without_case) << c.pattern;
  }
  // Trying every split would take for ever.
  EXPECT_FALSE(WildcardMatch(std::string(500, 'a'), "*a*a*a*a*a*a*a*a*a*a*a*a*b", false));
}

TEST(DateTime, Formats) {
  const DateTime time = UtcDateTime(1'709'802'302);
  EXPECT_EQ(TimeFormatPattern("yyyy-MM-dd HH:mm:ss", time), "2024-03-07 09:05:02");
  EXPECT_EQ(TimeFormatPattern("MMM d, y yyyyy", time), "Mar 7, 24 yyyyy");
  EXPECT_EQ(TimeFormatPattern("hh:m t", {.hour = 0, .minute = 5}), "00:5 AM");
  EXPECT_EQ(TimeFormatPattern("h tt", {.hour = 13}), "1 PM");
  EXPECT_EQ(UtcDateTime(-1).year, 1969);
  EXPECT_EQ(LocalDateTime(INT64_MAX).year, 9999);
}

#ifndef _WIN32
TEST(DateTime, ACalendarFollowsTheClocksWhenTheyChange) {
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", /*overwrite=*/1);
  tzset();
  constexpr std::int64_t kChange = 1'711'846'800;  // 2024-03-31 01:00 UTC.
  constexpr std::int64_t kDay = 86'400;
  LocalCalendar calendar;
  const auto at = [&](std::int64_t time) {
    return TimeFormatPattern("d HH:mm", calendar.At(time));
  };
  EXPECT_EQ(at(kChange - 1), "31 01:59");
  EXPECT_EQ(at(kChange), "31 03:00");
  EXPECT_EQ(at(kChange - kDay), "30 02:00");
  EXPECT_EQ(at(kChange + kDay), "1 03:00");
  unsetenv("TZ");
  tzset();
}
#endif

}  // namespace
}  // namespace corvane
