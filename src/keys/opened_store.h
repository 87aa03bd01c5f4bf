#pragma once

#include <optional>
#include <string_view>

#include "crypto/key_parts.h"
#include "platform/certificate.h"
#include "platform/crypto_provider.h"

namespace corvane {

// Who signs with a DSA key that CryptoAPI refuses: the project's own code, or nobody.
enum class OwnDsa { kOff, kOn };

struct StoreOptions {
  std::string_view password;
  OwnDsa own_dsa = OwnDsa::kOff;
  platform::StoreAccess access = platform::StoreAccess::kReadOnly;
};

// What a store, a key file or a public key has become. None of it is kept on the disk.
struct OpenedStore {
  // Holds the private key of a key file, for the certificates that it is attached to.
  platform::CryptoProvider key_provider;
  platform::KeySpec key_spec = platform::KeySpec::kKeyExchange;
  // None when there is only an own key.
  platform::CertStore certificates;
  // It was made from one key or certificate, so there is nothing to choose from.
  bool has_single_entry = false;
  // Its certificate was made up to carry a bare key, and is what is selected from it.
  bool is_carrier = false;

  // The own key: one that CryptoAPI cannot hold.
  std::optional<DsaKeyParts> own_dsa_key;
  std::optional<EcKeyParts> own_ec_key;
};

}  // namespace corvane
