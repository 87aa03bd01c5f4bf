/*
 * Looks up curve sizes and changes the width or byte order of big-endian numbers, returning new
 * strings.
 */
#include "crypto/key_parts.h"

#include <algorithm>
#include <iterator>

namespace corvane {
namespace {

// In the order of EcCurve.
constexpr std::uint32_t kEcCurveBits[] = {256, 384, 521};

}  // namespace

std::uint32_t EcCurveBits(EcCurve curve) {
  // kNone is -1 and turns into the largest index, so the one comparison below rejects it too.
  const auto index = static_cast<std::size_t>(curve);
  return index < std::size(kEcCurveBits) ? kEcCurveBits[index] : 0;
}

// Rounds up to whole bytes: 521 bits take 66, and 0 stays 0.
std::size_t EcCoordinateSize(EcCurve curve) { return (EcCurveBits(curve) + 7) / 8; }

Str BigEndianToWidth(ByteView number, std::size_t width) {
  while (number.size() > width && number[0] == 0) number = number.subspan(1);
  Str result;
  if (number.size() < width) result.Resize(width - number.size());
  result.AppendBytes(number);
  return result;
}

Str ReversedBytes(ByteView bytes) {
  Str reversed;
  std::ranges::reverse_copy(bytes, reversed.Extend(bytes.size()).begin());
  return reversed;
}

}  // namespace corvane
