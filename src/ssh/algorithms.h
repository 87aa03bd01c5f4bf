// The algorithms that can be negotiated, a row each, and the lists of names that offer them.

#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "core/error_text.h"
#include "core/errors.h"
#include "core/str.h"
#include "core/str_list.h"
#include "core/text.h"
#include "crypto/cipher/algorithms.h"
#include "crypto/hash/hash_ctx.h"
#include "platform/crypto_provider.h"

namespace corvane {

using platform::SessionCipher;

enum class DhGroupKind {
  kOakley2,
  kOakley14,
  kExchanged,  // The server chooses it (RFC 4419).
};

struct SshKexAlgorithm {
  std::string_view name;
  DhGroupKind group;
  HashId hash;
};

inline constexpr SshKexAlgorithm kSshKnownKexAlgorithms[] = {
    {"diffie-hellman-group14-sha1", DhGroupKind::kOakley14, HashId::kSha1},
    {"diffie-hellman-group1-sha1", DhGroupKind::kOakley2, HashId::kSha1},
    {"diffie-hellman-group-exchange-sha1", DhGroupKind::kExchanged, HashId::kSha1},
    {"diffie-hellman-group-exchange-sha256", DhGroupKind::kExchanged, HashId::kSha256},
};

struct SshPublicKeyAlgorithm {
  std::string_view name;
};

inline constexpr SshPublicKeyAlgorithm kSshKnownPublicKeyAlgorithms[] = {
    {"ssh-rsa"},
    {"ssh-dss"},
    {"ssh-rsa-cert-v01@openssh.com"},
    {"x509v3-sign-rsa"},
    {"x509v3-sign-dss"},
    {"ecdsa-sha2-nistp256"},
    {"ecdsa-sha2-nistp384"},
    {"ecdsa-sha2-nistp521"},
};

enum class SshCipherMode {
  kCtr,
  kCbc,
  kGcm,
  kStream,
  kStreamAfterDiscard,  // The weak start of the keystream is dropped (RFC 4345).
};

struct SshCipherAlgorithm {
  std::string_view name;
  CipherId cipher;
  SshCipherMode mode;
  std::size_t key_size;
  std::size_t iv_size;
  std::size_t block_size;  // What packets are padded to.
  // The key that a Windows provider makes of it, for the ciphers that may run there.
  std::optional<SessionCipher> provider_cipher = std::nullopt;
};

inline constexpr SshCipherAlgorithm kSshKnownCipherAlgorithms[] = {
    {"aes256-ctr", CipherId::kAes, SshCipherMode::kCtr, 32, 16, 16, SessionCipher::kAes256},
    {"aes256-cbc", CipherId::kAes, SshCipherMode::kCbc, 32, 16, 16, SessionCipher::kAes256},
    {"aes192-ctr", CipherId::kAes, SshCipherMode::kCtr, 24, 16, 16, SessionCipher::kAes192},
    {"aes192-cbc", CipherId::kAes, SshCipherMode::kCbc, 24, 16, 16, SessionCipher::kAes192},
    {"aes128-ctr", CipherId::kAes, SshCipherMode::kCtr, 16, 16, 16, SessionCipher::kAes128},
    {"aes128-cbc", CipherId::kAes, SshCipherMode::kCbc, 16, 16, 16, SessionCipher::kAes128},
    {"3des-ctr", CipherId::kTripleDes, SshCipherMode::kCtr, 24, 8, 8, SessionCipher::kTripleDes},
    {"3des-cbc", CipherId::kTripleDes, SshCipherMode::kCbc, 24, 8, 8, SessionCipher::kTripleDes},
    {"cast128-cbc", CipherId::kCast128, SshCipherMode::kCbc, 16, 8, 8},
    {"blowfish-cbc", CipherId::kBlowfish, SshCipherMode::kCbc, 16, 8, 8},
    {"arcfour", CipherId::kRc4, SshCipherMode::kStream, 16, 0, 8},
    {"arcfour128", CipherId::kRc4, SshCipherMode::kStreamAfterDiscard, 16, 0, 8},
    {"arcfour256", CipherId::kRc4, SshCipherMode::kStreamAfterDiscard, 32, 0, 8},
    {"aes128-gcm@openssh.com", CipherId::kAesGcm, SshCipherMode::kGcm, 16, 12, 16},
    {"aes256-gcm@openssh.com", CipherId::kAesGcm, SshCipherMode::kGcm, 32, 12, 16},
};

struct SshMacAlgorithm {
  std::string_view name;
  HashId hash;
  std::size_t key_size;
  std::size_t mac_size;
  std::string_view debug_line;  // For the debug log, at each packet that is checked.
};

inline constexpr SshMacAlgorithm kSshKnownMacAlgorithms[] = {
    {"hmac-sha1", HashId::kSha1, 20, 20, ""},
    {"hmac-md5", HashId::kMd5, 16, 16, "DO_HMAC_MD5"},
    {"hmac-sha1-96", HashId::kSha1, 20, 12, ""},
    {"hmac-md5-96", HashId::kMd5, 16, 12, "DO_HMAC_MD5"},
    {"hmac-sha2-256", HashId::kSha256, 32, 32, "DO_HMAC_SHA256"},
    {"hmac-sha2-256-96", HashId::kSha256, 32, 12, "DO_HMAC_SHA256"},
    {"hmac-sha2-512", HashId::kSha512, 64, 64, "DO_HMAC_SHA512"},
    {"hmac-sha2-512-96", HashId::kSha512, 64, 12, "DO_HMAC_SHA512"},
    {"hmac-ripemd160", HashId::kRipemd160, 20, 20, "DO_HMAC_RIPEMD160"},
    {"hmac-ripemd160-96", HashId::kRipemd160, 20, 12, "DO_HMAC_RIPEMD160"},
};

// Stands in before the first keys, and beside a cipher that authenticates by itself.
inline constexpr SshMacAlgorithm kNoMac = {"none", HashId::kSha1, 0, 0, ""};

enum class CompressionStart { kNever, kWithKeys, kAfterAuthentication };

struct SshCompressionAlgorithm {
  std::string_view name;
  CompressionStart start;
};

inline constexpr SshCompressionAlgorithm kSshKnownCompressionAlgorithms[] = {
    {"zlib", CompressionStart::kWithKeys},
    {"zlib@openssh.com", CompressionStart::kAfterAuthentication},
    {"none", CompressionStart::kNever},
};

// The row of that name, or null. Case does not count.
template <typename Row, std::size_t kCount>
const Row* FindAlgorithm(const Row (&table)[kCount], std::string_view name) {
  const std::span<const Row> rows = table;
  const auto row =
      std::ranges::find_if(rows, [&](const Row& r) { return EqualsIgnoringCase(r.name, name); });
  return row != rows.end() ? &*row : nullptr;
}

// Sets `list` to those of `names` that are in the table, in their order and spelling. With none it
// fails with kNoKnownAlgorithm and leaves the list as it was.
template <typename Row, std::size_t kCount>
[[nodiscard]] int SetAlgorithmList(std::string_view kind, Str& list, std::string_view names,
                                   const Row (&table)[kCount], ErrorText& error) {
  StrList known = StrListSplitComma(names);
  std::erase_if(known, [&](std::string_view name) { return !FindAlgorithm(table, name); });
  if (known.empty()) {
    return error.Fail(kNoKnownAlgorithm, "No known ", kind,
                      " algorithms found in algorithm list \"", names, "\".");
  }
  list = StrListJoinComma(known);
  return kOk;
}

}  // namespace corvane
