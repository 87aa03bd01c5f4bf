// The keys of tests/keys/data, as the SSH level uses them.

#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/wire_buffer.h"
#include "keys/cert_handler.h"
#include "keys/formats/ssh_public_key.h"
#include "platform/process.h"
#include "support/files.h"

namespace corvane::test {

inline std::string KeyFile(const std::string& name) {
  return ReadFile(FixturePath("keys/data/" + name));
}

// The blob in KEY.pub.
inline Str PublicBlob(const std::string& key) {
  Str type;
  Str blob;
  EXPECT_EQ(SshPublicKeyTextParse(KeyFile(key + ".pub"), type, blob), kOk);
  return blob;
}

enum class WithCertificate { kNo, kYes };

// Selects the key in KEY.pem.
inline void LoadKey(CertHandler& handler, const std::string& key,
                    WithCertificate certificate = WithCertificate::kNo) {
  platform::SocketStaticInit(nullptr);  // It loads the certificate functions.
  std::string text = KeyFile(key + ".pem");
  if (certificate == WithCertificate::kYes) text += KeyFile("certs/" + key + ".crt");
  handler.set_own_dsa(OwnDsa::kOn);
  handler.set_store_type(CertStoreType::kPemKeyBytes);
  EXPECT_EQ(handler.SetStore(text), kOk);
  EXPECT_EQ(handler.SelectSubject("*"), kOk) << key << ": " << handler.error_text().view();
}

// The arguments as SSH strings, one after the other.
template <typename... Texts>
Str Strings(const Texts&... texts) {
  WireBuffer fields;
  (WireBufWriteString(fields, texts), ...);
  return fields;
}

}  // namespace corvane::test
