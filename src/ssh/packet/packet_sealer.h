#pragma once

#include <cstddef>
#include <cstdint>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "ssh/packet/compression.h"
#include "ssh/packet/packet_protection.h"

namespace corvane {

// Turns messages into packets. After a failure the stream of packets cannot go on.
class PacketSealer {
 public:
  // These take effect with the next packet.
  [[nodiscard]] int SetKeys(const PacketKeys& keys, ErrorText& error);
  void NoteAuthenticated() { protection_.NoteAuthenticated(); }

  // Builds the packet at the end of `out`, and encrypts it there.
  [[nodiscard]] int Seal(MessagePieces message, Str& out, ErrorText& error);

  std::int64_t bytes_under_keys() const { return protection_.bytes_under_keys(); }

 private:
  std::size_t PaddingFor(std::size_t unpadded_size);
  [[nodiscard]] int Protect(MutableBytes packet, MutableBytes trailer);

  PacketProtection protection_{CipherDirection::kEncrypt};
  Deflater deflater_;
};

}  // namespace corvane
