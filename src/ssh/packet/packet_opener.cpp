#include "ssh/packet/packet_opener.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "ssh/messages.h"

namespace corvane {
namespace {

// Packets may be this large whatever the channels have announced, and never larger than the other.
constexpr std::size_t kLeastMaxPacketSize = 256 * 1024;
constexpr std::size_t kLargestChannelPacket = 16 * 1024 * 1024;

// More than the fields of a data message take, and more than a packet's header and padding.
constexpr std::size_t kOverhead = 512;

int InvalidLength(ErrorText& error) {
  return error.Fail(kInvalidPacketLength, "Invalid SSH packet length.");
}

int DecryptionFailed(ErrorText& error) {
  return error.Fail(kDecryptionFailed, "Packet Decryption failed", LastErrorColon());
}

}  // namespace

int PacketOpener::SetKeys(const PacketKeys& keys, ErrorText& error) {
  inflater_.Restart();
  return protection_.SetKeys(keys, error);
}

void PacketOpener::AllowChannelPackets(std::size_t max_packet) {
  max_message_size_ =
      std::max(max_message_size_, std::min(max_packet, kLargestChannelPacket) + kOverhead);
}

int PacketOpener::Open(MutableBytes& input, ByteView& message, ErrorText& error) {
  message = {};
  if (std::exchange(cut_is_spent_, false)) cut_.Clear();
  if (failure_behind_ != kOk) return error.Fail(failure_behind_, failure_behind_text_.text());
  if (ahead_) {
    const OpenedAhead ahead = *std::exchange(ahead_, std::nullopt);
    if (input.size() < ahead.size + protection_.trailer_size()) return InvalidLength(error);
    return Finish(input, ahead.size, ahead.mac, message, error);
  }
  if (packet_size_ == 0) {
    const MutableBytes head = Gather(input, HeadSize());
    if (head.empty()) return kOk;
    RETURN_IF_ERROR(ReadLength(head, error));
  }
  const std::size_t size = packet_size_;
  const MutableBytes whole = Gather(input, size + protection_.trailer_size());
  if (whole.empty()) return kOk;
  packet_size_ = 0;

  const MutableBytes packet = whole.first(size);
  const ByteView trailer = whole.subspan(size);
  RETURN_IF_ERROR(Decrypt(packet, trailer, error));
  if (protection_.cipher().gcm() != nullptr) return Finish(input, size, {}, message, error);

  Str mac;
  const bool lies_whole = cut_.empty();
  if (lies_whole && MayOpenBehind(packet)) {
    // This packet is still delivered if the one behind it cannot be read.
    failure_behind_ = OpenBehind(packet, input.subspan(whole.size()), mac, failure_behind_text_);
  }
  if (!ahead_) mac = protection_.Mac(packet);
  return Finish(input, size, mac, message, error);
}

// Only a data message is sure to leave the keys for the packet behind it as they are, and under
// compression its number is not to be seen.
bool PacketOpener::MayOpenBehind(ByteView packet) const {
  return protection_.mac_algorithm().mac_size > 0 && !protection_.compressed() &&
         packet.size() > kPacketHeaderSize && packet[kPacketHeaderSize] == SSH_MSG_CHANNEL_DATA;
}

// Decrypts the packet that follows `packet` in `input`, if it lies whole there, and works out the
// MACs of both. The next Open takes it.
int PacketOpener::OpenBehind(ByteView packet, MutableBytes input, Str& mac, ErrorText& error) {
  if (input.size() < HeadSize()) return kOk;
  RETURN_IF_ERROR(ReadLength(input.first(HeadSize()), error));
  const std::size_t size = packet_size_;
  if (input.size() < size + protection_.trailer_size()) return kOk;
  packet_size_ = 0;

  const MutableBytes behind = input.first(size);
  RETURN_IF_ERROR(Decrypt(behind, {}, error));
  std::array<Str, 2> macs = protection_.MacPair(packet, 0, behind, 1);
  mac = std::move(macs[0]);
  ahead_ = OpenedAhead{.size = size, .mac = std::move(macs[1])};
  return kOk;
}

// Checks the MAC that has been worked out, and moves on past the packet.
int PacketOpener::Finish(MutableBytes& input, std::size_t size, const Str& mac, ByteView& message,
                         ErrorText& error) {
  const std::size_t whole_size = size + protection_.trailer_size();
  const MutableBytes whole = cut_.empty() ? input.first(whole_size) : cut_.mutable_bytes();
  if (cut_.empty()) input = input.subspan(whole_size);
  cut_is_spent_ = true;

  const ByteView packet = whole.first(size);
  if (protection_.cipher().gcm() == nullptr && !ConstantTimeEqual(mac, whole.subspan(size))) {
    return error.Fail(kDecryptionFailed, "SSH packet verification failed: HMAC mismatch");
  }
  protection_.Count(packet);
  return ReadMessage(packet, message, error);
}

// How much has to be there before the length can be read.
std::size_t PacketOpener::HeadSize() {
  SshCipher& cipher = protection_.cipher();
  return cipher.gcm() ? kPacketLengthSize : cipher.block_size();
}

// The first `size` bytes of the packet, or none if they have not all come. They stay in `input`
// when they are all there; else it is moved on.
MutableBytes PacketOpener::Gather(MutableBytes& input, std::size_t size) {
  if (cut_.empty() && input.size() >= size) return input.first(size);
  const std::size_t count = std::min(size - cut_.size(), input.size());
  cut_.AppendBytes(input.first(count));
  input = input.subspan(count);
  return cut_.size() == size ? cut_.mutable_bytes() : MutableBytes();
}

int PacketOpener::ReadLength(MutableBytes head, ErrorText& error) {
  SshCipher& cipher = protection_.cipher();
  if (!cipher.gcm() && cipher.Crypt(head) != kOk) return DecryptionFailed(error);

  const std::size_t size = kPacketLengthSize + LoadBigEndian<std::uint32_t>(head.data());
  const std::size_t max_size = std::max(kLeastMaxPacketSize, max_message_size_) + kOverhead;
  if (size <= kPacketHeaderSize || size > max_size ||
      (size - protection_.clear_size()) % cipher.block_size() != 0) {
    return InvalidLength(error);
  }
  packet_size_ = size;
  return kOk;
}

// GCM checks its tag here; a MAC is checked when its packet is handed out.
int PacketOpener::Decrypt(MutableBytes packet, ByteView trailer, ErrorText& error) {
  const MutableBytes rest = packet.subspan(HeadSize());
  if (AesGcm* gcm = protection_.cipher().gcm()) {
    const int code = gcm->Open(packet.first(kPacketLengthSize), rest, trailer);
    return code == kOk ? kOk : DecryptionFailed(error);
  }
  return protection_.cipher().Crypt(rest) == kOk ? kOk : DecryptionFailed(error);
}

int PacketOpener::ReadMessage(ByteView packet, ByteView& message, ErrorText& error) {
  const ByteView padded = packet.subspan(kPacketHeaderSize);
  const std::size_t padding = packet[kPacketLengthSize];
  if (padding >= padded.size()) return InvalidLength(error);

  ByteView payload = padded.first(padded.size() - padding);
  if (protection_.compressed()) {
    RETURN_IF_ERROR(inflater_.Decompress(payload, max_message_size_, payload, error));
    if (payload.empty()) return InvalidLength(error);
  }
  message = payload;
  return kOk;
}

}  // namespace corvane
