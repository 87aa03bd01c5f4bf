// Every kind of key that a user may have, proved by a logon to OpenSSH.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/host.h"
#include "e2e/scene.h"
#include "keys/formats/pem.h"
#include "support/files.h"
#include "support/hostile/mischief.h"
#include "support/hostile/wire.h"

#ifdef _WIN32
#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>
#endif

namespace corvane::test {
namespace {

using testing::Contains;
using testing::StartsWith;

std::string KeyPath(const std::string& name) { return FixturePath("keys/data/" + name); }

// A server that takes these keys and no others.
Peer ServerFor(std::initializer_list<std::string> keys) {
  // Gathers the names for the config and the lines for authorized_keys in one pass. The .pub files
  // are joined with nothing between them, so each has to end its own line.
  std::string names;
  std::string lines;
  for (const std::string& key : keys) {
    names += " " + key;
    lines += ReadFile(KeyPath(key + ".pub"));
  }
  Peer server = StartPeer("openssh", {{"config", "# For" + names}});
  WriteFile(server["authorized_keys"], lines);
  return server;
}

Peer ServerForAllKeys() { return ServerFor({"rsa", "rsa2056", "dsa", "p256", "p384", "p521"}); }

// An object that has no password to fall back on.
class Client : public Host {
 public:
  // PointAt sets the server's password, so it has to come before the line that clears it. The
  // other way round, a logon could succeed by password and prove nothing about the key.
  explicit Client(const Peer& server) {
    PointAt(server);
    Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
    Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1");  // The quickest.
  }

  // Sets the type and password first, so that they are in place when the store is set; their own
  // codes are dropped. A store that fails returns its code at once and the subject stays as it
  // was. Otherwise the result is the subject's code, so CORVANESSH_OK means that both were
  // accepted.
  int LoadKey(int store_type, const std::string& store, const std::string& password = "secret",
              const std::string& subject = "*") {
    Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, store_type);
    Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD, password);
    if (const int code = Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, store)) return code;
    return Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, subject);
  }

  int LoadKeyFile(const std::string& name, const std::string& password = "secret") {
    return LoadKey(CORVANESSH_STORE_PEM_KEY_FILE, KeyPath(name), password);
  }
};

struct KeyFile {
  std::string name;
  int file_type;  // The type for its bytes is the next.
};

// GoogleTest finds this by argument-dependent lookup and shows the file's name for a case; without
// it the bytes of the struct would be printed.
void PrintTo(const KeyFile& file, std::ostream* out) { *out << file.name; }

// Lists the files by crossing keys with formats: the first add gives 3 keys times 6 formats, so 18
// rows. With the .pfx there are 33 rows on Windows and 37 elsewhere, and KeyFormat logs on twice
// for each.
std::vector<KeyFile> AllKeyFiles() {
  std::vector<KeyFile> files = {{"certs/rsa.pfx", CORVANESSH_STORE_PFX_FILE}};
  const auto add = [&](std::initializer_list<std::string> keys,
                       std::initializer_list<std::string> formats, int file_type) {
    for (const std::string& key : keys) {
      for (const std::string& format : formats) files.push_back({key + format, file_type});
    }
  };
  add({"rsa", "dsa", "p256"},
      {".pem", ".des3.pem", ".des3-cfb.pem", ".aes128.pem", ".pkcs8.pem", ".pkcs8-des3.pem"},
      CORVANESSH_STORE_PEM_KEY_FILE);
  add({"rsa", "dsa"}, {".ssh2", ".des3.ssh2"}, CORVANESSH_STORE_PEM_KEY_FILE);
  add({"rsa", "dsa"}, {".ppk", ".aes256.ppk"}, CORVANESSH_STORE_PPK_FILE);
  add({"rsa", "rsa2056", "dsa"}, {".xml"}, CORVANESSH_STORE_XML_KEY_FILE);
  // Here the .ppk goes in under the PEM type, not the PPK type as above. That type has to
  // recognise the format by its content, since the bytes round has no file name to go by.
  add({"rsa2056"}, {".pem", ".ssh2", ".ppk"}, CORVANESSH_STORE_PEM_KEY_FILE);
#ifndef _WIN32  // Wine cannot sign on these curves.
  add({"p384", "p521"}, {".pem", ".pkcs8-des3.pem"}, CORVANESSH_STORE_PEM_KEY_FILE);
#endif
  return files;
}

class KeyFormat : public testing::TestWithParam<KeyFile> {};

TEST_P(KeyFormat, LogsOnAsAFileAndAsBytes) {
  const auto& [name, file_type] = GetParam();
  const std::string path = KeyPath(name);
  // The first round passes the path, the second the file's content under the next type number.
  // Only the first element spells out std::pair, because the element type is deduced from it and
  // the braces of the second convert to it.
  for (const auto& [type, store] : {std::pair(file_type, path), {file_type + 1, ReadFile(path)}}) {
    Client client(ServerForAllKeys());
    ASSERT_TRUE(client.Succeeds(client.LoadKey(type, store))) << "type " << type;
    EXPECT_TRUE(client.Succeeds(client.LogOn())) << "type " << type;
  }
}

INSTANTIATE_TEST_SUITE_P(All, KeyFormat, testing::ValuesIn(AllKeyFiles()));

TEST(ClientKey, AFileMayHoldTheCertificateToo) {
  for (const std::string key : {"rsa", "dsa", "p256"}) {
    // The certificate comes first, so a loader that stopped at the first PEM block would have no
    // private key to sign with.
    const std::string text =
        ReadFile(KeyPath("certs/" + key + ".crt")) + ReadFile(KeyPath(key + ".pem"));
    Client client(ServerForAllKeys());
    ASSERT_TRUE(client.Succeeds(client.LoadKey(CORVANESSH_STORE_PEM_KEY_BYTES, text))) << key;
    EXPECT_TRUE(client.Succeeds(client.LogOn())) << key;
  }
}

TEST(ClientKey, AnEncodedCertificateGetsItsKeyFromTheStore) {
  const struct {
    int type;
    std::string store;
    std::string certificate;
  } cases[] = {
      {CORVANESSH_STORE_PFX_FILE, "certs/rsa.pfx", "certs/rsa.crt"},
      {CORVANESSH_STORE_PEM_KEY_FILE, "rsa.pem", "certs/rsa.crt"},
      {CORVANESSH_STORE_PEM_KEY_FILE, "dsa.pem", "certs/dsa.crt"},
      {CORVANESSH_STORE_PEM_KEY_FILE, "p256.pem", "certs/p256.crt"},
  };
  const Peer server = ServerForAllKeys();
  for (const auto& [type, store, certificate] : cases) {
    SCOPED_TRACE(store);
    Client client(server);
    // LoadKey is not used, because it would also set a subject. Here the encoded certificate has
    // to pick the key, so it is set last, when the store is already there.
    client.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, type);
    client.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_PASSWORD, "secret");
    client.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, KeyPath(store));
    ASSERT_TRUE(client.Succeeds(
        client.Set(CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED, ReadFile(KeyPath(certificate)))));
    EXPECT_TRUE(client.Succeeds(client.LogOn()));
  }
}

// No real server takes the x509v3-sign- names, so a scripted one shows what is offered: it echoes
// the name and the blob, and lets in whoever has signed.
TEST(ClientKey, ACertificateThatTheHostSetsIsOfferedInPlaceOfTheKeysOwn) {
  const std::string certificate = ReadFile(KeyPath("certs/rsa.crt"));
  const std::string der(PemDecodeBlock(kPemCertificate, certificate).view());
  const struct {
    std::string key_file;
    int code;
  } cases[] = {
      {"rsa.pem", CORVANESSH_OK},
      {"rsa2056.pem", CORVANESSH_ERROR_SIGNATURE_FAILED},  // The certificate has another key.
  };
  for (const auto& [key_file, code] : cases) {
    SCOPED_TRACE(key_file);
    // Shared between the test and the act inside the scene, so the test can read it after the
    // logon. The act copies the message and changes nothing in it.
    const auto offer = std::make_shared<std::string>();
    Scene scene({.mischief = At(SSH_MSG_USERAUTH_PK_OK,
                                [offer](HostileServer&, Utterance& next) { *offer = next.bytes; })},
                {"SSHPubKeyAuthSigAlgorithms=x509v3-sign-rsa,ssh-rsa"});
    Host& host = scene.host;
    host.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
    host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE_TYPE, CORVANESSH_STORE_PEM_KEY_FILE);
    ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_STORE, KeyPath(key_file))));
    ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "*")));
    ASSERT_TRUE(host.Succeeds(host.Set(CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED, certificate)));
    EXPECT_EQ(host.GetText(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT), "O=Corvane, CN=Alice Example");
    std::string encoded = host.GetText(CORVANESSH_PROPERTY_CLIENT_KEY_ENCODED);
    std::erase(encoded, '\r');
    EXPECT_EQ(encoded, certificate);

    EXPECT_EQ(host.LogOn(), code);
    // The fields are read in wire order: message number, algorithm name, key blob. Both rows get
    // here, so the certificate is offered even when the loaded key does not match it, and the
    // mismatch shows only in the code of the logon.
    FieldReader offered(*offer);
    EXPECT_EQ(offered.Byte(), SSH_MSG_USERAUTH_PK_OK);
    EXPECT_EQ(offered.Text(), "x509v3-sign-rsa");
    EXPECT_EQ(offered.Text(), der);
  }
}

// Loading has to succeed for these files, and the lack of a private key shows only at the logon.
// The two EC files end in a code and text of their own, the other five in a provider error whose
// text is compared only up to the number after "0x".
TEST(ClientKey, APublicKeyIsOfferedButCannotSign) {
  constexpr int kInProvider = CORVANESSH_ERROR_SIGNATURE_FAILED;
  constexpr const char* kNoProviderKey = "Could not acquire certificate private key: 0x";
  constexpr int kOwnKey = CORVANESSH_ERROR_EC_NO_PRIVATE_KEY;
  constexpr const char* kNoPrivatePart = "The client key has no private part";
  const struct {
    std::string name;
    int type;
    int code;
    std::string text;
  } files[] = {
      {"rsa.spki.pem", CORVANESSH_STORE_PUBLIC_KEY_FILE, kInProvider, kNoProviderKey},
      {"rsa.pub", CORVANESSH_STORE_SSH_PUBLIC_KEY_FILE, kInProvider, kNoProviderKey},
      {"dsa.ssh2.pub", CORVANESSH_STORE_SSH_PUBLIC_KEY_FILE, kInProvider, kNoProviderKey},
      {"certs/all.p7b", CORVANESSH_STORE_PKCS7_FILE, kInProvider, kNoProviderKey},
      {"rsa.public.xml", CORVANESSH_STORE_XML_KEY_FILE, kInProvider, kNoProviderKey},
      {"p256.ssh2.pub", CORVANESSH_STORE_SSH_PUBLIC_KEY_FILE, kOwnKey, kNoPrivatePart},
      {"p384.spki.pem", CORVANESSH_STORE_PUBLIC_KEY_FILE, kOwnKey, kNoPrivatePart},
  };
  for (const auto& [name, type, code, text] : files) {
    SCOPED_TRACE(name);
    Client client(ServerForAllKeys());
    ASSERT_TRUE(client.Succeeds(client.LoadKey(type, KeyPath(name))));
    EXPECT_EQ(client.LogOn(), code);
    EXPECT_THAT(client.error_text(), StartsWith(text));
  }
}

TEST(ClientKey, AFailedLoadLeavesNoKeyAndAUsableObject) {
  Client client(ServerForAllKeys());
  for (const std::string bad : {"rsa.aes128.pem", "dsa.aes256.ppk", "rsa.pub", "missing"}) {
    SCOPED_TRACE(bad);
    // A good key goes in first, so that the failed load has something to drop. The server takes
    // p256, so if that key outlived the failure, the logon below would succeed.
    ASSERT_TRUE(client.Succeeds(client.LoadKeyFile("p256.pem")));
    EXPECT_NE(client.LoadKeyFile(bad, "wrong"), CORVANESSH_OK);
    EXPECT_NE(client.error_text(), "");
    EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  }
  ASSERT_TRUE(client.Succeeds(client.LoadKeyFile("rsa.aes128.pem")));
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}

TEST(ClientKey, IsForgottenByResetSession) {
  const Peer server = ServerForAllKeys();
  for (const std::string name : {"rsa.pem", "dsa.pem", "p256.pem"}) {
    Client client(server);
    ASSERT_TRUE(client.Succeeds(client.LoadKeyFile(name)));
    client.Do(CORVANESSH_METHOD_RESET_SESSION);
    // PointAt also restores the password that Client had cleared, so the logon can succeed without
    // a key. Success alone would therefore not show that the key is gone; the status text does,
    // because it names the password as what let the user in.
    client.PointAt(server);
    EXPECT_TRUE(client.Succeeds(client.LogOn()));
    EXPECT_THAT(client.status_texts, Contains("Password authentication succeeded.")) << name;
  }
}

TEST(ClientKey, MayBeTakenAwayBetweenTheOfferAndTheSignature) {
  Client client(ServerForAllKeys());
  ASSERT_TRUE(client.Succeeds(client.LoadKeyFile("rsa.pem")));
  client.Apply("LogSSHPackets=true");
  client.On(CORVANESSH_EVENT_STATUS_TEXT, [&](Event& event) {
    // 60 is SSH_MSG_USERAUTH_PK_OK here, the server's consent to the offered key. Its status text,
    // which LogSSHPackets asks for, comes while LogOn is still running and before the signature is
    // made, so clearing the subject now takes the key away between the two steps.
    if (event.Text(0).find("Incoming packet type (60)") == std::string::npos) return;
    client.Set(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT, "");
  });
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_NO_CERTIFICATE_SELECTED);
}

#ifndef _WIN32  // Wine's provider takes no such key.
TEST(ClientKey, TheSystemsProviderSignsWithDsaOnRequest) {
  Client client(ServerForAllKeys());
  client.Apply("UsePlatformDSAProvider=true");
  ASSERT_TRUE(client.Succeeds(client.LoadKeyFile("dsa.pem")));
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}
#endif

#ifdef _WIN32
// A system store of the current user's, made for one test, with certs/rsa.crt in it and that
// certificate's key in a key container of its own, as a user would have them. Neither outlives the
// test. (Wine cannot acquire the key of a certificate whose key lies in the machine's key set, so
// the machine's stores are not tried.)
class ClientKeyInUserStore : public testing::Test {
 protected:
  // Works in three steps: the private key goes into a container called name_, the certificate into
  // a registry store of the same name, and a property of the stored certificate then points to the
  // container. A fatal failure on the way skips the test body, but TearDown still runs.
  void SetUp() override {
    ASSERT_TRUE(ImportKey(ReadFile(KeyPath("rsa.blob"))));
    const std::string der = PemToDer(ReadFile(KeyPath("certs/rsa.crt")));
    ASSERT_FALSE(der.empty());

    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_REGISTRY_A, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER, name_.c_str());
    ASSERT_NE(store, nullptr);
    const CERT_CONTEXT* added = nullptr;
    const bool stored = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, Bytes(der),
                                                         static_cast<DWORD>(der.size()),
                                                         CERT_STORE_ADD_NEW, &added);
    // The property needs a wide, writable string. Widening char by char is right because name_ is
    // ASCII: a fixed prefix and digits.
    std::wstring container(name_.begin(), name_.end());
    const CRYPT_KEY_PROV_INFO key = {.pwszContainerName = container.data(),
                                     .dwProvType = PROV_RSA_FULL,
                                     .dwKeySpec = AT_KEYEXCHANGE};
    // Linking is tried only when the certificate was added. The result is asserted last, so that
    // the context and the store are released either way.
    const bool linked =
        stored && CertSetCertificateContextProperty(added, CERT_KEY_PROV_INFO_PROP_ID, 0, &key);
    CertFreeCertificateContext(added);
    CertCloseStore(store, 0);
    ASSERT_TRUE(linked);
  }

  // That the container can be deleted shows that the library left it where it was.
  void TearDown() override {
    // Wine does not take CERT_STORE_DELETE_FLAG.
    const std::string store = R"(Software\Microsoft\SystemCertificates\)" + name_;
    EXPECT_EQ(RegDeleteTreeA(HKEY_CURRENT_USER, store.c_str()), ERROR_SUCCESS);
    HCRYPTPROV none = 0;
    // With CRYPT_DELETEKEYSET the call deletes the container and hands out no provider that would
    // have to be released.
    EXPECT_TRUE(
        CryptAcquireContextA(&none, name_.c_str(), nullptr, PROV_RSA_FULL, CRYPT_DELETEKEYSET));
  }

  // Creates the container and imports the key pair into it. CRYPT_NEWKEYSET fails if the name is
  // already in use, so a container left by an earlier test makes this return false.
  bool ImportKey(const std::string& blob) const {
    HCRYPTPROV provider = 0;
    if (!CryptAcquireContextA(&provider, name_.c_str(), nullptr, PROV_RSA_FULL, CRYPT_NEWKEYSET)) {
      return false;
    }
    HCRYPTKEY key = 0;
    const bool imported =
        CryptImportKey(provider, Bytes(blob), static_cast<DWORD>(blob.size()), 0, 0, &key);
    // This closes only the handle; the key pair stays in the container, where the certificate's
    // property finds it.
    if (imported) CryptDestroyKey(key);
    CryptReleaseContext(provider, 0);
    return imported;
  }

  // Calls the decoder twice: with no buffer it reports the size needed, then it fills a buffer of
  // that size. An empty result means failure, which SetUp checks for.
  static std::string PemToDer(const std::string& pem) {
    const auto decode = [&](BYTE* der, DWORD& size) {
      return CryptStringToBinaryA(pem.data(), static_cast<DWORD>(pem.size()),
                                  CRYPT_STRING_BASE64HEADER, der, &size, nullptr, nullptr);
    };
    DWORD size = 0;
    if (!decode(nullptr, size)) return {};
    std::string der(size, '\0');
    if (!decode(reinterpret_cast<BYTE*>(der.data()), size)) return {};
    der.resize(size);
    return der;
  }

  static const BYTE* Bytes(const std::string& bytes) {
    return reinterpret_cast<const BYTE*>(bytes.data());
  }

  // Names both the store and the container. The process id keeps test processes that run side by
  // side apart; tests within one process share the name, so TearDown has to remove both.
  const std::string name_ = "CorvaneE2e" + std::to_string(GetCurrentProcessId());
};

TEST_F(ClientKeyInUserStore, SignsTheLogOnWhereItIs) {
  Client client(ServerFor({"rsa"}));
  ASSERT_TRUE(client.Succeeds(client.LoadKey(CORVANESSH_STORE_USER, name_, "", "Alice Example")));
  EXPECT_EQ(client.GetText(CORVANESSH_PROPERTY_CLIENT_KEY_SUBJECT), "O=Corvane, CN=Alice Example");
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}
#endif

TEST(ClientKey, ASignedCertificateIsShownInPlaceOfTheKey) {
  const Peer server = StartPeer("openssh");
  // With cert-authority the server accepts user certificates that this CA has signed. No plain key
  // is listed, so the first logon below has to fail and the second can succeed only by the
  // certificate.
  WriteFile(server["authorized_keys"], "cert-authority " + ReadFile(server["ca.pub"]));
  Client client(server);
  ASSERT_TRUE(client.Succeeds(
      client.LoadKey(CORVANESSH_STORE_PEM_KEY_FILE, FixturePath("support/keys/rsa2000"))));
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);

  client.Apply("SignedSSHCert=" + ReadFile(FixturePath("e2e/data/user-rsa2000-cert.pub")));
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}

TEST(ClientKey, ObjectsKeepTheirOwnKeys) {
  Client first(ServerFor({"rsa"}));
  Client second(ServerFor({"rsa2056"}));
  ASSERT_TRUE(first.Succeeds(first.LoadKey(CORVANESSH_STORE_PFX_FILE, KeyPath("certs/rsa.pfx"))));
  ASSERT_TRUE(second.Succeeds(second.LoadKeyFile("rsa2056.pem")));
  // The third object holds the first one's key but logs on to a server that takes only the second
  // one's, so it could get in if objects shared their keys. Destroying it, and then the first,
  // before the next logon shows that neither takes another object's key along.
  Client third(ServerFor({"rsa2056"}));
  ASSERT_TRUE(third.Succeeds(third.LoadKeyFile("rsa.pem")));

  EXPECT_EQ(third.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  third.Destroy();
  EXPECT_TRUE(first.Succeeds(first.LogOn()));
  first.Destroy();
  EXPECT_TRUE(second.Succeeds(second.LogOn()));
}

}  // namespace
}  // namespace corvane::test
