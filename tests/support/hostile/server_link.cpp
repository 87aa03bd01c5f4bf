#include "support/hostile/server_link.h"

#include <utility>

#include "core/errors.h"

namespace corvane::test {
namespace {

constexpr std::size_t kFloodPieceSize = 65536;

}  // namespace

std::string ServerLink::Open(MutableBytes& input) {
  ByteView message;
  if (opener_.Open(input, message, error_) != kOk) HangUp();
  return std::string(message.text());
}

void ServerLink::SendPacket(std::string_view message) {
  if (!refrain_) Seal(message);
}

void ServerLink::SendBytes(std::string_view bytes) {
  if (!refrain_) Append(bytes);
}

void ServerLink::SetIncomingKeys(const PacketKeys& keys) {
  if (opener_.SetKeys(keys, error_) != kOk) HangUp();
}

void ServerLink::SetOutgoingKeys(const PacketKeys& keys) {
  if (sealer_.SetKeys(keys, error_) != kOk) HangUp();
}

void ServerLink::NoteAuthenticated() {
  opener_.NoteAuthenticated();
  sealer_.NoteAuthenticated();
}

std::string_view ServerLink::NextPiece() {
  if (sent_ == output_.size()) {
    output_.clear();
    sent_ = 0;
    const bool floods = refrain_ && !refrain_->empty();
    while (floods && !hung_up() && output_.size() < kFloodPieceSize) Seal(*refrain_);
  }
  return std::string_view(output_).substr(sent_, piece_size_);
}

void ServerLink::Seal(std::string_view message) {
  Str packet;
  if (sealer_.Seal({message}, packet, error_) != kOk) return HangUp();
  if (const std::optional<int> offset = std::exchange(spoiled_offset_, std::nullopt)) {
    packet.data()[(packet.size() + *offset) % packet.size()] ^= 1;
  }
  Append(packet);
}

void ServerLink::Append(std::string_view bytes) {
  const std::string_view allowed = bytes.substr(0, allowance_);
  output_ += allowed;
  allowance_ -= allowed.size();
}

}  // namespace corvane::test
