// What the users of CryptoAPI share.

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/str.h"
#include "platform/crypto_provider.h"

namespace corvane {

enum class MissingContainer { kFail, kCreate };

// A provider context and one key in it. After a failure LastSystemError tells why.
class CspHandle {
 public:
  CspHandle() = default;
  CspHandle(const CspHandle&) = delete;
  CspHandle& operator=(const CspHandle&) = delete;

  const platform::CryptoProvider& provider() const { return provider_; }
  const platform::CryptoKey& key() const { return key_; }
  const Str& provider_name() const { return provider_name_; }
  platform::ProviderType provider_type() const { return provider_type_; }
  // Where the last Acquire found or made its container.
  platform::KeySet key_set() const { return key_set_; }

  // Releases what is held and chooses a provider. `spec` is its name, or "name:type" with a
  // decimal type; without a type, a name that holds "AES" or "DSS" gives that type, and any other
  // RSA. An empty name is the type's default provider.
  void SetProvider(std::string_view spec);

  // SetProvider, and then opens the named container. What fails among the user's containers is
  // tried again among the machine's. Fails with kNoProviderContext.
  [[nodiscard]] int Acquire(std::string_view spec, const char* container, platform::KeySet key_set,
                            MissingContainer if_missing);

  // SetProvider, and then opens a context without a container. Fails with kNoProviderContext.
  [[nodiscard]] int AcquireEphemeral(std::string_view spec);

  // SetProvider, and then deletes the named container, searching for it as Acquire does. Fails
  // with kNoProviderContext.
  [[nodiscard]] int DeleteContainer(std::string_view spec, const char* container,
                                    platform::KeySet key_set);

  // Replaces the key; there is none after a failure.
  [[nodiscard]] bool ImportKey(ByteView blob,
                               platform::KeyExport key_export = platform::KeyExport::kForbidden);

  // Drops the key, the context and the provider's name.
  void Release();

 private:
  platform::KeyContainer Container(const char* name, platform::KeySet key_set) const;

  platform::CryptoProvider provider_;
  platform::CryptoKey key_;
  Str provider_name_;
  platform::ProviderType provider_type_ = platform::ProviderType::kRsaFull;
  platform::KeySet key_set_ = platform::KeySet::kUser;
};

// The PLAINTEXTKEYBLOB by which a session key is imported.
Str PlainTextKeyBlob(platform::SessionCipher cipher, ByteView key);

}  // namespace corvane
