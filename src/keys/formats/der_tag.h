// The numbers of X.690 that the DER reader and writer share.

#pragma once

#include <cstdint>

namespace corvane {

inline constexpr std::uint8_t kDerInteger = 0x02;
inline constexpr std::uint8_t kDerBitString = 0x03;
inline constexpr std::uint8_t kDerOctetString = 0x04;
inline constexpr std::uint8_t kDerNull = 0x05;
inline constexpr std::uint8_t kDerOid = 0x06;
inline constexpr std::uint8_t kDerSequence = 0x30;

// The tag of the constructed member that a schema calls [number].
constexpr std::uint8_t DerContextTag(std::uint8_t number) { return 0xA0 | number; }

// A tag without its class and its constructed bit.
constexpr std::uint8_t DerTagNumber(std::uint8_t tag) { return tag & 0x1F; }

// A length from this on is written as this plus a count of bytes, and then those bytes.
inline constexpr std::uint8_t kDerLongLength = 0x80;

// An OID's first two arcs share one number, and each number is written in groups of seven bits.
inline constexpr std::uint32_t kOidArcsPerRoot = 40;
inline constexpr std::uint32_t kOidLastRoot = 2;
inline constexpr int kOidGroupBits = 7;
inline constexpr std::uint8_t kOidMoreGroups = 0x80;

}  // namespace corvane
