#include "keys/formats/ec_key_blob.h"

#include <cstdint>
#include <limits>
#include <string_view>
#include <utility>

#include "core/errors.h"
#include "core/wire_buffer.h"

namespace corvane {
namespace {

constexpr std::string_view kMagic = "EC";

int ReadFields(WireReader reader, EcKeyParts& key) {
  std::uint8_t curve = 0;
  RETURN_IF_ERROR(WireBufSkip(reader, kMagic.size()));
  RETURN_IF_ERROR(WireBufReadByte(reader, curve));
  key.curve = static_cast<EcCurve>(curve);

  for (Str* const part : {&key.d, &key.x, &key.y}) {
    std::uint8_t size = 0;
    ByteView number;
    RETURN_IF_ERROR(WireBufReadByte(reader, size));
    RETURN_IF_ERROR(reader.Take(size, number));
    part->AssignBytes(number);
  }
  return kOk;
}

}  // namespace

int WriteEcKeyBlob(const EcKeyParts& key, Str& out) {
  out = kMagic;
  out.AppendByte(static_cast<std::uint8_t>(key.curve));
  for (const Str* const part : {&key.d, &key.x, &key.y}) {
    if (part->size() > std::numeric_limits<std::uint8_t>::max()) return kInvalidKey;
    out.AppendByte(static_cast<std::uint8_t>(part->size()));
    out.Append(*part);
  }
  return kOk;
}

int ReadEcKeyBlob(ByteView blob, EcKeyParts& out) {
  out.Clear();
  EcKeyParts key;
  if (!blob.text().starts_with(kMagic) || ReadFields(WireReader(blob), key) != kOk) {
    return kInvalidKey;
  }
  out = std::move(key);
  return kOk;
}

}  // namespace corvane
