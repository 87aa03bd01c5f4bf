#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/secret_array.h"

namespace corvane {

class Rc4 {
 public:
  // The key has 1 to 256 bytes.
  void SetKey(ByteView key);

  // Encrypts or decrypts in place, and goes on where the last call stopped.
  void Crypt(MutableBytes data);

 private:
  SecretArray<std::uint8_t, 256> state_;
  std::uint8_t i_ = 0;
  std::uint8_t j_ = 0;
};

}  // namespace corvane
