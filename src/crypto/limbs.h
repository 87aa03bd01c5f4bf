// Unsigned arithmetic on runs of 64-bit digits, the least significant first: the layer under
// BigInt.

#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/str.h"

namespace corvane {

template <typename T>
struct WipingAllocator {
  using value_type = T;

  T* allocate(std::size_t count) { return std::allocator<T>().allocate(count); }
  void deallocate(T* block, std::size_t count) noexcept {
    WipeIfEnabled(block, count * sizeof(T));
    std::allocator<T>().deallocate(block, count);
  }

  bool operator==(const WipingAllocator&) const = default;
};

using Limb = std::uint64_t;
__extension__ using DoubleLimb = unsigned __int128;
using Limbs = std::vector<Limb, WipingAllocator<Limb>>;
using LimbView = std::span<const Limb>;

inline constexpr int kLimbBits = 64;

constexpr Limb LowLimb(DoubleLimb value) { return static_cast<Limb>(value); }
constexpr Limb HighLimb(DoubleLimb value) { return static_cast<Limb>(value >> kLimbBits); }

// Adds `row` times `factor` to `sum`, both of `count` limbs, and returns what is carried out. Its
// time does not depend on the values.
Limb MultiplyAddRow(Limb* sum, const Limb* row, std::size_t count, Limb factor);

// Magnitudes come in without zeros at their top; results may have some.

void TrimMagnitude(Limbs& value);
std::strong_ordering CompareMagnitudes(LimbView a, LimbView b);
Limbs AddMagnitudes(LimbView a, LimbView b);
// `a` must not be less than `b`.
Limbs SubtractMagnitudes(LimbView a, LimbView b);
Limbs MultiplyMagnitudes(LimbView a, LimbView b);
Limbs ShiftMagnitudeLeft(LimbView value, std::size_t bits);
Limbs ShiftMagnitudeRight(LimbView value, std::size_t bits);

struct LimbDivision {
  Limbs quotient;
  Limbs remainder;
};

// Both results are zero when the divisor is.
LimbDivision DivideMagnitudes(LimbView dividend, LimbView divisor);

}  // namespace corvane
