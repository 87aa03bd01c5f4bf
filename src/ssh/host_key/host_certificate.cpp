#include "ssh/host_key/host_certificate.h"

#include <algorithm>
#include <limits>

#include "core/date_time.h"
#include "core/errors.h"
#include "core/wildcard.h"
#include "core/wire_buffer.h"
#include "keys/formats/ssh_public_key.h"
#include "ssh/host_key/signature_verifier.h"

namespace corvane {
namespace {

// Views into a certificate that has not been checked yet.
struct Fields {
  RsaKeyParts key;
  std::uint32_t type = 0;
  std::string_view principals;
  std::uint64_t valid_after = 0;
  std::uint64_t valid_before = 0;
  ByteView critical_options;
  std::string_view ca_key_blob;
  ByteView signed_part;
  ByteView signature;  // Empty when it is missing.
};

int SkipString(WireReader& reader) {
  ByteView skipped;
  return WireBufReadString(reader, skipped);
}

int ReadFields(ByteView blob, Fields& fields) {
  WireReader reader(blob);
  if (WireBufReadStringRef(reader) != kRsaCertificateAlgorithm) return kUnexpectedKeyType;
  RETURN_IF_ERROR(SkipString(reader));  // Nonce.
  RETURN_IF_ERROR(ReadSshRsaKey(reader, fields.key));
  RETURN_IF_ERROR(WireBufSkip(reader, sizeof(std::uint64_t)));  // Serial number.
  RETURN_IF_ERROR(WireBufReadUint32(reader, fields.type));
  RETURN_IF_ERROR(SkipString(reader));  // Key id.
  RETURN_IF_ERROR(WireBufReadString(reader, fields.principals));
  RETURN_IF_ERROR(WireBufReadUint64(reader, fields.valid_after));
  RETURN_IF_ERROR(WireBufReadUint64(reader, fields.valid_before));
  RETURN_IF_ERROR(WireBufReadString(reader, fields.critical_options));
  RETURN_IF_ERROR(SkipString(reader));  // Extensions.
  RETURN_IF_ERROR(SkipString(reader));  // Reserved.
  RETURN_IF_ERROR(WireBufReadString(reader, fields.ca_key_blob));
  fields.signed_part = reader.consumed();
  fields.signature = WireBufReadStringRef(reader);

  WireReader ca_key(fields.ca_key_blob);
  RsaKeyParts ca_parts;
  RETURN_IF_ERROR(SkipString(ca_key));
  return ReadSshRsaKey(ca_key, ca_parts);
}

Str FormatTime(std::uint64_t seconds) {
  constexpr std::uint64_t kLatest = std::numeric_limits<std::int64_t>::max();
  return TimeFormatUnixLocal(static_cast<std::int64_t>(std::min(seconds, kLatest)));
}

int CheckCertificate(ByteView blob, std::uint64_t now, Fields& fields, ErrorText& error) {
  if (ReadFields(blob, fields) != kOk) {
    return error.Fail(kHostKeyUnverified, "Failed to parse signed host key.");
  }
  if (now < fields.valid_after || now > fields.valid_before) {
    return error.Fail(kHostKeyUnverified, "The server host key is expired.(valid after: ",
                      FormatTime(fields.valid_after),
                      "  valid before: ", FormatTime(fields.valid_before), ").");
  }
  const SignedData claim{.key_blob = fields.ca_key_blob,
                         .format = kSshRsaKeyType,
                         .data = fields.signed_part,
                         .signature = fields.signature};
  if (VerifySignature(claim, {}, error) != kOk) {
    return error.Fail(kHostKeyUnverified, "Failed to verify signed host key.");
  }
  return kOk;
}

}  // namespace

bool HostCertificate::IsFor(std::string_view host) const {
  if (type != kForHost || has_critical_options) return false;
  WireReader reader(principals);
  for (std::string_view principal; WireBufReadString(reader, principal) == kOk;) {
    if (WildcardMatch(host, principal, /*ignore_case=*/true)) return true;
  }
  return principals.empty();
}

std::optional<HostCertificate> ParseRsaHostCertificate(ByteView blob, std::uint64_t now,
                                                       ErrorText& why_not) {
  Fields fields;
  if (CheckCertificate(blob, now, fields, why_not) != kOk) return std::nullopt;

  HostCertificate certificate{.ca_key_blob = Str(fields.ca_key_blob),
                              .type = fields.type,
                              .principals = Str(fields.principals),
                              .has_critical_options = !fields.critical_options.empty()};
  WriteSshRsaBlob(fields.key, certificate.key_blob);
  return certificate;
}

}  // namespace corvane
