// What sealing and opening packets have in common (RFC 4253 section 6, RFC 5647 section 7):
//
//   uint32 packet_length, byte padding_length, payload, padding, and then the MAC or the tag

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "crypto/hash/hmac.h"
#include "ssh/algorithms.h"
#include "ssh/packet/ssh_cipher.h"

namespace corvane {

inline constexpr std::size_t kPacketLengthSize = sizeof(std::uint32_t);
inline constexpr std::size_t kPacketHeaderSize = kPacketLengthSize + 1;

// What a key exchange settles for one direction.
struct PacketKeys {
  const SshCipherAlgorithm* cipher = nullptr;
  const SshMacAlgorithm* mac = &kNoMac;
  CompressionStart compression = CompressionStart::kNever;
  Str iv;
  Str key;
  Str mac_key;
};

// The cipher, the MAC and the counts of one direction.
class PacketProtection {
 public:
  explicit PacketProtection(CipherDirection direction) : direction_(direction) {}

  // Fails with the cipher's code. kCipherProviderMissing comes without a text.
  [[nodiscard]] int SetKeys(const PacketKeys& keys, ErrorText& error);

  SshCipher& cipher() { return cipher_; }
  const SshMacAlgorithm& mac_algorithm() const { return *mac_algorithm_; }

  // How much of a packet's start is not encrypted, and so does not count toward whole blocks.
  std::size_t clear_size() const { return clear_size_; }
  // The size of the MAC or the tag.
  std::size_t trailer_size() const { return trailer_size_; }

  // The MAC of the packet that comes `later` packets after the next one, and is not encrypted;
  // empty when there is no MAC.
  Str Mac(ByteView packet, std::uint32_t later = 0);
  // Those of two such packets, which the hash may work out side by side.
  std::array<Str, 2> MacPair(ByteView first, std::uint32_t first_later, ByteView second,
                             std::uint32_t second_later);

  // Moves on to the next packet.
  void Count(ByteView packet);
  std::int64_t bytes_under_keys() const { return bytes_under_keys_; }

  // Whether the packets from now on are compressed.
  bool compressed() const;
  void NoteAuthenticated() { authenticated_ = true; }

 private:
  static void StartMac(HmacCtx& hmac, std::uint32_t sequence_number);
  Str FinishMac(HmacCtx& hmac) const;

  CipherDirection direction_;
  SshCipher cipher_;
  const SshMacAlgorithm* mac_algorithm_ = &kNoMac;
  HmacCtx hmac_;
  std::size_t clear_size_ = 0;
  std::size_t trailer_size_ = 0;
  CompressionStart compression_ = CompressionStart::kNever;
  bool authenticated_ = false;
  std::uint32_t sequence_number_ = 0;
  std::int64_t bytes_under_keys_ = 0;
};

}  // namespace corvane
