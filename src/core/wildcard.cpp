#include "core/wildcard.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/text.h"

namespace corvane {
namespace {

bool SetContains(std::string_view set, signed char c) {
  while (!set.empty()) {
    const bool is_range = set.size() >= 3 && set[1] == '-';
    const auto first = static_cast<signed char>(set[0]);
    const auto last = static_cast<signed char>(set[is_range ? 2 : 0]);
    if (c >= std::min(first, last) && c <= std::max(first, last)) return true;
    set.remove_prefix(is_range ? 3 : 1);
  }
  return false;
}

// The length of the pattern's first element, which is no star, if it stands for `c`; else 0.
std::size_t MatchElement(std::string_view pattern, char c, bool ignore_case) {
  const auto is_c = [&](char literal) {
    return ignore_case ? ToUpperAscii(literal) == ToUpperAscii(c) : literal == c;
  };
  if (pattern.empty()) return 0;
  switch (pattern[0]) {
    case '?':
      return 1;
    case '[': {
      const std::size_t close = pattern.find(']');
      if (close == std::string_view::npos) return 0;
      return SetContains(pattern.substr(1, close - 1), static_cast<signed char>(c)) ? close + 1 : 0;
    }
    case '\\':
      return pattern.size() > 1 && is_c(pattern[1]) ? 2 : 0;
    default:
      return is_c(pattern[0]) ? 1 : 0;
  }
}

}  // namespace

bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignore_case) {
  // Every other element takes exactly one byte, so only the latest star ever has to take more.
  struct AfterStar {
    std::string_view text;
    std::string_view pattern;
  };
  std::optional<AfterStar> retry;

  while (!text.empty()) {
    if (pattern.starts_with('*')) {
      pattern.remove_prefix(1);
      retry = {text, pattern};
    } else if (const std::size_t length = MatchElement(pattern, text[0], ignore_case)) {
      pattern.remove_prefix(length);
      text.remove_prefix(1);
    } else if (retry) {
      retry->text.remove_prefix(1);
      text = retry->text;
      pattern = retry->pattern;
    } else {
      return false;
    }
  }
  return pattern.find_first_not_of('*') == std::string_view::npos;
}

}  // namespace corvane
