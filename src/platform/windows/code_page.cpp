/*
 * Converts text between a code page and UTF-16; an empty `out` asks only for the length needed.
 */
#include "platform/code_page.h"

#include <windows.h>

namespace corvane::platform {

std::uint32_t SystemCodePage() { return GetACP(); }

// No NUL is added or counted, as the size is explicit. Failure gives 0.
std::size_t ToUtf16(std::uint32_t code_page, std::string_view text, std::span<char16_t> out) {
  return MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()),
                             reinterpret_cast<wchar_t*>(out.data()), static_cast<int>(out.size()));
}

// The last two arguments must be null for UTF-8.
std::size_t FromUtf16(std::uint32_t code_page, std::u16string_view text, std::span<char> out) {
  return WideCharToMultiByte(code_page, 0, reinterpret_cast<const wchar_t*>(text.data()),
                             static_cast<int>(text.size()), out.data(),
                             static_cast<int>(out.size()), nullptr, nullptr);
}

}  // namespace corvane::platform
