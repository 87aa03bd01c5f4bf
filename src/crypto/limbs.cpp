/*
 * Does schoolbook arithmetic on magnitudes, built on two row loops: one adds a row times a factor,
 * the other subtracts it. Addition, multiplication and left shifts go through the adding row,
 * subtraction through the other, and division uses both. Results are sized for the largest outcome
 * and left untrimmed, so they need TrimMagnitude before they serve as operands again.
 */
#include "crypto/limbs.h"

#include <algorithm>
#include <bit>

namespace corvane {
namespace {

// Two limbs of a number, the one at `top` and the one below it.
DoubleLimb PairAt(const Limb* top) { return DoubleLimb{top[0]} << kLimbBits | top[-1]; }

Limb MultiplySubtractRow(Limb* difference, LimbView row, Limb factor) {
  Limb borrow = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const DoubleLimb product = DoubleLimb{row[i]} * factor + borrow;
    // This cannot wrap: when the high limb is 2^64 - 1, the low limb is zero and adds no borrow.
    borrow = HighLimb(product) + (difference[i] < LowLimb(product));
    difference[i] -= LowLimb(product);
  }
  return borrow;
}

// Guesses a digit of the quotient from the top three limbs of the rest and the top two of the
// divisor. The guess is right or one too large.
Limb EstimateDigit(const Limb* rest_top, LimbView divisor) {
  const Limb first = divisor.back();
  DoubleLimb digit = PairAt(rest_top) / first;
  if (divisor.size() == 1) return LowLimb(digit);

  const Limb second = divisor[divisor.size() - 2];
  // Lowers the guess while it exceeds a limb or the divisor's second limb shows it too large. Once
  // `left` outgrows a limb, that test cannot fail any more and its shift would overflow.
  for (DoubleLimb left = PairAt(rest_top) % first; HighLimb(left) == 0; left += first, --digit) {
    if (HighLimb(digit) == 0 && digit * second <= (left << kLimbBits | rest_top[-2])) break;
  }
  return LowLimb(digit);
}

}  // namespace

Limb MultiplyAddRow(Limb* sum, const Limb* row, std::size_t count, Limb factor) {
  Limb carry = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // At most (2^64 - 1)^2 + 2 (2^64 - 1) = 2^128 - 1, which just fits.
    const DoubleLimb total = DoubleLimb{row[i]} * factor + sum[i] + carry;
    sum[i] = LowLimb(total);
    carry = HighLimb(total);
  }
  return carry;
}

void TrimMagnitude(Limbs& value) {
  while (!value.empty() && value.back() == 0) value.pop_back();
}

std::strong_ordering CompareMagnitudes(LimbView a, LimbView b) {
  if (a.size() != b.size()) return a.size() <=> b.size();
  return std::lexicographical_compare_three_way(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

Limbs AddMagnitudes(LimbView a, LimbView b) {
  Limbs sum(std::max(a.size(), b.size()) + 1);
  std::ranges::copy(a, sum.begin());
  Limb carry = MultiplyAddRow(sum.data(), b.data(), b.size(), 1);
  for (std::size_t i = b.size(); carry != 0; ++i) carry = ++sum[i] == 0;
  return sum;
}

Limbs SubtractMagnitudes(LimbView a, LimbView b) {
  Limbs difference(a.begin(), a.end());
  Limb borrow = MultiplySubtractRow(difference.data(), b, 1);
  // A zero limb wraps around and borrows from the next. With a >= b, some limb ends the chain.
  for (std::size_t i = b.size(); borrow != 0; ++i) borrow = difference[i]-- == 0;
  return difference;
}

Limbs MultiplyMagnitudes(LimbView a, LimbView b) {
  Limbs product(a.size() + b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    // No earlier row has reached this limb, so the carry is stored and not added.
    product[i + a.size()] = MultiplyAddRow(&product[i], a.data(), a.size(), b[i]);
  }
  return product;
}

Limbs ShiftMagnitudeLeft(LimbView value, std::size_t bits) {
  const std::size_t whole = bits / kLimbBits;
  Limbs shifted(whole + value.size() + 1);
  // Multiplying by a power of two does the shift within limbs. For 70 bits, that is one whole limb
  // and a factor of 2^6.
  shifted.back() =
      MultiplyAddRow(&shifted[whole], value.data(), value.size(), Limb{1} << bits % kLimbBits);
  return shifted;
}

Limbs ShiftMagnitudeRight(LimbView value, std::size_t bits) {
  const LimbView kept = value.subspan(std::min(bits / kLimbBits, value.size()));
  Limbs shifted(kept.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const DoubleLimb pair = i + 1 < kept.size() ? PairAt(&kept[i + 1]) : kept[i];
    shifted[i] = LowLimb(pair >> bits % kLimbBits);
  }
  return shifted;
}

// Algorithm D in Knuth, The Art of Computer Programming, section 4.3.1.
LimbDivision DivideMagnitudes(LimbView dividend, LimbView divisor) {
  if (divisor.empty()) return {};
  if (dividend.size() < divisor.size()) return {.remainder{dividend.begin(), dividend.end()}};

  const std::size_t size = divisor.size();
  // Brings the divisor's top bit to the top of its limb, which EstimateDigit needs for its bound.
  // Scaling both numbers alike keeps the quotient, and the remainder is shifted back at the end.
  const int shift = std::countl_zero(divisor.back());
  Limbs scaled = ShiftMagnitudeLeft(divisor, shift);
  scaled.resize(size);
  Limbs rest = ShiftMagnitudeLeft(dividend, shift);

  Limbs quotient(rest.size() - size);
  for (std::size_t i = quotient.size(); i-- > 0;) {
    quotient[i] = EstimateDigit(&rest[i + size], scaled);
    // A borrow larger than the top limb means the digit was one too large, so the divisor is added
    // back once. The top limb itself is left stale, as later steps begin one limb lower.
    if (MultiplySubtractRow(&rest[i], scaled, quotient[i]) > rest[i + size]) {
      MultiplyAddRow(&rest[i], scaled.data(), size, 1);
      --quotient[i];
    }
  }
  return {std::move(quotient), ShiftMagnitudeRight(LimbView(rest).first(size), shift)};
}

}  // namespace corvane
