// The read-outs, settings and store actions of CertHandler.

#include <functional>

#include "keys/cert_fixture.h"
#include "keys/formats/pem.h"

namespace corvane::test {
namespace {

using enum CertStoreType;
using testing::Contains;
using testing::HasSubstr;
using testing::StartsWith;

// The fixture is its own listener: it registers itself with the handler, and the three callbacks
// end in Found, which keeps the name and then runs the test's hook.
class CertHandlerTest : public CertTest, protected CertListener {
 protected:
  CertHandlerTest() { handler_.SetListener(*this); }

  // The answer, or the code of a failure after a '!'.
  std::string Apply(std::string_view item) {
    // ConfigCall must set the answer whenever it returns kOk, since a null pointer can't become a
    // string. A failure with code -1 gives "!-1".
    const char* answer = nullptr;
    const int code = handler_.ConfigCall(item, answer);
    return code == kOk ? answer : "!" + std::to_string(code);
  }

  // Upper case lets a test look for "MY" however the system spells the store's name.
  void OnStoreListed(std::string_view name) override { Found(StrToUpperAscii(name)); }
  void OnCertListed(const ListedCertificate& certificate, bool) override {
    Found(certificate.subject);
  }
  void OnChainCertFound(const ListedCertificate& certificate, std::uint32_t,
                        std::uint32_t) override {
    Found(certificate.subject);
  }

  void Found(std::string_view name) {
    // The name is stored before the hook runs, so a hook that looks at found_.size() already
    // counts the current one.
    found_.emplace_back(name);
    on_found_();
  }

  std::vector<std::string> found_;
  // The default is a lambda that does nothing, because calling an empty std::function throws.
  std::function<void()> on_found_ = [] {};
};

TEST_F(CertHandlerTest, PublicKeyIsWhatOpenSslWrites) {
  // The p521 key reports 521 bits from its certificate but 0 from its bare key file.
  const struct {
    std::string file;
    std::string key;
    std::string label;
    std::string_view algorithm;
    std::size_t bits;
  } cases[] = {
      {"certs/rsa.crt", "rsa", "RSA", "RSA_RSA", 2048},
      {"rsa2056.pem", "rsa2056", "RSA", "RSA_RSA", 2056},
      {"certs/dsa.crt", "dsa", "DSA", "X957_DSA", 1024},
      {"certs/p256.crt", "p256", "EC", "IdEcPublicKey", 256},
      {"certs/p521.crt", "p521", "EC", "IdEcPublicKey", 521},
      {"p521.pem", "p521", "EC", "IdEcPublicKey", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Load(handler_, kPemKeyFile, KeyPath(c.file)), kOk);
    // The expected DER comes from OpenSSL's "PUBLIC KEY" file. The handler writes the same bytes
    // under a label with the algorithm in front, such as "RSA PUBLIC KEY".
    const Str der = PemDecodeBlock("PUBLIC KEY", KeyData(c.key + ".spki.pem"));
    const Str pem = handler_.PublicKeyPem();
    EXPECT_EQ(pem, PemEncodeBlock(c.label + " PUBLIC KEY", der));
    EXPECT_EQ(handler_.KeyAlgorithmName(), c.algorithm);
    EXPECT_EQ(handler_.PublicKeyBits(), c.bits);

    // Both the PEM text and its bare DER must load again as a public key and lead to the blob that
    // ssh-keygen wrote.
    for (const Str& form : {pem, der}) {
      ASSERT_EQ(Load(handler_, kPublicKeyBytes, form), kOk);
      EXPECT_EQ(SshBlob(handler_), OpenSshBlob(c.key));
    }
  }
}

TEST_F(CertHandlerTest, KeyPartsNeedTheRightKey) {
  RsaKeyParts rsa;
  DsaKeyParts dsa;
  EcKeyParts ec;
  WireBuffer blob;
  EXPECT_EQ(handler_.GetRsaKey(rsa, KeyScope::kPublic), kNoCertificateSelected);
  EXPECT_EQ(ErrorText(), "No certificate selected.  Please select a certificate first.");
  EXPECT_EQ(handler_.WriteSshPublicKeyBlob(blob), kUnexpectedKeyType);

  // On an EC certificate the DSA request fails for the algorithm, while the EC request fails with
  // another code, kNotAvailable.
  ASSERT_EQ(handler_.SetEncoded(KeyData("certs/p256.crt")), kOk);
  EXPECT_EQ(handler_.GetDsaKey(dsa, KeyScope::kPublic), kWrongKeyAlgorithm);
  EXPECT_EQ(handler_.GetEcKey(ec, KeyScope::kPublic), kNotAvailable);

  ASSERT_EQ(handler_.SetEncoded(KeyData("certs/rsa.crt")), kOk);
  // Asking for the private scope of a certificate without a private key still succeeds, with d
  // left empty. Exporting the key is what fails.
  ASSERT_EQ(handler_.GetRsaKey(rsa, KeyScope::kPrivate), kOk);
  EXPECT_EQ(rsa.d, "");
  EXPECT_EQ(handler_.PrivateKeyXml(), "");
  EXPECT_EQ(handler_.ExportPrivateKeyBlob(blob), kKeyExportFailed);
  EXPECT_EQ(ErrorText(), "Cannot acquire certificate private key.");

  // The RSAPublicKey claims a byte more than its BIT STRING holds.
  std::string der(PemDecodeBlock(kPemCertificate, KeyData("certs/rsa.crt")).view());
  // The pattern is a SEQUENCE of 0x010a = 266 bytes that starts with an INTEGER of 257. Offset 3
  // is the low byte of the first length, so writing 0x0b there claims 267.
  const std::string_view key_start = "\x30\x82\x01\x0a\x02\x82\x01\x01";
  der[der.find(key_start) + 3] = '\x0b';
  ASSERT_EQ(handler_.SetEncoded(ByteView(der)), kOk);
  EXPECT_EQ(handler_.WriteSshPublicKeyBlob(blob), kKeyImportFailed);
  EXPECT_EQ(ErrorText(), "Could not calculate size required to decode object (error 0x1be).");
}

TEST_F(CertHandlerTest, XmlFormsReadBack) {
  // The setting outlives the loads below: GetEncoded still answers in XML after the private key
  // has been loaded.
  ASSERT_EQ(Apply("KeyFormat=1"), "");
  ASSERT_EQ(Load(handler_, kPfxFile, KeyPath("certs/rsa.pfx")), kOk);
  const Str certificate = handler_.GetEncoded();
  const Str private_key = handler_.PrivateKeyXml();
  EXPECT_EQ(handler_.PublicKeyXml(), KeyData("rsa.public.xml"));

  // XML made from a certificate brings the certificate back, as its issuer shows; XML made from
  // the private key brings back a key that signs.
  ASSERT_EQ(Load(handler_, kXmlKeyBytes, certificate), kOk);
  EXPECT_EQ(handler_.Issuer(), "CN=Test CA");
  ASSERT_EQ(Load(handler_, kXmlKeyBytes, private_key), kOk);
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
  EXPECT_EQ(handler_.GetEncoded(), private_key);
  EXPECT_EQ(handler_.EncodedXml(KeyScope::kPublic), KeyData("rsa.public.xml"));
  EXPECT_EQ(Apply("CertIsGenerated"), "True");

  ASSERT_EQ(Load(handler_, kPemKeyFile, KeyPath("dsa.pem")), kOk);
  EXPECT_EQ(handler_.PublicKeyXml(), KeyData("dsa.public.xml"));
}

TEST_F(CertHandlerTest, Settings) {
  ASSERT_EQ(handler_.SetEncoded(KeyData("certs/rsa.crt")), kOk);
  // The steps run in order on one handler, so later rows read what earlier ones set. An item with
  // '=' sets and answers with nothing; one without reads. 0x800 reads back as 2048, and the pair
  // "zz" as ff. With a count of 2 the last index is 1: setting [2] fails with 289, yet reading it
  // gives an empty or zero value. A count of -1 becomes 0.
  const std::pair<std::string_view, std::string_view> steps[] = {
      {"CertSubjectAltName",
       "alice@example.com, alice.example.com, 192.0.2.7, sftp://example.com/, alice@corp"},
      {"CertSubjectAltName=x", "!-1"},
      {"CertFriendlyName", ""},
      {"CertIsGenerated=1", "!-1"},
      {"CSP", "Microsoft Enhanced Cryptographic Provider v1.0"},
      {"CertKeyLength=0x800", ""},
      {"certkeylength", "2048"},
      {"CSRSubjectHex=0AzzC3", ""},
      {"CSRSubjectHex", "0affc3"},
      {"CertCustomExtensionCount=2", ""},
      {"CertCustomExtensionCritical[1]=yes", ""},
      {"CertCustomExtensionValue[1]=0500", ""},
      {"CertCustomExtensionCritical[1]", "1"},
      {"CertCustomExtensionValue[1]", "0500"},
      {"CertCustomExtensionOID[2]=1.2.3", "!289"},
      {"CertCustomExtensionValue[-1]", "!289"},
      {"CertCustomExtensionOID[2]", ""},
      {"CertCustomExtensionCritical[2]", "0"},
      {"CertCustomExtensionCount=-1", ""},
      {"CertCustomExtensionCount", "0"},
      {"CodePage", "0"},
  };
  for (const auto& [item, answer] : steps) EXPECT_EQ(Apply(item), answer) << item;

  // A new store puts the key length back to 1024, from the 2048 set in the steps.
  ASSERT_EQ(handler_.SetStore("another"), kOk);
  EXPECT_EQ(Apply("CertKeyLength"), "1024");
}

TEST_F(CertHandlerTest, ListsStoresCertificatesAndChains) {
  const std::string alice = "O=Corvane, CN=Alice Example\tCN=Test CA\t0102ab\t";
  ASSERT_EQ(handler_.RunStoreAction(StoreAction::kListUserStores), kOk);
  EXPECT_THAT(found_, Contains("MY"));

  // Nothing is selected yet, so there is no certificate to build a chain from.
  EXPECT_EQ(handler_.RunStoreAction(StoreAction::kListChain), kCertificateNotFound);
  ASSERT_EQ(Load(handler_, kPfxFile, KeyPath("certs/rsa.pfx")), kOk);
  ASSERT_EQ(handler_.RunStoreAction(StoreAction::kListCertificates), kOk);
  // The field after this prefix is 1 here, where the PFX holds the private key, and 0 for the CA
  // certificate in the PKCS #7 file below.
  EXPECT_THAT(Text(handler_.listing()), HasSubstr(alice + "1\r\n"));
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
  // The store isn't set again, so this failure shows that listing opens it anew with the current
  // password.
  handler_.set_store_password("wrong");
  EXPECT_EQ(handler_.RunStoreAction(StoreAction::kListCertificates), kCertStoreFailed);

  ASSERT_EQ(Load(handler_, kPkcs7File, KeyPath("certs/all.p7b"), "", "Example"), kOk);
  ASSERT_EQ(handler_.RunStoreAction(StoreAction::kListCertificates), kOk);
  EXPECT_THAT(Text(handler_.listing()), HasSubstr("CN=Test CA\tCN=Test CA\t01\t0\r\n"));
  ASSERT_EQ(handler_.RunStoreAction(StoreAction::kListChain), kOk);
  EXPECT_THAT(Text(handler_.listing()), StartsWith(alice + "0x20\t0x"));
}

TEST_F(CertHandlerTest, ListenerMayInterruptButNotStartAnotherAction) {
  ASSERT_EQ(Load(handler_, kPkcs7Bytes, KeyData("certs/all.p7b")), kOk);
  // The hook runs inside the action that lists. A second action from there is refused with kBusy,
  // while kInterrupt is let through and takes effect before the third certificate is reported.
  on_found_ = [&] {
    EXPECT_EQ(handler_.RunStoreAction(StoreAction::kListChain), kBusy);
    if (found_.size() == 2) {
      EXPECT_EQ(handler_.RunStoreAction(StoreAction::kInterrupt), kOk);
    }
  };
  EXPECT_EQ(handler_.RunStoreAction(StoreAction::kListCertificates), kInterrupted);
  EXPECT_EQ(ErrorText(), "Interrupted.");
  EXPECT_EQ(found_.size(), 2u);
  // The hook is still in place, but found_ isn't cleared and now grows from 3 to 5, so the size of
  // 2 doesn't recur and the listing of three certificates runs to its end.
  EXPECT_EQ(handler_.RunStoreAction(StoreAction::kListCertificates), kOk);
  EXPECT_EQ(found_.size(), 5u);
}

}  // namespace
}  // namespace corvane::test
