// The checks of a TLS server's certificate.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "net/socket_settings.h"
#include "platform/certificate.h"

namespace corvane {

// A certificate as the host is shown it.
struct CertificateReport {
  Str text;  // Base64 during the handshake; after it PEM, with SSLIncludeCertChain of the chain.
  Str subject;
  Str issuer;
  Str status;  // "Parsed", "OK", or what is wrong with it.
};

// Decodes the certificate in a server's handshake records, and checks nothing.
std::optional<CertificateReport> ParseServerCertificateMessage(ByteView records);

// Builds the chain and holds it against the system's policy for TLS servers, as relaxed by
// SSLSecurityFlags. Returns 0 for a certificate that is trusted and made out to the name; else the
// policy's reason, or kTlsChainMissing, kTlsInvalidServerName or kCertChainFailed if it gave none.
[[nodiscard]] std::uint32_t VerifyServerChain(const platform::Certificate& certificate,
                                              std::string_view server_name,
                                              const TlsSettings& settings,
                                              CertificateReport& report);

}  // namespace corvane
