#include "ssh/packet/packet_sealer.h"

#include <algorithm>

#include "core/errors.h"
#include "ssh/fill_random.h"

namespace corvane {
namespace {

constexpr std::size_t kMinPadding = 4;
constexpr std::size_t kMinPacketSize = 16;

}  // namespace

int PacketSealer::SetKeys(const PacketKeys& keys, ErrorText& error) {
  deflater_ = {};
  return protection_.SetKeys(keys, error);
}

int PacketSealer::Seal(MessagePieces message, Str& out, ErrorText& error) {
  const std::size_t start = out.size();
  out.Extend(kPacketHeaderSize);
  if (protection_.compressed()) {
    RETURN_IF_ERROR(deflater_.Compress(message, out, error));
  } else {
    AppendPieces(out, message);
  }
  const std::size_t padding = PaddingFor(out.size() - start);
  RETURN_IF_ERROR(FillRandom(out.Extend(padding), error));

  const std::size_t size = out.size() - start;
  const MutableBytes trailer = out.Extend(protection_.trailer_size());
  const MutableBytes packet = out.mutable_bytes().subspan(start, size);
  StoreBigEndian(packet.data(), static_cast<std::uint32_t>(size - kPacketLengthSize));
  packet[kPacketLengthSize] = static_cast<std::uint8_t>(padding);
  if (const int code = Protect(packet, trailer)) {
    return error.Fail(code, "Could not encrypt outgoing packet", LastErrorColon());
  }
  protection_.Count(packet);
  return kOk;
}

std::size_t PacketSealer::PaddingFor(std::size_t unpadded_size) {
  const std::size_t block = protection_.cipher().block_size();
  const std::size_t least = std::max(unpadded_size + kMinPadding, kMinPacketSize);
  const std::size_t encrypted_size = (least + block - 1) / block * block;
  return protection_.clear_size() + encrypted_size - unpadded_size;
}

int PacketSealer::Protect(MutableBytes packet, MutableBytes trailer) {
  if (AesGcm* gcm = protection_.cipher().gcm()) {
    return gcm->Seal(packet.first(kPacketLengthSize), packet.subspan(kPacketLengthSize), trailer);
  }
  std::ranges::copy(protection_.Mac(packet).bytes(), trailer.begin());
  return protection_.cipher().Crypt(packet);
}

}  // namespace corvane
