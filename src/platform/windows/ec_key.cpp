#include "platform/ec_key.h"

#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include <vector>

#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

struct BcryptApi {
  BcryptApi() {
    SystemLibrary library(L"bcrypt.dll");
    library.Bind(open_algorithm, "BCryptOpenAlgorithmProvider");
    library.Bind(close_algorithm, "BCryptCloseAlgorithmProvider");
    library.Bind(import_key_pair, "BCryptImportKeyPair");
    library.Bind(generate_key_pair, "BCryptGenerateKeyPair");
    library.Bind(finalize_key_pair, "BCryptFinalizeKeyPair");
    library.Bind(export_key, "BCryptExportKey");
    library.Bind(destroy_key, "BCryptDestroyKey");
    library.Bind(sign_hash, "BCryptSignHash");
    library.Bind(verify_signature, "BCryptVerifySignature");
    library.Bind(secret_agreement, "BCryptSecretAgreement");
    library.Bind(derive_key, "BCryptDeriveKey");
    library.Bind(destroy_secret, "BCryptDestroySecret");
    library.KeepLoaded();
  }

  decltype(&BCryptOpenAlgorithmProvider) open_algorithm;
  decltype(&BCryptCloseAlgorithmProvider) close_algorithm;
  decltype(&BCryptImportKeyPair) import_key_pair;
  decltype(&BCryptGenerateKeyPair) generate_key_pair;
  decltype(&BCryptFinalizeKeyPair) finalize_key_pair;
  decltype(&BCryptExportKey) export_key;
  decltype(&BCryptDestroyKey) destroy_key;
  decltype(&BCryptSignHash) sign_hash;
  decltype(&BCryptVerifySignature) verify_signature;
  decltype(&BCryptSecretAgreement) secret_agreement;
  decltype(&BCryptDeriveKey) derive_key;
  decltype(&BCryptDestroySecret) destroy_secret;
};

// The first thread to come binds the functions, while any other waits.
const BcryptApi& Bcrypt() {
  static const BcryptApi api;
  return api;
}

template <typename Function, typename... Arguments>
int Call(Function* entry, Arguments... arguments) {
  return entry != nullptr ? static_cast<int>(entry(arguments...)) : kCngMissing;
}

void DestroySecretHandle(NativeHandle handle) noexcept {
  Call(Bcrypt().destroy_secret, reinterpret_cast<BCRYPT_SECRET_HANDLE>(handle));
}

const wchar_t* Wide(const char16_t* name) { return reinterpret_cast<const wchar_t*>(name); }

ULONG SizeOf(std::span<const std::uint8_t> bytes) { return static_cast<ULONG>(bytes.size()); }

// CNG declares its inputs without const, and takes no buffer as a question for the size.
UCHAR* DataOf(std::span<const std::uint8_t> bytes) {
  return bytes.empty() ? nullptr : const_cast<UCHAR*>(bytes.data());
}

// Calls a function whose last arguments are a buffer, its size, the size needed, and flags.
template <typename Function, typename... Arguments>
int Produce(std::span<std::uint8_t> out, std::size_t& size, Function* entry,
            Arguments... arguments) {
  ULONG needed = 0;
  const int status = Call(entry, arguments..., DataOf(out), SizeOf(out), &needed, 0);
  size = needed;
  return status;
}

std::vector<BCryptBuffer> BuffersOf(const KdfParameters& kdf) {
  std::vector<BCryptBuffer> buffers;
  const auto add = [&buffers](ULONG type, std::span<const std::uint8_t> bytes) {
    if (!bytes.empty()) buffers.push_back({SizeOf(bytes), type, DataOf(bytes)});
  };
  if (!kdf.hash.empty()) {
    add(KDF_HASH_ALGORITHM, {reinterpret_cast<const std::uint8_t*>(kdf.hash.data()),
                             (kdf.hash.size() + 1) * sizeof(char16_t)});
  }
  add(KDF_HMAC_KEY, kdf.hmac_key);
  add(KDF_SECRET_PREPEND, kdf.prepend);
  add(KDF_SECRET_APPEND, kdf.append);
  add(KDF_TLS_PRF_LABEL, kdf.tls_label);
  add(KDF_TLS_PRF_SEED, kdf.tls_seed);
  return buffers;
}

}  // namespace

void CloseCngAlgorithmHandle(NativeHandle handle) noexcept {
  Call(Bcrypt().close_algorithm, reinterpret_cast<BCRYPT_ALG_HANDLE>(handle), 0);
}

void DestroyCngKeyHandle(NativeHandle handle) noexcept {
  Call(Bcrypt().destroy_key, reinterpret_cast<BCRYPT_KEY_HANDLE>(handle));
}

int EcKey::OpenAlgorithm(const char16_t* name) {
  BCRYPT_ALG_HANDLE algorithm = nullptr;
  const int status = Call(Bcrypt().open_algorithm, &algorithm, Wide(name), nullptr, 0);
  if (status == 0) algorithm_ = Algorithm(algorithm);
  return status;
}

int EcKey::Import(const char16_t* algorithm, EcBlobType type, std::span<const std::uint8_t> blob) {
  if (const int status = OpenAlgorithm(algorithm)) return status;
  const wchar_t* const blob_type =
      type == EcBlobType::kPrivate ? BCRYPT_ECCPRIVATE_BLOB : BCRYPT_ECCPUBLIC_BLOB;
  BCRYPT_KEY_HANDLE key = nullptr;
  const int status = Call(Bcrypt().import_key_pair, algorithm_.as<BCRYPT_ALG_HANDLE>(), nullptr,
                          blob_type, &key, DataOf(blob), SizeOf(blob), 0);
  if (status == 0) key_ = Key(key);
  return status;
}

int EcKey::Generate(const char16_t* algorithm, std::uint32_t bits) {
  if (const int status = OpenAlgorithm(algorithm)) return status;
  BCRYPT_KEY_HANDLE key = nullptr;
  const int status =
      Call(Bcrypt().generate_key_pair, algorithm_.as<BCRYPT_ALG_HANDLE>(), &key, bits, 0);
  if (status != 0) return status;
  key_ = Key(key);
  return Call(Bcrypt().finalize_key_pair, key, 0);
}

int EcKey::ExportPrivateBlob(std::span<std::uint8_t> out, std::size_t& size) const {
  return Produce(out, size, Bcrypt().export_key, key_.as<BCRYPT_KEY_HANDLE>(), nullptr,
                 BCRYPT_ECCPRIVATE_BLOB);
}

int EcKey::Sign(std::span<const std::uint8_t> digest, std::span<std::uint8_t> signature) const {
  std::size_t size = 0;
  return Produce(signature, size, Bcrypt().sign_hash, key_.as<BCRYPT_KEY_HANDLE>(), nullptr,
                 DataOf(digest), SizeOf(digest));
}

int EcKey::Verify(std::span<const std::uint8_t> digest,
                  std::span<const std::uint8_t> signature) const {
  return Call(Bcrypt().verify_signature, key_.as<BCRYPT_KEY_HANDLE>(), nullptr, DataOf(digest),
              SizeOf(digest), DataOf(signature), SizeOf(signature), 0);
}

int EcKey::Derive(const EcKey& peer, const KdfParameters& kdf, std::span<std::uint8_t> out,
                  std::size_t& size) const {
  BCRYPT_SECRET_HANDLE secret = nullptr;
  const int status = Call(Bcrypt().secret_agreement, key_.as<BCRYPT_KEY_HANDLE>(),
                          peer.key_.as<BCRYPT_KEY_HANDLE>(), &secret, 0);
  if (status != 0) return status;
  const UniqueHandle<DestroySecretHandle> owner(secret);

  std::vector<BCryptBuffer> buffers = BuffersOf(kdf);
  BCryptBufferDesc list = {BCRYPTBUFFER_VERSION, static_cast<ULONG>(buffers.size()),
                           buffers.data()};
  return Produce(out, size, Bcrypt().derive_key, secret, Wide(kdf.function.data()), &list);
}

}  // namespace corvane::platform
