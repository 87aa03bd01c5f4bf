#include "ssh/packet/packet_protection.h"

#include <array>

#include "core/errors.h"

namespace corvane {

int PacketProtection::SetKeys(const PacketKeys& keys, ErrorText& error) {
  if (const int code = cipher_.SetKey(*keys.cipher, direction_, keys.key, keys.iv)) {
    return error.Fail(code,
                      direction_ == CipherDirection::kEncrypt
                          ? "Could not set encryption key or IV"
                          : "Could not set decryption key and IV",
                      LastErrorColon());
  }
  mac_algorithm_ = keys.mac;
  hmac_ = HmacCtx(keys.mac->hash, keys.mac_key);
  clear_size_ = cipher_.gcm() ? kPacketLengthSize : 0;
  trailer_size_ = cipher_.gcm() ? AesGcm::kTagSize : keys.mac->mac_size;
  compression_ = keys.compression;
  bytes_under_keys_ = 0;
  return kOk;
}

Str PacketProtection::Mac(ByteView packet) {
  if (mac_algorithm_ == &kNoMac) return {};
  std::array<std::uint8_t, sizeof(sequence_number_)> number;
  StoreBigEndian(number.data(), sequence_number_);
  hmac_.Update(number);
  hmac_.Update(packet);
  Str mac = hmac_.Final();
  mac.Resize(mac_algorithm_->mac_size);
  return mac;
}

void PacketProtection::Count(ByteView packet) {
  ++sequence_number_;
  bytes_under_keys_ += std::ssize(packet);
}

bool PacketProtection::compressed() const {
  return compression_ == CompressionStart::kWithKeys ||
         (compression_ == CompressionStart::kAfterAuthentication && authenticated_);
}

}  // namespace corvane
