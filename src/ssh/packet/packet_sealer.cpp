/*
 * Lays packets out in the clear at the end of the caller's buffer, then gives them their MACs and
 * encrypts them in place. Build leaves room for each trailer and notes the packet's size in
 * waiting_, and Protect walks those sizes over the last waiting_size_ bytes. Both calls must
 * therefore get the same buffer, and the keys must not change between them, since the padding and
 * the trailer room were measured with the old ones.
 */
#include "ssh/packet/packet_sealer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "core/errors.h"
#include "ssh/fill_random.h"

namespace corvane {
namespace {

constexpr std::size_t kMinPadding = 4;
constexpr std::size_t kMinPacketSize = 16;

}  // namespace

int PacketSealer::SetKeys(const PacketKeys& keys, ErrorText& error) {
  // Compression starts a fresh stream with the new keys, so no history from earlier packets is
  // carried over.
  deflater_ = {};
  return protection_.SetKeys(keys, error);
}

int PacketSealer::Build(MessagePieces message, Str& out, ErrorText& error) {
  const std::size_t start = out.size();
  // What fails leaves nothing behind, so that the waiting packets stay at the end.
  if (const int code = AppendPadded(message, out, error)) {
    out.Resize(start);
    return code;
  }
  const std::size_t size = out.size() - start;
  const std::size_t trailer_size = protection_.trailer_size();
  out.Extend(trailer_size);
  const MutableBytes packet = out.mutable_bytes().subspan(start, size);
  // The length leaves out its own four bytes and the trailer: a packet of 32 bytes stores 28. It
  // is written last because the padding, and compression if it is on, decide the size.
  StoreBigEndian(packet.data(), static_cast<std::uint32_t>(size - kPacketLengthSize));
  waiting_.push_back(size);
  waiting_size_ += size + trailer_size;
  return kOk;
}

// The header, with room for the length, the payload and the padding.
int PacketSealer::AppendPadded(MessagePieces message, Str& out, ErrorText& error) {
  const std::size_t start = out.size();
  out.Extend(kPacketHeaderSize);
  if (protection_.compressed()) {
    RETURN_IF_ERROR(deflater_.Compress(message, out, error));
  } else {
    AppendPieces(out, message);
  }
  const std::size_t padding = PaddingFor(out.size() - start);
  out.mutable_bytes()[start + kPacketLengthSize] = static_cast<std::uint8_t>(padding);
  return FillRandom(out.Extend(padding), error);
}

int PacketSealer::Protect(Str& out, ErrorText& error) {
  MutableBytes rest = out.mutable_bytes().last(std::exchange(waiting_size_, 0));
  const std::size_t trailer_size = protection_.trailer_size();
  // The MACs cover the packets in the clear, so all of them are written before the first is
  // encrypted. They also count ahead from the current sequence number, which Count moves on in the
  // loop below. AES-GCM makes its tag while it encrypts.
  if (protection_.cipher().gcm() == nullptr) WriteMacs(rest);
  for (const std::size_t size : waiting_) {
    const MutableBytes packet = rest.first(size);
    if (const int code = Encrypt(packet, rest.subspan(size, trailer_size))) {
      waiting_.clear();
      return error.Fail(code, "Could not encrypt outgoing packet", LastErrorColon());
    }
    protection_.Count(packet);
    rest = rest.subspan(size + trailer_size);
  }
  waiting_.clear();
  return kOk;
}

int PacketSealer::Seal(MessagePieces message, Str& out, ErrorText& error) {
  RETURN_IF_ERROR(Build(message, out, error));
  return Protect(out, error);
}

// Rounds up to whole blocks, leaving at least kMinPadding bytes. With blocks of 16 and 15 unpadded
// bytes, least is 19 and encrypted_size 32, which gives 17 bytes of padding. With AES-GCM the
// clear length is added on top, so the padding is 21 and the packet 36 bytes, of which 32 are
// encrypted.
std::size_t PacketSealer::PaddingFor(std::size_t unpadded_size) {
  const std::size_t block = protection_.cipher().block_size();
  const std::size_t least = std::max(unpadded_size + kMinPadding, kMinPacketSize);
  const std::size_t encrypted_size = (least + block - 1) / block * block;
  return protection_.clear_size() + encrypted_size - unpadded_size;
}

// Pairs up the packets that are worth it, in their order, and leaves the small ones alone.
void PacketSealer::WriteMacs(MutableBytes packets) {
  constexpr std::size_t kWorthPairing = 1024;
  struct Unpaired {
    MutableBytes packet;
    MutableBytes trailer;
    std::uint32_t later = 0;
  };
  const auto write = [](const Str& mac, MutableBytes trailer) {
    std::ranges::copy(mac.bytes(), trailer.begin());
  };

  const std::size_t trailer_size = protection_.trailer_size();
  std::optional<Unpaired> unpaired;
  std::uint32_t later = 0;
  for (const std::size_t size : waiting_) {
    // The position counts every packet, small or not, so that one that waits for a partner keeps
    // its own sequence number.
    const Unpaired next{packets.first(size), packets.subspan(size, trailer_size), later++};
    packets = packets.subspan(size + trailer_size);
    if (size < kWorthPairing) {
      write(protection_.Mac(next.packet, next.later), next.trailer);
    } else if (unpaired) {
      const std::array<Str, 2> macs =
          protection_.MacPair(unpaired->packet, unpaired->later, next.packet, next.later);
      write(macs[0], unpaired->trailer);
      write(macs[1], next.trailer);
      unpaired.reset();
    } else {
      unpaired = next;
    }
  }
  // An odd large packet is left without a partner and gets its MAC alone.
  if (unpaired) write(protection_.Mac(unpaired->packet, unpaired->later), unpaired->trailer);
}

int PacketSealer::Encrypt(MutableBytes packet, MutableBytes trailer) {
  if (AesGcm* gcm = protection_.cipher().gcm()) {
    // The length stays readable but is covered by the tag.
    return gcm->Seal(packet.first(kPacketLengthSize), packet.subspan(kPacketLengthSize), trailer);
  }
  return protection_.cipher().Crypt(packet);
}

}  // namespace corvane
