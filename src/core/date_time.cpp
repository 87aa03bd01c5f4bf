#include "core/date_time.h"

#include <algorithm>
#include <chrono>

#include "core/str_cat.h"
#include "platform/clock.h"

namespace corvane {
namespace {

constexpr std::int64_t kEarliestSecond = -platform::kMillisFrom1601To1970 / kMillisPerSecond;
constexpr std::int64_t kLatestSecond = 253'402'300'799;  // The last of the year 9999.
constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr int kNoon = 12;

std::int64_t WithinCalendar(std::int64_t unix_seconds) {
  return std::clamp(unix_seconds, kEarliestSecond, kLatestSecond);
}

std::string_view MonthAbbreviation(int month) {
  constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  return month >= 1 && month <= std::ssize(kMonths) ? kMonths[month - 1] : "";
}

// Appends what a run of one character stands for.
void AppendRun(Str& out, std::string_view run, const DateTime& time) {
  const auto number = [&](int value) { StrAppend(out, Padded(value, run.size())); };
  if (run == "yyy" || run == "yyyy") return StrAppend(out, Padded(time.year, 4));
  if (run == "MMM") return out.Append(MonthAbbreviation(time.month));
  if (run.size() > 2) return out.Append(run);
  switch (run[0]) {
    case 'y':
      return StrAppend(out, Padded(time.year % 100, 2));
    case 'M':
      return number(time.month);
    case 'd':
      return number(time.day);
    case 'h':
      return number(time.hour > kNoon ? time.hour - kNoon : time.hour);
    case 'H':
      return number(time.hour);
    case 'm':
      return number(time.minute);
    case 's':
      return number(time.second);
    case 't':
      return out.Append(time.hour < kNoon ? "AM" : "PM");
    default:
      return out.Append(run);
  }
}

}  // namespace

std::int64_t TimeNowMillis() { return platform::UnixMillis() + platform::kMillisFrom1601To1970; }

std::uint32_t TimeNowUnixSeconds() {
  const std::int64_t millis = std::max<std::int64_t>(platform::UnixMillis(), 0);
  return static_cast<std::uint32_t>(millis / kMillisPerSecond);
}

DateTime UtcDateTime(std::int64_t unix_seconds) {
  const std::chrono::sys_seconds instant{std::chrono::seconds(WithinCalendar(unix_seconds))};
  const auto midnight = std::chrono::floor<std::chrono::days>(instant);
  const std::chrono::year_month_day date(midnight);
  const std::chrono::hh_mm_ss time(instant - midnight);
  return {.year = static_cast<int>(date.year()),
          .month = static_cast<int>(static_cast<unsigned>(date.month())),
          .day = static_cast<int>(static_cast<unsigned>(date.day())),
          .hour = static_cast<int>(time.hours().count()),
          .minute = static_cast<int>(time.minutes().count()),
          .second = static_cast<int>(time.seconds().count())};
}

DateTime LocalDateTime(std::int64_t unix_seconds) {
  const std::int64_t instant = WithinCalendar(unix_seconds);
  return UtcDateTime(instant + platform::LocalTimeOffset(instant));
}

DateTime LocalCalendar::At(std::int64_t unix_seconds) {
  const std::int64_t instant = WithinCalendar(unix_seconds);
  const std::int64_t day = (instant - kEarliestSecond) / kSecondsPerDay;
  const std::int64_t offset = OffsetAtStartOf(day);
  const bool clocks_change = offset != OffsetAtStartOf(day + 1);
  return clocks_change ? LocalDateTime(instant) : UtcDateTime(instant + offset);
}

std::int64_t LocalCalendar::OffsetAtStartOf(std::int64_t day) {
  const auto [entry, is_new] = offsets_.try_emplace(day);
  if (is_new) entry->second = platform::LocalTimeOffset(kEarliestSecond + day * kSecondsPerDay);
  return entry->second;
}

Str TimeFormatPattern(std::string_view pattern, const DateTime& time) {
  Str out;
  while (!pattern.empty()) {
    const std::string_view run = pattern.substr(0, pattern.find_first_not_of(pattern[0]));
    AppendRun(out, run, time);
    pattern.remove_prefix(run.size());
  }
  return out;
}

Str TimeFormatUnixLocal(std::int64_t unix_seconds) {
  return TimeFormatPattern("yyyy-MM-dd HH:mm:ss", LocalDateTime(unix_seconds));
}

}  // namespace corvane
