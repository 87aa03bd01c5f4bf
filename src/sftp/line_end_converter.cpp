#include "sftp/line_end_converter.h"

#include <algorithm>
#include <cstddef>

#include "core/str_cat.h"

namespace corvane {
namespace {

// The length of the longest tail of the text with which the line end begins.
std::size_t BegunLength(std::string_view text, std::string_view line_end) {
  std::size_t length = std::min(text.size(), line_end.size() - 1);
  while (!text.ends_with(line_end.substr(0, length))) --length;
  return length;
}

}  // namespace

void LineEndConverter::ConvertLineEnds(ByteView block, Str& out) {
  std::string_view text = block.text();
  if (!held_.empty()) {
    held_.Append(text);
    text = held_;
  }
  for (std::size_t at = text.find(from_); at != std::string_view::npos; at = text.find(from_)) {
    StrAppend(out, text.substr(0, at), to_);
    text.remove_prefix(at + from_.size());
  }
  const std::size_t certain = text.size() - BegunLength(text, from_);
  out.Append(text.substr(0, certain));
  held_ = text.substr(certain);
}

void LineEndConverter::Finish(Str& out) {
  out.Append(held_);
  held_.Clear();
}

}  // namespace corvane
