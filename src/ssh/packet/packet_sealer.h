#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "ssh/packet/compression.h"
#include "ssh/packet/packet_protection.h"

namespace corvane {

// Turns messages into packets. After a failure the stream of packets cannot go on.
//
// A packet is built first and protected later, so that the MACs of packets in a row can be worked
// out two at a time. Built packets wait, in the clear, at the end of the buffer that they were
// built in, and nothing else may be added to it until they are protected.
class PacketSealer {
 public:
  // These take effect with the next packet. No packet may be waiting.
  [[nodiscard]] int SetKeys(const PacketKeys& keys, ErrorText& error);
  void NoteAuthenticated() { protection_.NoteAuthenticated(); }

  // Builds the packet at the end of `out`, where it waits for Protect.
  [[nodiscard]] int Build(MessagePieces message, Str& out, ErrorText& error);
  // Gives the waiting packets their MACs and encrypts them where they are, in their order.
  [[nodiscard]] int Protect(Str& out, ErrorText& error);
  // Both at once.
  [[nodiscard]] int Seal(MessagePieces message, Str& out, ErrorText& error);

  // The bytes at the end of the buffer that are waiting.
  std::size_t waiting_size() const { return waiting_size_; }
  std::int64_t bytes_under_keys() const { return protection_.bytes_under_keys(); }

 private:
  [[nodiscard]] int AppendPadded(MessagePieces message, Str& out, ErrorText& error);
  std::size_t PaddingFor(std::size_t unpadded_size);
  void WriteMacs(MutableBytes packets);
  [[nodiscard]] int Encrypt(MutableBytes packet, MutableBytes trailer);

  PacketProtection protection_{CipherDirection::kEncrypt};
  Deflater deflater_;
  std::vector<std::size_t> waiting_;  // The size of each packet, without its trailer.
  std::size_t waiting_size_ = 0;
};

}  // namespace corvane
