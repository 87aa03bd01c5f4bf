// Elliptic-curve keys of CNG, through its BCrypt functions.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/unique_handle.h"

namespace corvane::platform {

// Every call returns CNG's own status, which is 0 for success, or kCngMissing.
inline constexpr int kCngMissing = -1;
inline constexpr int kCngBadSignature = static_cast<int>(0xC000A000);  // STATUS_INVALID_SIGNATURE

enum class EcBlobType { kPublic, kPrivate };

// What to make of an ECDH secret. Empty members are not passed on; names end with a NUL.
struct KdfParameters {
  std::u16string_view function;  // "HASH", "HMAC" or "TLS_PRF".
  std::u16string_view hash;
  std::span<const std::uint8_t> hmac_key;
  std::span<const std::uint8_t> prepend;
  std::span<const std::uint8_t> append;
  std::span<const std::uint8_t> tls_label;
  std::span<const std::uint8_t> tls_seed;
};

void CloseCngAlgorithmHandle(NativeHandle handle) noexcept;
void DestroyCngKeyHandle(NativeHandle handle) noexcept;

// One key, to be imported or generated once. Algorithms go by CNG's names, such as "ECDSA_P256",
// and blobs have the layout of BCRYPT_ECCKEY_BLOB. A call with a `size` sets it to the number of
// bytes that it produces, and does nothing else when `out` is empty.
class EcKey {
 public:
  [[nodiscard]] int Import(const char16_t* algorithm, EcBlobType type,
                           std::span<const std::uint8_t> blob);
  [[nodiscard]] int Generate(const char16_t* algorithm, std::uint32_t bits);
  [[nodiscard]] int ExportPrivateBlob(std::span<std::uint8_t> out, std::size_t& size) const;

  // A signature is r and then s, big-endian, each as long as a coordinate. Sign needs exactly
  // that much room.
  [[nodiscard]] int Sign(std::span<const std::uint8_t> digest,
                         std::span<std::uint8_t> signature) const;
  [[nodiscard]] int Verify(std::span<const std::uint8_t> digest,
                           std::span<const std::uint8_t> signature) const;

  [[nodiscard]] int Derive(const EcKey& peer, const KdfParameters& kdf, std::span<std::uint8_t> out,
                           std::size_t& size) const;

 private:
  using Algorithm = UniqueHandle<CloseCngAlgorithmHandle>;
  using Key = UniqueHandle<DestroyCngKeyHandle>;

  [[nodiscard]] int OpenAlgorithm(const char16_t* name);

  Algorithm algorithm_;
  Key key_;
};

}  // namespace corvane::platform
