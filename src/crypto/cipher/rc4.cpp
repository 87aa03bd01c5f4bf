#include "crypto/cipher/rc4.h"

#include <cstddef>
#include <numeric>
#include <utility>

namespace corvane {

void Rc4::SetKey(ByteView key) {
  std::iota(state_.begin(), state_.end(), 0);
  std::uint8_t j = 0;
  for (std::size_t i = 0; i < state_.size(); ++i) {
    j += state_[i] + key[i % key.size()];
    std::swap(state_[i], state_[j]);
  }
  i_ = j_ = 0;
}

void Rc4::Crypt(MutableBytes data) {
  // As members these would be read again after each byte that is written.
  std::uint8_t i = i_;
  std::uint8_t j = j_;
  for (std::uint8_t& byte : data) {
    const std::uint8_t first = state_[++i];
    j += first;
    const std::uint8_t second = std::exchange(state_[j], first);
    state_[i] = second;
    byte ^= state_[static_cast<std::uint8_t>(first + second)];
  }
  i_ = i;
  j_ = j;
}

}  // namespace corvane
