/*
 * Converts text between UTF-16 and a code page through iconv, in a buffer of its own that is then
 * measured or copied out. Both directions share one template and differ in charset names and
 * replacement. The system code page is a variable of each thread, so a scoped change does not
 * reach other threads.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "support/native/controls.h"

namespace corvane::platform {
namespace {

constexpr std::uint32_t kWesternCodePage = 1252;

thread_local std::uint32_t system_code_page = kWesternCodePage;

std::string CharsetName(std::uint32_t code_page) {
  if (code_page == kUtf8CodePage) return "UTF-8";
  return "CP" + std::to_string(code_page == kAnsiCodePage ? SystemCodePage() : code_page);
}

// Like Windows, puts `replacement` for each unit that cannot be converted.
template <typename From, typename To>
std::size_t Convert(const std::string& from, const std::string& to,
                    std::basic_string_view<From> text, std::span<To> out, To replacement) {
  std::basic_string<To> result(3 * text.size(), To{});
  const iconv_t converter = iconv_open(to.c_str(), from.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;

  char* source = const_cast<char*>(reinterpret_cast<const char*>(text.data()));
  char* target = reinterpret_cast<char*>(result.data());
  std::size_t left = text.size() * sizeof(From);
  std::size_t room = result.size() * sizeof(To);
  while (iconv(converter, &source, &left, &target, &room) == static_cast<std::size_t>(-1)) {
    std::memcpy(target, &replacement, sizeof(To));
    source += sizeof(From), left -= sizeof(From);
    target += sizeof(To), room -= sizeof(To);
  }
  iconv_close(converter);

  // What is left of the buffer tells the length: 3 units get room for 9, and 6 left over means 3
  // written.
  const std::size_t size = result.size() - room / sizeof(To);
  // An empty `out` asks for the size. One that is too small gets nothing and gives 0.
  if (out.empty()) return size;
  return size <= out.size() ? result.copy(out.data(), size) : 0;
}

}  // namespace

std::uint32_t SystemCodePage() { return system_code_page; }

std::size_t ToUtf16(std::uint32_t code_page, std::string_view text, std::span<char16_t> out) {
  return Convert(CharsetName(code_page), "UTF-16LE", text, out, u'\uFFFD');
}

std::size_t FromUtf16(std::uint32_t code_page, std::u16string_view text, std::span<char> out) {
  return Convert("UTF-16LE", CharsetName(code_page), text, out, '?');
}

}  // namespace corvane::platform

namespace corvane::test {

ScopedSystemCodePage::ScopedSystemCodePage(std::uint32_t code_page)
    : previous_(std::exchange(platform::system_code_page, code_page)) {}

ScopedSystemCodePage::~ScopedSystemCodePage() { platform::system_code_page = previous_; }

}  // namespace corvane::test
