#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"

namespace corvane {

// For servers that depart from RFC 4253, and hosts that must use the system's cryptography.
struct VerifyOptions {
  bool raw_signature = false;  // The signature comes without the name of its format.
  bool platform_dsa = false;   // CryptoAPI checks DSA signatures, in place of DsaKey.
};

// A signature blob (RFC 4253 section 6.6), and what it claims.
struct SignedData {
  ByteView key_blob;  // An ssh-rsa, ssh-dss or ecdsa-sha2-* key.
  std::string_view format;
  ByteView data;
  ByteView signature;
};

// Succeeds only when the key has signed the data. Fails with kUnexpectedKeyType for a signature of
// another format or a key of an unknown type, kKeyImportFailed for a key that cannot be used, and
// otherwise kSignatureFailed.
[[nodiscard]] int VerifySignature(const SignedData& claim, const VerifyOptions& options,
                                  ErrorText& error);

}  // namespace corvane
