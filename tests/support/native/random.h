// Lets a native test decide what the system's random generator gives.

#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace corvane::test {

// Fills the buffer, or returns false to fail as the generator would, with NTE_FAIL.
using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

// Stands in for the generator, on the calling thread, until the scope ends.
class [[nodiscard]] ScopedRandomSource {
 public:
  explicit ScopedRandomSource(RandomSource source);
  ScopedRandomSource(const ScopedRandomSource&) = delete;
  ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;
  ~ScopedRandomSource();

 private:
  RandomSource previous_;
};

// A source that always fails.
inline bool NoRandomBytes(std::span<std::uint8_t> /*buffer*/) { return false; }

}  // namespace corvane::test
