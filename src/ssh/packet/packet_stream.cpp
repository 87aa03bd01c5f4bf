/*
 * Carries outgoing messages through the sealer into output_, and incoming bytes through the opener
 * into messages. Send either builds a packet at once or stores the message in held_ until Release;
 * a new stream starts out holding. Output passes through three stages: built, sealed by
 * SealWaiting, and sent as reported to NoteSent.
 */
#include "ssh/packet/packet_stream.h"

#include <utility>

#include "core/errors.h"

namespace corvane {
namespace {

// Senders that can wait stop far below this.
constexpr std::size_t kMaxUnsentSize = 4 * 1024 * 1024;

Str Join(MessagePieces pieces) {
  Str joined;
  AppendPieces(joined, pieces);
  return joined;
}

}  // namespace

void PacketStream::SendVersion(std::string_view version) { StrAppend(output_, version, "\r\n"); }

int PacketStream::Send(MessagePieces message) {
  // Held messages count as well, so the limit also works during a key exchange. The new message is
  // not counted, so the total can pass the limit by that one.
  if (unsent_size() + held_.size() > kMaxUnsentSize) {
    return error_.Fail(kProtocolViolation,
                       "The server does not take the replies that it asks for.");
  }
  if (!holding_) return Build(message);
  WireBufWriteString(held_, Join(message));
  return kOk;
}

int PacketStream::Release() {
  holding_ = false;
  const WireBuffer held = std::move(held_);
  held_.Clear();
  // Builds directly in the order of sending, without the size check in Send.
  for (WireReader messages(held); !messages.at_end();) {
    RETURN_IF_ERROR(Build({WireBufReadStringRef(messages)}));
  }
  return kOk;
}

int PacketStream::SealWaiting() { return sealer_.Protect(output_, error_); }

void PacketStream::NoteSent(std::size_t count) {
  sent_ += count;
  // Moving the rest to the front then never costs more than sending has. The waiting packets stay
  // at the end.
  if (sent_ >= unsent_size()) output_.RemovePrefix(std::exchange(sent_, 0));
}

int PacketStream::SetSealingKeys(const PacketKeys& keys, ErrorText& error) {
  RETURN_IF_ERROR(SealWaiting());
  return sealer_.SetKeys(keys, error);
}

int PacketStream::Receive(MutableBytes& input, ByteView& message) {
  RETURN_IF_ERROR(opener_.Open(input, message, error_));
  // An empty message means that no packet is complete yet.
  if (settings_.log_packets && !message.empty()) LogPacket(PacketDirection::kIncoming, message);
  return kOk;
}

void PacketStream::StartCompression() {
  sealer_.NoteAuthenticated();
  opener_.NoteAuthenticated();
}

std::int64_t PacketStream::bytes_under_keys() const {
  return sealer_.bytes_under_keys() + opener_.protection().bytes_under_keys();
}

int PacketStream::Build(MessagePieces message) {
  if (settings_.log_packets) LogPacket(PacketDirection::kOutgoing, Join(message));
  return sealer_.Build(message, output_, error_);
}

void PacketStream::LogPacket(PacketDirection direction, ByteView message) {
  Str text = PacketLogLine(direction, message);
  if (settings_.log_packet_bytes) text.Append(PacketLogDump(direction, message));
  status_.AddPacketLog(std::move(text));
}

}  // namespace corvane
