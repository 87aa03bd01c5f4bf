#pragma once

#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "ssh/host_key/host_certificate.h"
#include "ssh/host_key/signature_verifier.h"

namespace corvane {

// What a server's K_S holds: a bare key, an OpenSSH certificate or an X.509 certificate.
struct ServerHostKey {
  // The bare key. It is empty for an OpenSSH certificate that is not valid, and then verifies no
  // signature, whoever accepts it.
  Str key_blob;
  std::optional<HostCertificate> certificate;  // A valid one.
  ErrorText certificate_fault;                 // Why there is none, where there should be.
  Str x509_subject;
  Str x509_issuer;
};

// Reads K_S as the negotiated algorithm says. Only an X.509 certificate can make it fail.
[[nodiscard]] int ReadServerHostKey(std::string_view algorithm, ByteView blob, ServerHostKey& out,
                                    ErrorText& error);

// Checks the server's signature of the exchange hash. Fails with kHostKeyUnverified.
[[nodiscard]] int VerifyHostSignature(std::string_view algorithm, ByteView key_blob,
                                      ByteView exchange_hash, ByteView signature,
                                      const VerifyOptions& options, ErrorText& error);

// The MD5 digest of a key blob, as "0a:1b:...".
Str SshHostKeyFingerprint(ByteView key_blob);

}  // namespace corvane
