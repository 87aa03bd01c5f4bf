/*
 * Plays the TLS package from the script that a test holds: statuses come from its fields, and
 * tokens and records are readable bytes in TLS framing. The script's constructor registers it for
 * its thread and its destructor removes it, so it must outlive the session. AcquireTlsCredentials
 * comes first and reports when there is no script. BeginTlsHandshake and ContinueTlsHandshake then
 * make the handshake's tokens, after which EncryptTlsRecord and DecryptTlsRecord carry the data.
 */
#include "platform/tls_channel.h"

#include <algorithm>
#include <optional>

#include "core/bytes.h"
#include "support/native/tls_package.h"

namespace corvane {
namespace {

using Package = test::ScriptedTlsPackage;

thread_local Package* script = nullptr;

}  // namespace

test::ScriptedTlsPackage::ScriptedTlsPackage() { script = this; }

test::ScriptedTlsPackage::~ScriptedTlsPackage() { script = nullptr; }

namespace platform {
namespace {

constexpr auto kUnsupported = static_cast<SecurityStatus>(0x80090302);
constexpr std::size_t kHeaderSize = Package::kSizes.header;

// A negative status is a failure, and its token is marked as one that tells the peer about it.
TlsLeg Sending(SecurityStatus status, Package::Record type, std::string_view content) {
  const std::string record = Package::Frame(type, content);
  return {.status = status, .token = {record.begin(), record.end()}, .tells_peer = status < 0};
}

// Of the first record, if that is whole.
std::optional<std::size_t> RecordSize(ByteView input) {
  if (input.size() < kHeaderSize) return std::nullopt;
  // The last two of the five header bytes hold the length of the content, high byte first. With 0
  // and 8 there, the record takes 5 + 8 = 13 bytes, and 12 bytes of input are not yet enough.
  const std::size_t size = kHeaderSize + LoadBigEndian<std::uint16_t>(&input[kHeaderSize - 2]);
  return size <= input.size() ? std::optional(size) : std::nullopt;
}

}  // namespace

SecurityStatus AcquireTlsCredentials(const TlsCredentialRequest& request,
                                     SecurityCredentials& /*credentials*/) {
  if (script == nullptr) return kSecurityEntryMissing;
  // Counted before the status is known, so attempts that the script makes fail are included.
  ++script->acquisitions;
  script->has_client_certificate = request.certificate != nullptr;
  script->algorithms.assign(request.algorithms.begin(), request.algorithms.end());
  return script->acquire_status;
}

TlsLeg BeginTlsHandshake(const SecurityCredentials& /*credentials*/, SecurityContext& /*context*/,
                         const char* target, std::span<const std::uint8_t> /*alpn*/) {
  script->target = target;
  return Sending(script->first_status, Package::Record::kHandshake, "hello");
}

TlsLeg ContinueTlsHandshake(const SecurityCredentials& /*credentials*/,
                            SecurityContext& /*context*/, std::span<std::uint8_t> input) {
  const std::optional<std::size_t> size = RecordSize(input);
  // Returns before a step is taken, so the caller can add bytes and repeat the call without
  // upsetting the script.
  if (!size) return {.status = kTlsIncompleteMessage};
  SecurityStatus status = kSecurityOk;
  if (!script->steps.empty()) {
    status = script->steps.front();
    script->steps.pop_front();
  }
  // The step is used up but the record is not: all of the input is handed back, and the same
  // record can be given to the next call, which takes the next step.
  if (status == kTlsCertificateRequested) return {.status = status, .unused = input.size()};

  TlsLeg leg = status < 0 ? Sending(status, Package::Record::kAlert, "failure")
                          : Sending(status, Package::Record::kHandshake, "answer");
  // Whatever follows the first record is left to the caller: 20 bytes that start with a record of
  // 11 leave 9.
  leg.unused = input.size() - *size;
  return leg;
}

TlsLeg MakeTlsCloseNotify(const SecurityCredentials& /*credentials*/,
                          SecurityContext& /*context*/) {
  return Sending(kSecurityOk, Package::Record::kAlert, "close");
}

TlsLeg MakeTlsAlert(const SecurityCredentials& /*credentials*/, SecurityContext& /*context*/,
                    TlsAlert alert) {
  // Level 2 with description 40 becomes the content "2,40", which a test can read in the record.
  return Sending(kSecurityOk, Package::Record::kAlert,
                 std::to_string(alert.level) + "," + std::to_string(alert.description));
}

SecurityStatus QueryTlsStreamSizes(const SecurityContext& /*context*/, TlsStreamSizes& sizes) {
  // Filled in even when the scripted status is a failure.
  sizes = Package::kSizes;
  return script->sizes_status;
}

SecurityStatus QueryTlsConnectionInfo(const SecurityContext& /*context*/,
                                      TlsConnectionInfo& /*info*/) {
  return kUnsupported;
}

SecurityStatus QueryTlsServerCertificate(const SecurityContext& /*context*/,
                                         Certificate& certificate) {
  certificate = Certificate::Decode(ByteView(script->server_certificate));
  return certificate ? kSecurityOk : kUnsupported;
}

SecurityStatus EncryptTlsRecord(const SecurityContext& /*context*/, const TlsStreamSizes& sizes,
                                std::span<std::uint8_t> record, std::size_t& size) {
  if (script->encrypt_status != kSecurityOk) return script->encrypt_status;
  // `record` has space for the header, then the content, then space for the trailer, and must be
  // at least as long as the two spaces together. Of 13 bytes, 5 + 5 + 3, the middle five are the
  // content.
  std::string content(record.subspan(sizes.header).begin(), record.last(sizes.trailer).begin());
  // The counter has eight bits, so after 255 it starts again at 0.
  content += static_cast<char>(script->records_encrypted++);
  const std::string framed = Package::Frame(Package::Record::kData, content);
  // Overwrites the caller's buffer in place. One byte is added where the trailer has three, so it
  // fits: the 13 bytes above become a record of 5 + 6 = 11, and `size` says so.
  std::ranges::copy(ByteView(framed), record.begin());
  size = framed.size();
  return kSecurityOk;
}

TlsDecrypted DecryptTlsRecord(const SecurityContext& /*context*/, std::span<std::uint8_t> input) {
  const std::optional<std::size_t> size = RecordSize(input);
  if (!size) return {.status = kTlsIncompleteMessage};
  // A view into `input`, not a copy: the decrypted data lasts only as long as the caller's buffer
  // is left alone.
  const auto content = input.first(*size).subspan(kHeaderSize);
  const std::size_t unused = input.size() - *size;
  switch (static_cast<Package::Record>(input.front())) {
    case Package::Record::kAlert:
      return {.status = kTlsClosedByPeer, .unused = unused};
    case Package::Record::kHandshake:
      return {.status = kTlsRenegotiate, .unused = unused};
    case Package::Record::kData:
      // A data record holds at least its counter byte. An empty one is refused below, together
      // with records of an unknown type.
      if (content.empty()) break;
      return {kSecurityOk, content.first(content.size() - 1),
              script->decrypt_uses_nothing ? input.size() : unused};
  }
  return {.status = Package::kBadRecord};
}

}  // namespace platform
}  // namespace corvane
