#include "ssh/packet/packet_opener.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"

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
  inflater_ = {};
  return protection_.SetKeys(keys, error);
}

void PacketOpener::AllowChannelPackets(std::size_t max_packet) {
  max_message_size_ =
      std::max(max_message_size_, std::min(max_packet, kLargestChannelPacket) + kOverhead);
}

int PacketOpener::Open(MutableBytes& input, ByteView& message, ErrorText& error) {
  message = {};
  if (std::exchange(cut_is_spent_, false)) cut_.Clear();
  if (packet_size_ == 0) {
    const MutableBytes head = Gather(input, HeadSize());
    if (head.empty()) return kOk;
    RETURN_IF_ERROR(ReadLength(head, error));
  }
  const MutableBytes whole = Gather(input, packet_size_ + protection_.trailer_size());
  if (whole.empty()) return kOk;
  if (cut_.empty()) input = input.subspan(whole.size());
  cut_is_spent_ = true;

  const MutableBytes packet = whole.first(std::exchange(packet_size_, 0));
  RETURN_IF_ERROR(Unprotect(packet, whole.subspan(packet.size()), error));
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

int PacketOpener::Unprotect(MutableBytes packet, ByteView trailer, ErrorText& error) {
  const MutableBytes rest = packet.subspan(HeadSize());
  if (AesGcm* gcm = protection_.cipher().gcm()) {
    const int code = gcm->Open(packet.first(kPacketLengthSize), rest, trailer);
    return code == kOk ? kOk : DecryptionFailed(error);
  }
  if (protection_.cipher().Crypt(rest) != kOk) return DecryptionFailed(error);
  if (!ConstantTimeEqual(protection_.Mac(packet), trailer)) {
    return error.Fail(kDecryptionFailed, "SSH packet verification failed: HMAC mismatch");
  }
  return kOk;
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
