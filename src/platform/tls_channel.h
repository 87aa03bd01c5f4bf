// The client's side of the system's TLS package (Schannel). It never touches a socket: records go
// in and come out as bytes.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/certificate.h"
#include "platform/security_context.h"

namespace corvane::platform {

inline constexpr SecurityStatus kTlsClosedByPeer = 0x90317;
inline constexpr SecurityStatus kTlsCertificateRequested = 0x90320;
inline constexpr SecurityStatus kTlsRenegotiate = 0x90321;
inline constexpr auto kTlsIncompleteMessage = static_cast<SecurityStatus>(0x80090318);

struct TlsCredentialRequest {
  const char* provider = "";
  SecurityRole role = SecurityRole::kClient;
  const Certificate* certificate = nullptr;  // Our own, with its private key.
  std::uint32_t enabled_protocols = 0;       // The SP_PROT_ bits.
  std::uint32_t minimum_cipher_strength = 0;
  std::span<const std::uint32_t> algorithms;  // ALG_IDs; none leaves the choice to the system.
  bool use_default_credentials = false;
};

// The package does not check a server's certificate under these: that is left to the caller.
// `credentials` must hold none yet.
SecurityStatus AcquireTlsCredentials(const TlsCredentialRequest& request,
                                     SecurityCredentials& credentials);

// What one call of the handshake gives.
struct TlsLeg {
  SecurityStatus status = kSecurityOk;
  std::vector<std::uint8_t> token;  // Records for the peer.
  std::size_t unused = 0;           // How many bytes at the end of the input are for a later call.
  bool tells_peer = false;          // After a failure: the token is the alert that says why.
};

// Makes the context. `alpn` is a SEC_APPLICATION_PROTOCOLS record, or empty.
TlsLeg BeginTlsHandshake(const SecurityCredentials& credentials, SecurityContext& context,
                         const char* target, std::span<const std::uint8_t> alpn);
// The package may change the input.
TlsLeg ContinueTlsHandshake(const SecurityCredentials& credentials, SecurityContext& context,
                            std::span<std::uint8_t> input);

// As in RFC 5246 section 7.2.
struct TlsAlert {
  std::uint32_t level = 0;
  std::uint32_t description = 0;
};

TlsLeg MakeTlsCloseNotify(const SecurityCredentials& credentials, SecurityContext& context);
TlsLeg MakeTlsAlert(const SecurityCredentials& credentials, SecurityContext& context,
                    TlsAlert alert);

struct TlsStreamSizes {
  std::size_t header = 0;
  std::size_t max_message = 0;
  std::size_t trailer = 0;
};

// The algorithms are ALG_IDs, and their strengths are in bits.
struct TlsConnectionInfo {
  std::uint32_t protocol = 0;
  std::uint32_t cipher = 0;
  std::uint32_t cipher_strength = 0;
  std::uint32_t hash = 0;
  std::uint32_t hash_strength = 0;
  std::uint32_t key_exchange = 0;
  std::uint32_t key_exchange_strength = 0;
};

// For after the handshake.
SecurityStatus QueryTlsStreamSizes(const SecurityContext& context, TlsStreamSizes& sizes);
SecurityStatus QueryTlsConnectionInfo(const SecurityContext& context, TlsConnectionInfo& info);
SecurityStatus QueryTlsServerCertificate(const SecurityContext& context, Certificate& certificate);

// Encrypts in place. `record` is room for the header, the plaintext, and room for the trailer; the
// result is its first `size` bytes.
SecurityStatus EncryptTlsRecord(const SecurityContext& context, const TlsStreamSizes& sizes,
                                std::span<std::uint8_t> record, std::size_t& size);

struct TlsDecrypted {
  SecurityStatus status = kSecurityOk;
  std::span<const std::uint8_t> plaintext;  // Inside the input.
  std::size_t unused = 0;                   // As in a TlsLeg.
};

// Decrypts the first record of the input in place.
TlsDecrypted DecryptTlsRecord(const SecurityContext& context, std::span<std::uint8_t> input);

}  // namespace corvane::platform
