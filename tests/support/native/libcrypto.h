// What the stand-ins for CryptoAPI and CNG share of OpenSSL.

#pragma once

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace corvane::test::libcrypto {

using Bytes = std::vector<std::uint8_t>;
using View = std::span<const std::uint8_t>;

template <typename T, auto Free>
struct Deleter {
  void operator()(T* object) const { Free(object); }
};

template <typename T, auto Free>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using Pkey = std::shared_ptr<EVP_PKEY>;

inline Pkey OwnKey(EVP_PKEY* key) { return key != nullptr ? Pkey(key, EVP_PKEY_free) : nullptr; }

// The parts of a key, under OpenSSL's names. Numbers are big-endian.
struct KeyData {
  std::vector<std::pair<const char*, Bytes>> numbers;
  const char* curve = nullptr;
  Bytes point;
};

// Null when OpenSSL refuses the parts.
Pkey MakeKey(const char* type, const KeyData& data);
// Appends one of the key's numbers, in `width` bytes.
void AppendKeyNumber(Bytes& out, const Pkey& key, const char* name, std::size_t width);

// `hash` names the digest's algorithm for RSA, and may otherwise be null. Signing gives nothing on
// failure.
Bytes SignDigest(const Pkey& key, const EVP_MD* hash, View digest);
bool VerifyDigest(const Pkey& key, const EVP_MD* hash, View digest, View signature);

// Between OpenSSL's form of a DSA or ECDSA signature and r and s of equal width.
Bytes PairFromDer(View der, std::size_t width);
Bytes PairToDer(View pair);

}  // namespace corvane::test::libcrypto
