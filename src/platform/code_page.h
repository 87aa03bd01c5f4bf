#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace corvane::platform {

inline constexpr std::uint32_t kAnsiCodePage = 0;
inline constexpr std::uint32_t kUtf8CodePage = 65001;

// The code page that kAnsiCodePage stands for on this machine.
std::uint32_t SystemCodePage();

// Both convert a text that is not empty and return the length of the result, or 0 on failure.
// With an empty `out` they only measure. What the target cannot express becomes its default
// character.
std::size_t ToUtf16(std::uint32_t code_page, std::string_view text, std::span<char16_t> out);
std::size_t FromUtf16(std::uint32_t code_page, std::u16string_view text, std::span<char> out);

}  // namespace corvane::platform
