#include "platform/crypto_provider.h"

#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <initializer_list>

#include "platform/windows/system_library.h"

namespace corvane::platform {
namespace {

const char* NameOrDefault(const char* name) {
  return name != nullptr && *name != '\0' ? name : nullptr;
}

bool AcquireContext(const KeyContainer& container, DWORD flags, HCRYPTPROV& context) {
  if (container.key_set == KeySet::kMachine) flags |= CRYPT_MACHINE_KEYSET;
  return CryptAcquireContextA(&context, NameOrDefault(container.name),
                              NameOrDefault(container.provider), static_cast<DWORD>(container.type),
                              flags);
}

CryptoProvider Open(const KeyContainer& container, DWORD flags) {
  HCRYPTPROV context = 0;
  return CryptoProvider::Adopt(AcquireContext(container, flags, context) ? context : 0);
}

DWORD SizeOf(std::span<const std::uint8_t> bytes) { return static_cast<DWORD>(bytes.size()); }

// No buffer asks for the size.
BYTE* BufferOrNull(std::span<std::uint8_t> out) { return out.empty() ? nullptr : out.data(); }

// Wine saves an imported RSA key pair even when its context has no container, in a place that
// nothing reads.
void DeleteStrayKeyPairs() {
  for (const char* pair : {"KeyExchangeKeyPair", "SignatureKeyPair"}) {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, R"(Software\Wine\Crypto\RSA)", pair);
  }
}

}  // namespace

void ReleaseProviderHandle(NativeHandle handle) noexcept { CryptReleaseContext(handle, 0); }
void DestroyKeyHandle(NativeHandle handle) noexcept { CryptDestroyKey(handle); }
void DestroyHashHandle(NativeHandle handle) noexcept { CryptDestroyHash(handle); }

std::optional<std::size_t> CryptoKey::ExportPrivateBlob(PrivateBlobVersion version,
                                                        std::span<std::uint8_t> blob) const {
  const DWORD flags = version == PrivateBlobVersion::kVersion3 ? CRYPT_BLOB_VER3 : 0;
  DWORD size = SizeOf(blob);
  if (!CryptExportKey(handle_.get(), 0, PRIVATEKEYBLOB, flags, BufferOrNull(blob), &size)) {
    return std::nullopt;
  }
  return size;
}

bool CryptoKey::SetMode(SessionMode mode) {
  const auto value = static_cast<DWORD>(mode);
  return CryptSetKeyParam(handle_.get(), KP_MODE, reinterpret_cast<const BYTE*>(&value), 0);
}

bool CryptoKey::SetIv(std::span<const std::uint8_t> iv) {
  return CryptSetKeyParam(handle_.get(), KP_IV, iv.data(), 0);
}

std::optional<std::size_t> CryptoKey::BlockSize() const {
  DWORD bits = 0;
  DWORD size = sizeof bits;
  if (!CryptGetKeyParam(handle_.get(), KP_BLOCKLEN, reinterpret_cast<BYTE*>(&bits), &size, 0)) {
    return std::nullopt;
  }
  return bits / 8;
}

bool CryptoKey::Encrypt(std::span<std::uint8_t> blocks) {
  DWORD size = SizeOf(blocks);
  return blocks.empty() || CryptEncrypt(handle_.get(), 0, FALSE, 0, blocks.data(), &size, size);
}

bool CryptoKey::Decrypt(std::span<std::uint8_t> blocks) {
  DWORD size = SizeOf(blocks);
  return blocks.empty() || CryptDecrypt(handle_.get(), 0, FALSE, 0, blocks.data(), &size);
}

bool CryptoHash::Update(std::span<const std::uint8_t> bytes) {
  return CryptHashData(handle_.get(), bytes.data(), SizeOf(bytes), 0);
}

std::optional<std::size_t> CryptoHash::Sign(KeySpec key, std::span<std::uint8_t> signature) {
  DWORD size = SizeOf(signature);
  if (!CryptSignHashA(handle_.get(), static_cast<DWORD>(key), nullptr, 0, BufferOrNull(signature),
                      &size)) {
    return std::nullopt;
  }
  return size;
}

bool CryptoHash::Verify(const CryptoKey& key, std::span<const std::uint8_t> signature) {
  return CryptVerifySignatureA(handle_.get(), signature.data(), SizeOf(signature),
                               key.native_handle(), nullptr, 0);
}

CryptoProvider CryptoProvider::OpenEphemeral(ProviderType type, const char* provider) {
  return Open({.provider = provider, .type = type}, CRYPT_VERIFYCONTEXT);
}

CryptoProvider CryptoProvider::OpenContainer(const KeyContainer& container) {
  return Open(container, 0);
}

CryptoProvider CryptoProvider::CreateContainer(const KeyContainer& container) {
  return Open(container, CRYPT_NEWKEYSET);
}

bool CryptoProvider::DeleteContainer(const KeyContainer& container) {
  HCRYPTPROV no_context = 0;
  return AcquireContext(container, CRYPT_DELETEKEYSET, no_context);
}

CryptoProvider CryptoProvider::Share(NativeHandle handle) {
  return Adopt(CryptContextAddRef(handle, nullptr, 0) ? handle : 0);
}

CryptoKey CryptoProvider::ImportKey(std::span<const std::uint8_t> blob,
                                    KeyExport key_export) const {
  const DWORD flags = key_export == KeyExport::kAllowed ? CRYPT_EXPORTABLE : 0;
  HCRYPTKEY key = 0;
  if (!CryptImportKey(handle_.get(), blob.data(), SizeOf(blob), 0, flags, &key)) return {};
  if (blob.front() == PRIVATEKEYBLOB && RunsUnderWine()) DeleteStrayKeyPairs();
  return CryptoKey(key);
}

CryptoKey CryptoProvider::GenerateKeyPair(KeySpec key) const {
  HCRYPTKEY pair = 0;
  return CryptoKey(CryptGenKey(handle_.get(), static_cast<ALG_ID>(key), 0, &pair) ? pair : 0);
}

CryptoKey CryptoProvider::GetKeyPair(KeySpec key) const {
  HCRYPTKEY pair = 0;
  return CryptoKey(CryptGetUserKey(handle_.get(), static_cast<DWORD>(key), &pair) ? pair : 0);
}

CryptoHash CryptoProvider::CreateSha1Hash() const {
  HCRYPTHASH hash = 0;
  return CryptoHash(CryptCreateHash(handle_.get(), CALG_SHA1, 0, 0, &hash) ? hash : 0);
}

}  // namespace corvane::platform
