#include "crypto/key_parts.h"

#include <algorithm>

namespace corvane {

std::size_t EcCoordinateSize(EcCurve curve) {
  switch (curve) {
    case EcCurve::kP256:
      return 32;
    case EcCurve::kP384:
      return 48;
    case EcCurve::kP521:
      return 66;
    default:
      return 0;
  }
}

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
