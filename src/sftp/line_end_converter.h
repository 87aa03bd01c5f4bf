#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

inline bool NeedsLineEndConversion(std::string_view from, std::string_view to) {
  return !from.empty() && !to.empty() && from != to;
}

// Replaces one line end by another in a stream, from left to right. The result does not depend on
// how the stream is cut into blocks.
class LineEndConverter {
 public:
  // `from` must not be empty.
  LineEndConverter(std::string_view from, std::string_view to) : from_(from), to_(to) {}

  // Appends the converted block, but holds back a tail that may be the start of a line end.
  void ConvertLineEnds(ByteView block, Str& out);

  // Appends what was held back.
  void Finish(Str& out);

 private:
  SmallStr from_;
  SmallStr to_;
  Str held_;
};

}  // namespace corvane
