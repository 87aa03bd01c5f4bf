#pragma once

#include <array>
#include <cstddef>

#include "core/str.h"

namespace corvane {

// Key material of a fixed size. It starts as zeros, and is wiped in the end while ZeroMemory is on.
template <typename T, std::size_t kSize>
struct SecretArray : std::array<T, kSize> {
  SecretArray() : std::array<T, kSize>{} {}
  explicit SecretArray(const std::array<T, kSize>& values) : std::array<T, kSize>(values) {}
  SecretArray(const SecretArray&) = default;
  SecretArray& operator=(const SecretArray&) = default;
  ~SecretArray() { WipeIfEnabled(this->data(), kSize * sizeof(T)); }
};

}  // namespace corvane
