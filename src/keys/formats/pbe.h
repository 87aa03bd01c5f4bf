// Keys that are derived from passwords, and the ciphers that key files use them with.

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/hash_ctx.h"

namespace corvane {

// What each round of the iterated digest hashes before the salt.
enum class PbeVariant {
  kOpenSsl,  // The last digest, then the password.
  kSsh2,     // The password, then the last digest.
};

// The inputs of one derivation and, after DeriveKeyAndIv, its results.
struct PbeContext {
  // In either case: "MD5", "SHA1" or "MD2" for the iterated digest, or "HMAC-SHA1" and the like for
  // PBKDF2.
  Str hash_name = "MD5";
  Str password;
  Str salt;
  std::uint32_t iterations = 1;
  PbeVariant variant = PbeVariant::kOpenSsl;

  Str key;
  Str iv;
};

// PBKDF2 (RFC 8018 section 5.2). More than 29 digests of output give kOutOfMemory.
[[nodiscard]] int Pbkdf2Derive(HashId prf, ByteView password, ByteView salt,
                               std::uint32_t iterations, std::size_t size, Str& out);

// Both fail with kUnknownDigest for another name, and with the code of Pbkdf2Derive.
[[nodiscard]] int DeriveKeyFromPassword(const PbeContext& context, std::size_t size, Str& out);
[[nodiscard]] int DeriveKeyAndIv(PbeContext& context, std::size_t key_size, std::size_t iv_size);

inline constexpr std::string_view kDesEde3Cbc = "DES-EDE3-CBC";

// Whether DecryptKeyBody knows the name, whose case matters.
bool IsKeyBodyCipher(std::string_view cipher_name);

// Decrypts in place with a key derived from the context. The padding stays, so a wrong password is
// not noticed. Fails with kUnknownAlgorithm, and with the codes of the derivation and the cipher.
[[nodiscard]] int DecryptKeyBody(std::string_view cipher_name, PbeContext context, ByteView iv,
                                 Str& body);

}  // namespace corvane
