// What the tests of CertHandler share.

#pragma once

#include <gmock/gmock.h>

#include <string>
#include <string_view>

#include "keys/cert_handler.h"
#include "keys/formats/ssh_public_key.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/printers.h"

namespace corvane::test {

inline std::string KeyPath(const std::string& name) { return FixturePath("keys/data/" + name); }
inline std::string KeyData(const std::string& name) { return ReadFile(KeyPath(name)); }

inline std::string Text(std::string_view text) { return std::string(text); }

// The blob in the line that ssh-keygen wrote for a key.
inline Str OpenSshBlob(const std::string& key) {
  // The key type is parsed too but dropped. EXPECT is used because ASSERT can't stand in a
  // function that returns a value, so a failed parse is recorded and the test goes on.
  Str type;
  Str blob;
  EXPECT_EQ(SshPublicKeyTextParse(KeyData(key + ".pub"), type, blob), kOk);
  return blob;
}

inline Str SshBlob(CertHandler& handler) {
  WireBuffer blob;
  EXPECT_EQ(handler.WriteSshPublicKeyBlob(blob), kOk);
  return blob;
}

// Sets the properties in the order that a host does.
inline int Load(CertHandler& handler, CertStoreType type, ByteView source,
                std::string_view password = "secret", std::string_view subject = "*") {
  // The old selection goes first, so that one handler can serve many loads. Type and password come
  // before SetStore, which opens the source with them. If that fails, its code is returned and no
  // subject is selected.
  handler.ResetSelection();
  handler.set_own_dsa(OwnDsa::kOn);
  handler.set_store_type(type);
  handler.set_store_password(password);
  RETURN_IF_ERROR(handler.SetStore(source));
  return handler.SelectSubject(subject);
}

// Whether the certificate's private key makes a signature that the named RSA key accepts.
inline bool SignsAs(const CertHandler& handler, const std::string& key) {
  const auto own = handler.certificate().AcquirePrivateKey();
  if (!own) return false;
  const ByteView message = "message";
  platform::CryptoHash signing = own->provider.CreateSha1Hash();
  Str signature;
  if (!signing.Update(message)) return false;
  // The first Sign gets an empty buffer and tells the size; the second fills the buffer. A failed
  // first call counts as size 0.
  signature.Resize(signing.Sign(own->spec, {}).value_or(0));
  if (!signing.Sign(own->spec, signature.mutable_bytes())) return false;

  // The check uses a provider of its own and the public key from the data directory, so the
  // handler's key doesn't vouch for itself.
  const auto provider = platform::CryptoProvider::OpenEphemeral(platform::ProviderType::kRsaFull);
  const platform::CryptoKey public_key =
      provider.ImportKey(ByteView(KeyData(key + ".public.blob")));
  platform::CryptoHash checking = provider.CreateSha1Hash();
  return checking.Update(message) && checking.Verify(public_key, signature.bytes());
}

class CertTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { platform::SocketStaticInit(nullptr); }
  static void TearDownTestSuite() { platform::SocketStaticCleanup(); }

  std::string ErrorText() const { return Text(handler_.error_text()); }

  // GoogleTest builds a new fixture for each test, so no selection or setting carries over.
  CertHandler handler_;
};

}  // namespace corvane::test
