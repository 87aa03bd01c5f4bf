#pragma once

#include <string_view>

namespace corvane {

// Whether the whole text fits the pattern: '*' is any run of bytes, '?' any one, "[a-cx]" one of a
// set (in which case always counts), and a backslash takes the next character literally. A pattern
// with an open set or a last backslash matches nothing. Takes at most text x pattern steps.
bool WildcardMatch(std::string_view text, std::string_view pattern, bool ignore_case);

}  // namespace corvane
