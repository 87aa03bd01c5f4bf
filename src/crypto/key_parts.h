// Keys as plain records. Every part is an unsigned big-endian number that may begin with zeros,
// and an empty one is absent. A record never checks its numbers.

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// How much of a key is asked for.
enum class KeyScope { kPublic, kPrivate };

struct RsaKeyParts {
  Str exponent;
  Str modulus;
  Str p;
  Str q;
  Str dp;         // d mod (p - 1)
  Str dq;         // d mod (q - 1)
  Str inverse_q;  // The inverse of q modulo p.
  Str d;

  void Clear() { *this = {}; }
};

struct DsaKeyParts {
  Str p;
  Str q;
  Str g;
  Str y;
  Str j;  // (p - 1) / q, when the key's format carries it.
  Str x;
  Str seed;
  std::int32_t counter = 0;

  void Clear() { *this = {}; }
};

enum class EcCurve { kNone = -1, kP256, kP384, kP521 };

struct EcKeyParts {
  Str d;
  Str x;
  Str y;
  EcCurve curve = EcCurve::kNone;

  void Clear() { *this = {}; }
};

// The size of a key on the curve, in bits: 256, 384 or 521, and 0 for any other than the three
// curves.
std::uint32_t EcCurveBits(EcCurve curve);

// The bytes that hold a coordinate, and 0 for any other than the three curves.
std::size_t EcCoordinateSize(EcCurve curve);

// The number with zeros added to or taken from its front until it is `width` bytes long. One that
// does not fit stays longer.
Str BigEndianToWidth(ByteView number, std::size_t width);

// A view into the number, which is empty for zero.
inline ByteView WithoutLeadingZeros(ByteView number) {
  while (!number.empty() && number[0] == 0) number = number.subspan(1);
  return number;
}

// Turns a big-endian number into CryptoAPI's little-endian form, or back.
Str ReversedBytes(ByteView bytes);

}  // namespace corvane
