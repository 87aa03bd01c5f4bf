#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "ssh/packet/packet_opener.h"
#include "ssh/packet/packet_sealer.h"
#include "support/hostile/conduct.h"

namespace corvane::test {

// The hostile server's packets, and the ways in which its stream of bytes can go wrong.
class ServerLink {
 public:
  explicit ServerLink(const Conduct& conduct)
      : allowance_(conduct.hang_up_after), piece_size_(conduct.piece_size) {}

  // Takes at most one packet from `input`. The result is empty until a packet is whole; one that
  // cannot be opened ends the connection.
  std::string Open(MutableBytes& input);
  void SendPacket(std::string_view message);
  void SendBytes(std::string_view bytes);

  void SetIncomingKeys(const PacketKeys& keys);
  void SetOutgoingKeys(const PacketKeys& keys);
  void NoteAuthenticated();

  // Flips a bit of the next packet as it is on the wire. An offset below 0 counts from its end.
  void SpoilNextPacket(int offset) { spoiled_offset_ = offset; }
  // From now on it reads nothing and sends nothing but this message, if that is not empty.
  void RepeatForEver(std::string_view message) { refrain_ = message; }
  void HangUp() { allowance_ = 0; }

  // As for a BytePeer.
  std::size_t room() const { return refrain_ || hung_up() ? 0 : piece_size_; }
  std::string_view NextPiece();
  void NoteSent(std::size_t count) { sent_ += count; }
  bool hung_up() const { return allowance_ == 0; }

 private:
  void Seal(std::string_view message);
  void Append(std::string_view bytes);

  PacketOpener opener_;
  PacketSealer sealer_;
  ErrorText error_;

  std::string output_;
  std::size_t sent_ = 0;
  std::size_t allowance_;
  std::size_t piece_size_;
  std::optional<int> spoiled_offset_;
  std::optional<std::string> refrain_;
};

}  // namespace corvane::test
