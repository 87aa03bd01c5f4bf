#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "crypto/big_int.h"

namespace corvane {

// Goes through first, first + step, ... up to last, and leaves out the proper multiples of the
// small odd primes that do not divide the step. `first` and `step` have to be positive.
class PrimeSieve {
 public:
  PrimeSieve(BigInt first, BigInt last, BigInt step);

  // Nothing once the range is used up.
  std::optional<BigInt> NextCandidate();

 private:
  BigInt ValueAt(std::size_t index) const;
  void SieveBlock();
  void MarkMultiplesOf(std::uint32_t prime);

  BigInt first_;  // Of the present block.
  BigInt last_;
  BigInt step_;
  std::vector<bool> composite_;
  std::size_t next_ = 0;
};

}  // namespace corvane
