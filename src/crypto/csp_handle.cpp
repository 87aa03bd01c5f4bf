/*
 * Opens a CryptoAPI provider context, with or without a key container, and keeps it together with
 * one imported key. Acquire, AcquireEphemeral and DeleteContainer start with SetProvider, which
 * drops the earlier state and sets the name and type that the later calls use. ImportKey works in
 * the context now held, so one must be opened first.
 */
#include "crypto/csp_handle.h"

#include <cstdint>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/text.h"

namespace corvane {
namespace {

using platform::CryptoProvider;
using platform::KeySet;
using platform::ProviderType;

constexpr std::uint8_t kPlainTextKeyBlob = 8;
constexpr std::uint8_t kBlobVersion = 2;

ProviderType TypeForName(std::string_view name) {
  // The search is case-sensitive, and "AES" wins over "DSS" when a name holds both.
  if (name.find("AES") != name.npos) return ProviderType::kRsaAes;
  if (name.find("DSS") != name.npos) return ProviderType::kDss;
  return ProviderType::kRsaFull;
}

CryptoProvider Open(const platform::KeyContainer& container, MissingContainer if_missing) {
  CryptoProvider provider = CryptoProvider::OpenContainer(container);
  if (provider || if_missing == MissingContainer::kFail) return provider;
  // Creates only when the container does not exist. After any other error the empty provider is
  // returned.
  if (platform::LastSystemError() != platform::kNoSuchContainer) return provider;
  return CryptoProvider::CreateContainer(container);
}

// Runs `attempt` for the given key set, and for the machine's when the user's fails.
template <typename Attempt>
int TryKeySets(KeySet first, Attempt attempt) {
  // The machine's set is a fallback for the user's, not the reverse. With kCreate, creation among
  // the user's containers is tried before the machine's are looked at.
  const bool done = attempt(first) || (first == KeySet::kUser && attempt(KeySet::kMachine));
  return done ? kOk : kNoProviderContext;
}

}  // namespace

void CspHandle::SetProvider(std::string_view spec) {
  Release();
  const std::size_t colon = spec.find(':');
  // Without a colon this takes the whole spec. ":24" gives an empty name and type 24.
  provider_name_ = spec.substr(0, colon);
  provider_type_ = colon == spec.npos ? TypeForName(spec)
                                      : static_cast<ProviderType>(ParseInt(spec.substr(colon + 1)));
}

int CspHandle::Acquire(std::string_view spec, const char* container, KeySet key_set,
                       MissingContainer if_missing) {
  SetProvider(spec);
  return TryKeySets(key_set, [&](KeySet tried) {
    // Set before each attempt, so after a success it names the set that worked.
    key_set_ = tried;
    provider_ = Open(Container(container, tried), if_missing);
    return static_cast<bool>(provider_);
  });
}

int CspHandle::AcquireEphemeral(std::string_view spec) {
  SetProvider(spec);
  provider_ = CryptoProvider::OpenEphemeral(provider_type_, provider_name_.c_str());
  return provider_ ? kOk : kNoProviderContext;
}

int CspHandle::DeleteContainer(std::string_view spec, const char* container, KeySet key_set) {
  SetProvider(spec);
  return TryKeySets(key_set, [&](KeySet tried) {
    return CryptoProvider::DeleteContainer(Container(container, tried));
  });
}

bool CspHandle::ImportKey(ByteView blob, platform::KeyExport key_export) {
  key_ = provider_.ImportKey(blob, key_export);
  return static_cast<bool>(key_);
}

void CspHandle::Release() {
  // The key belongs to the context, so it is closed first.
  key_.Close();
  provider_.Close();
  provider_name_.Clear();
}

platform::KeyContainer CspHandle::Container(const char* name, KeySet key_set) const {
  return {name, provider_name_.c_str(), provider_type_, key_set};
}

Str PlainTextKeyBlob(platform::SessionCipher cipher, ByteView key) {
  ByteBuf blob;
  blob.AppendByte(kPlainTextKeyBlob);
  blob.AppendByte(kBlobVersion);
  // These two bytes are the header's reserved field. With the cipher the header has 8 bytes, and
  // the length adds 4, so a 16-byte key makes a blob of 28.
  WriteInt(blob, 0, sizeof(std::uint16_t));
  WriteInt(blob, static_cast<std::uint32_t>(cipher), sizeof(std::uint32_t));
  WriteInt(blob, key.size(), sizeof(std::uint32_t));
  blob.AppendBytes(key);
  return blob;
}

}  // namespace corvane
