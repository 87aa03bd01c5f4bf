/*
 * Keeps what one direction needs from one packet to the next: the cipher, the keyed MAC, the
 * compression choice and the counts. SetKeys replaces the keys together with the sizes that follow
 * from them. A MAC takes its number from sequence_number_, so it has to be worked out before Count
 * moves past the packet.
 */
#include "ssh/packet/packet_protection.h"

#include <array>

#include "core/errors.h"

namespace corvane {

int PacketProtection::SetKeys(const PacketKeys& keys, ErrorText& error) {
  if (const int code = cipher_.SetKey(*keys.cipher, direction_, keys.key, keys.iv)) {
    // A missing provider is its own explanation: no key was offered to anything.
    if (code == kCipherProviderMissing) return code;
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
  // This count starts over with new keys, but sequence_number_ and authenticated_ carry on, so
  // delayed compression applies at once after a re-key.
  bytes_under_keys_ = 0;
  return kOk;
}

// Each MAC covers the packet's sequence number and then the packet (RFC 4253 section 6.4).
Str PacketProtection::Mac(ByteView packet, std::uint32_t later) {
  if (mac_algorithm_ == &kNoMac) return {};
  StartMac(hmac_, sequence_number_ + later);
  hmac_.Update(packet);
  return FinishMac(hmac_);
}

std::array<Str, 2> PacketProtection::MacPair(ByteView first, std::uint32_t first_later,
                                             ByteView second, std::uint32_t second_later) {
  if (mac_algorithm_ == &kNoMac) return {};
  // Between packets the MAC holds only its key.
  HmacCtx second_hmac = hmac_;
  StartMac(hmac_, sequence_number_ + first_later);
  StartMac(second_hmac, sequence_number_ + second_later);
  HmacCtx::UpdatePair(hmac_, first, second_hmac, second);
  return {FinishMac(hmac_), FinishMac(second_hmac)};
}

void PacketProtection::StartMac(HmacCtx& hmac, std::uint32_t sequence_number) {
  std::array<std::uint8_t, sizeof(sequence_number)> number;
  StoreBigEndian(number.data(), sequence_number);
  hmac.Update(number);
}

Str PacketProtection::FinishMac(HmacCtx& hmac) const {
  Str mac = hmac.Final();
  // Some algorithms send only the front of the hash, such as 12 of the 20 bytes of SHA-1 for
  // hmac-sha1-96.
  mac.Resize(mac_algorithm_->mac_size);
  return mac;
}

void PacketProtection::Count(ByteView packet) {
  // Wraps from 4294967295 to 0, as SSH numbers its packets.
  ++sequence_number_;
  bytes_under_keys_ += std::ssize(packet);
}

bool PacketProtection::compressed() const {
  return compression_ == CompressionStart::kWithKeys ||
         (compression_ == CompressionStart::kAfterAuthentication && authenticated_);
}

}  // namespace corvane
