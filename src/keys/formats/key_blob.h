#pragma once

#include <cstddef>
#include <string_view>

#include "core/str.h"

namespace corvane {

enum class KeyAlgorithm { kUnknown = 0, kRsa = 1, kDsa = 2, kEc = 3 };

// The longest modulus that a key file may have its reader calculate with, and CryptoAPI's limit.
inline constexpr std::size_t kMaxModulusBytes = 16384 / 8;

KeyAlgorithm KeyAlgorithmOfOid(std::string_view oid);

// A private key as it comes out of a key file, ready to be imported: a CryptoAPI blob for RSA and
// DSA (capi_blob.h), an EC key blob for the curves (ec_key_blob.h).
struct KeyBlob {
  KeyAlgorithm algorithm = KeyAlgorithm::kUnknown;
  Str bytes;
};

}  // namespace corvane
