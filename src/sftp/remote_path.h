#pragma once

#include <string_view>

#include "core/str.h"

namespace corvane {

// What a backslash in a remote name stands for.
enum class Backslash { kSeparator, kLiteral };

// A name that begins with '/' is the result as it is. Any other is appended to the base, without
// its empty and "." components; ".." is left to the server, which alone knows about links.
Str JoinRemotePath(std::string_view base, std::string_view name, Backslash backslash);

}  // namespace corvane
