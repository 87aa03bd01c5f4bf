#include "net/auth/ntlm_message.h"

#include <limits>

#include "core/errors.h"

namespace corvane {
namespace {

constexpr std::size_t kSecurityBufferSize = 8;
constexpr std::size_t kReservedSize = 8;
constexpr std::uint8_t kNtlmRevision = 15;
constexpr std::uint16_t kMsvAvEol = 0;

void WriteHeader(ByteBuf& message, NtlmMessageType type) {
  message = kNtlmSignature;
  WriteInt(message, static_cast<std::uint32_t>(type), 4);
}

// Returns the position of a field that is empty until NtlmWriteSecurityBuffer fills it.
std::size_t ReserveSecurityBuffer(ByteBuf& message) {
  WriteInt(message, 0, kSecurityBufferSize);
  return message.size() - kSecurityBufferSize;
}

// It tells nothing about the operating system.
void NtlmWriteVersion(ByteBuf& message) {
  WriteInt(message, 0, kNtlmVersionSize - 1);
  message.AppendByte(kNtlmRevision);
}

int NtlmWriteSecurityBuffer(ByteBuf& message, std::size_t position, ByteView data) {
  if (data.empty()) return kOk;
  if (data.size() > std::numeric_limits<std::uint16_t>::max()) return kBufferOverflow;
  RETURN_IF_ERROR(WriteIntAt(message, position, data.size(), 2));
  RETURN_IF_ERROR(WriteIntAt(message, position + 2, data.size(), 2));
  RETURN_IF_ERROR(WriteIntAt(message, position + 4, message.size(), 4));
  message.AppendBytes(data);
  return kOk;
}

}  // namespace

std::optional<ByteView> NtlmSecurityBuffer::In(ByteView message) const {
  if (length == 0) return ByteView();
  if (offset > message.size() || length > message.size() - offset) return std::nullopt;
  return message.subspan(offset, length);
}

NtlmSecurityBuffer NtlmReadSecurityBuffer(ByteReader& reader) {
  return {.length = ByteBufReadUintLE(reader, 2),
          .max_length = ByteBufReadUintLE(reader, 2),
          .offset = ByteBufReadUintLE(reader, 4)};
}

std::vector<NtlmAvPair> NtlmReadAvPairs(ByteView target_info) {
  std::vector<NtlmAvPair> pairs;
  ByteReader reader(target_info);
  for (;;) {
    const auto id = static_cast<std::uint16_t>(ByteBufReadUintLE(reader, 2));
    if (id == kMsvAvEol) return pairs;
    pairs.push_back({id, reader.Take(ByteBufReadUintLE(reader, 2))});
  }
}

NtlmChallenge::NtlmChallenge(ByteView message) {
  ByteReader reader(message);
  signature = reader.Take(kNtlmSignature.size()).text();
  type = static_cast<NtlmMessageType>(ByteBufReadUintLE(reader, 4));
  target_name = NtlmReadSecurityBuffer(reader);
  flags = static_cast<std::uint32_t>(ByteBufReadUintLE(reader, 4));
  server_challenge = reader.Take(kNtlmChallengeSize);
  reserved = reader.Take(kReservedSize);
  target_info = NtlmReadSecurityBuffer(reader);
  version = reader.Take(kNtlmVersionSize);
}

int NtlmWriteNegotiate(ByteBuf& message, std::uint32_t flags, ByteView domain,
                       ByteView workstation) {
  if (!domain.empty()) flags |= NTLMSSP_NEGOTIATE_OEM_DOMAIN_SUPPLIED;
  if (!workstation.empty()) flags |= NTLMSSP_NEGOTIATE_OEM_WORKSTATION_SUPPLIED;
  WriteHeader(message, NtlmMessageType::kNegotiate);
  WriteInt(message, flags, 4);
  const std::size_t domain_at = ReserveSecurityBuffer(message);
  const std::size_t workstation_at = ReserveSecurityBuffer(message);
  NtlmWriteVersion(message);

  RETURN_IF_ERROR(NtlmWriteSecurityBuffer(message, domain_at, domain));
  return NtlmWriteSecurityBuffer(message, workstation_at, workstation);
}

int NtlmWriteAuthenticate(ByteBuf& message, std::uint32_t flags,
                          const NtlmAuthenticateFields& fields) {
  WriteHeader(message, NtlmMessageType::kAuthenticate);
  const std::size_t lm_response_at = ReserveSecurityBuffer(message);
  const std::size_t nt_response_at = ReserveSecurityBuffer(message);
  const std::size_t domain_at = ReserveSecurityBuffer(message);
  const std::size_t user_at = ReserveSecurityBuffer(message);
  const std::size_t workstation_at = ReserveSecurityBuffer(message);
  ReserveSecurityBuffer(message);  // No session key is exchanged.
  WriteInt(message, flags, 4);
  NtlmWriteVersion(message);

  RETURN_IF_ERROR(NtlmWriteSecurityBuffer(message, domain_at, fields.domain));
  RETURN_IF_ERROR(NtlmWriteSecurityBuffer(message, user_at, fields.user));
  RETURN_IF_ERROR(NtlmWriteSecurityBuffer(message, workstation_at, fields.workstation));
  RETURN_IF_ERROR(NtlmWriteSecurityBuffer(message, lm_response_at, fields.lm_response));
  return NtlmWriteSecurityBuffer(message, nt_response_at, fields.nt_response);
}

}  // namespace corvane
