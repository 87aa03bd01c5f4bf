#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "ssh/packet/packet_log.h"
#include "ssh/packet/packet_opener.h"
#include "ssh/packet/packet_sealer.h"
#include "ssh/status_queue.h"
#include "ssh/transport_settings.h"

namespace corvane {

// Both directions of a connection as messages, with the packet log, and the bytes that are ready
// for the socket. Nothing here waits. After a failure the connection cannot go on.
class PacketStream {
 public:
  // The three must outlive it.
  PacketStream(const TransportSettings& settings, StatusQueue& status, ErrorText& error)
      : settings_(settings), status_(status), error_(error) {}

  // The identification line, which goes out before any packet.
  void SendVersion(std::string_view version);

  // Builds the packet of a message, which SealWaiting seals, or between Hold and Release keeps the
  // message for later. Fails when too much has piled up, which only a server that keeps asking and
  // does not listen can bring about.
  [[nodiscard]] int Send(MessagePieces message);
  [[nodiscard]] int Send(ByteView message) { return Send({message}); }
  // Passes what is being held.
  [[nodiscard]] int SendKex(ByteView message) { return Build({message}); }

  // A key exchange allows no other messages (RFC 4253 section 7.1).
  void Hold() { holding_ = true; }
  [[nodiscard]] int Release();

  // Encrypts the packets that have been built since the last time. Until then they are neither in
  // the backlog nor sent.
  [[nodiscard]] int SealWaiting();
  // The packets that the socket may take. The view ends with the next call of any kind.
  ByteView backlog() const {
    return output_.bytes().subspan(sent_, unsent_size() - sealer_.waiting_size());
  }
  void NoteSent(std::size_t count);
  // All the packets that have not been sent, waiting or not.
  std::size_t unsent_size() const { return output_.size() - sent_; }
  bool all_sent() const { return unsent_size() == 0; }

  // The packets built so far are sealed with the old keys.
  [[nodiscard]] int SetSealingKeys(const PacketKeys& keys, ErrorText& error);

  // As PacketOpener::Open.
  [[nodiscard]] int Receive(MutableBytes& input, ByteView& message);

  PacketOpener& opener() { return opener_; }

  // Starts delayed compression in the directions that have negotiated it, now and after a re-key.
  void StartCompression();

  // In both directions together.
  std::int64_t bytes_under_keys() const;

 private:
  [[nodiscard]] int Build(MessagePieces message);
  void LogPacket(PacketDirection direction, ByteView message);

  const TransportSettings& settings_;
  StatusQueue& status_;
  ErrorText& error_;

  PacketSealer sealer_;
  Str output_;
  std::size_t sent_ = 0;
  bool holding_ = true;
  WireBuffer held_;  // Each message as a string.

  PacketOpener opener_;
};

}  // namespace corvane
