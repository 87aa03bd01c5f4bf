// CryptoAPI. After a failure LastSystemError tells why. Keys and hashes must end before the
// provider that they came from, so declare them after it.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/unique_handle.h"

namespace corvane::platform {

// Any other number that the system knows may be cast to it.
enum class ProviderType : std::uint32_t { kRsaFull = 1, kDss = 3, kRsaAes = 24 };

inline constexpr char kEnhancedRsaProvider[] = "Microsoft Enhanced Cryptographic Provider v1.0";
inline constexpr char kBaseDssProvider[] = "Microsoft Base DSS Cryptographic Provider";

// Whose key containers are meant.
enum class KeySet { kUser, kMachine };

// The last error when a key container does not exist: NTE_BAD_KEYSET.
inline constexpr std::uint32_t kNoSuchContainer = 0x80090016;

// Where private keys are kept by name. Both names end with a NUL, and a null or empty one stands
// for the default.
struct KeyContainer {
  const char* name = nullptr;
  const char* provider = nullptr;
  ProviderType type = ProviderType::kRsaFull;
  KeySet key_set = KeySet::kUser;
};

// Which of a container's two key pairs is meant. The algorithm in an imported blob decides where
// it goes: CALG_RSA_KEYX is kKeyExchange, CALG_RSA_SIGN and CALG_DSS_SIGN are kSignature.
enum class KeySpec : std::uint32_t { kKeyExchange = 1, kSignature = 2 };

enum class KeyExport { kForbidden, kAllowed };

// Version 3 exists for DSS keys only.
enum class PrivateBlobVersion { kVersion2, kVersion3 };

// The algorithm ids of session keys.
enum class SessionCipher : std::uint32_t {
  kTripleDes = 0x6603,  // Of any RSA provider.
  kAes128 = 0x660E,     // These three of ProviderType::kRsaAes.
  kAes192 = 0x660F,
  kAes256 = 0x6610,
};

enum class SessionMode : std::uint32_t { kCbc = 1, kEcb = 2 };

void ReleaseProviderHandle(NativeHandle handle) noexcept;
void DestroyKeyHandle(NativeHandle handle) noexcept;
void DestroyHashHandle(NativeHandle handle) noexcept;

// A session key, a public key or a key pair.
class CryptoKey {
 public:
  CryptoKey() = default;

  explicit operator bool() const { return static_cast<bool>(handle_); }
  NativeHandle native_handle() const { return handle_.get(); }
  void Close() { handle_.reset(); }

  // Writes a PRIVATEKEYBLOB and returns its size. An empty `blob` asks for the size alone.
  [[nodiscard]] std::optional<std::size_t> ExportPrivateBlob(PrivateBlobVersion version,
                                                             std::span<std::uint8_t> blob) const;

  // The rest is for session keys, which begin in CBC mode with an IV of zeros.

  [[nodiscard]] bool SetMode(SessionMode mode);
  // `iv` has to be at least one block long.
  [[nodiscard]] bool SetIv(std::span<const std::uint8_t> iv);
  // In bytes.
  [[nodiscard]] std::optional<std::size_t> BlockSize() const;

  // Whole blocks, in place and without padding. CBC chaining runs on from one call to the next.
  [[nodiscard]] bool Encrypt(std::span<std::uint8_t> blocks);
  [[nodiscard]] bool Decrypt(std::span<std::uint8_t> blocks);

 private:
  friend class CryptoProvider;

  explicit CryptoKey(NativeHandle handle) : handle_(handle) {}

  UniqueHandle<DestroyKeyHandle> handle_;
};

// A SHA-1 hash inside a provider, there to be signed or verified. Signatures are little-endian:
// for RSA as a whole, for DSA r and then s, each by itself.
class CryptoHash {
 public:
  CryptoHash() = default;

  explicit operator bool() const { return static_cast<bool>(handle_); }

  [[nodiscard]] bool Update(std::span<const std::uint8_t> bytes);

  // Signs with a key pair of the hash's provider and returns the signature's size. An empty
  // `signature` asks for the size alone.
  [[nodiscard]] std::optional<std::size_t> Sign(KeySpec key, std::span<std::uint8_t> signature);

  // True only for a good signature.
  [[nodiscard]] bool Verify(const CryptoKey& key, std::span<const std::uint8_t> signature);

 private:
  friend class CryptoProvider;

  explicit CryptoHash(NativeHandle handle) : handle_(handle) {}

  UniqueHandle<DestroyHashHandle> handle_;
};

// A context of a cryptographic service provider. Opening one takes milliseconds. Every function
// that returns a provider, a key or a hash returns an empty one on failure.
class CryptoProvider {
 public:
  // A context without a container (CRYPT_VERIFYCONTEXT): its keys end with it. A null `provider`
  // is the type's default.
  static CryptoProvider OpenEphemeral(ProviderType type, const char* provider = nullptr);

  static CryptoProvider OpenContainer(const KeyContainer& container);
  // Fails when the container exists.
  static CryptoProvider CreateContainer(const KeyContainer& container);
  static bool DeleteContainer(const KeyContainer& container);

  // Takes over a context that the caller would have had to release.
  static CryptoProvider Adopt(NativeHandle handle) {
    CryptoProvider provider;
    provider.handle_.reset(handle);
    return provider;
  }
  // Takes a reference of its own to a context that somebody else releases.
  static CryptoProvider Share(NativeHandle handle);

  explicit operator bool() const { return static_cast<bool>(handle_); }
  NativeHandle native_handle() const { return handle_.get(); }
  void Close() { handle_.reset(); }

  // Takes a PUBLICKEYBLOB, a PLAINTEXTKEYBLOB or a PRIVATEKEYBLOB. The last also becomes one of
  // the context's key pairs, as a generated pair does.
  CryptoKey ImportKey(std::span<const std::uint8_t> blob,
                      KeyExport key_export = KeyExport::kForbidden) const;
  // Of the provider's default size.
  CryptoKey GenerateKeyPair(KeySpec key) const;
  CryptoKey GetKeyPair(KeySpec key) const;

  CryptoHash CreateSha1Hash() const;

 private:
  UniqueHandle<ReleaseProviderHandle> handle_;
};

}  // namespace corvane::platform
