// Conversions between UTF-16 and bytes in a code page. They fail with kConversionFailed.

#pragma once

#include <cstdint>
#include <string_view>

#include "core/str.h"
#include "platform/code_page.h"

namespace corvane {

using platform::kAnsiCodePage;
using platform::kUtf8CodePage;

[[nodiscard]] int StrFromWide(Str& out, std::u16string_view wide, std::uint32_t code_page);
[[nodiscard]] int StrToWide(WideStr& out, std::string_view text, std::uint32_t code_page);

// Appends a text of the system's code page in UTF-8.
[[nodiscard]] int StrAppendAsUtf8(Str& out, std::string_view text);

// StrToWide for where a failure cannot be reported: it leaves the empty text. Returns `out`'s data.
const char16_t* StrToWideOrEmpty(WideStr& out, std::string_view text, std::uint32_t code_page);

}  // namespace corvane
