#include "core/wide_text.h"

#include <span>

#include "core/errors.h"

namespace corvane {
namespace {

// Measures, then converts.
template <typename String>
int Convert(String& out, auto text, std::uint32_t code_page, auto convert) {
  out.Clear();
  if (text.empty()) return kOk;
  const std::size_t size = convert(code_page, text, {});
  if (size == 0) return kConversionFailed;
  out.Resize(size);
  if (convert(code_page, text, std::span(out.data(), size)) == size) return kOk;
  out.Clear();
  return kConversionFailed;
}

}  // namespace

int StrFromWide(Str& out, std::u16string_view wide, std::uint32_t code_page) {
  return Convert(out, wide, code_page, platform::FromUtf16);
}

int StrToWide(WideStr& out, std::string_view text, std::uint32_t code_page) {
  return Convert(out, text, code_page, platform::ToUtf16);
}

int StrAppendAsUtf8(Str& out, std::string_view text) {
  WideStr wide;
  Str utf8;
  RETURN_IF_ERROR(StrToWide(wide, text, kAnsiCodePage));
  RETURN_IF_ERROR(StrFromWide(utf8, wide, kUtf8CodePage));
  out.Append(utf8);
  return kOk;
}

const char16_t* StrToWideOrEmpty(WideStr& out, std::string_view text, std::uint32_t code_page) {
  IgnoreError(StrToWide(out, text, code_page));
  return out.c_str();
}

}  // namespace corvane
