// Opening stores and selecting from them.

#include "core/base64.h"
#include "keys/cert_fixture.h"
#include "keys/formats/pem.h"

namespace corvane::test {
namespace {

using enum CertStoreType;
using testing::StartsWith;

using CertStoreTest = CertTest;

constexpr std::string_view kAlice = "O=Corvane, CN=Alice Example";

// A DSA or EC key is judged by its private number, which stays empty when just the public half is
// known. An RSA key fails both reads and falls through to the certificate's own answer.
bool HoldsPrivateKey(CertHandler& handler) {
  DsaKeyParts dsa;
  EcKeyParts ec;
  if (handler.GetDsaKey(dsa, KeyScope::kPrivate) == kOk) return !dsa.x.empty();
  if (handler.GetEcKey(ec, KeyScope::kPrivate) == kOk) return !ec.d.empty();
  return handler.CertHasPrivateKey();
}

TEST_F(CertStoreTest, EveryTypeGivesItsKeyFromFileAndFromBytes) {
  // Each row is loaded twice per file, once by path and once by content, and both ways must give
  // the same key.
  const struct {
    CertStoreType as_file;
    CertStoreType as_bytes;
    bool is_private;
    std::vector<std::string> files;
  } cases[] = {
      {kPfxFile, kPfxBytes, true, {"certs/rsa.pfx"}},
      {kPemKeyFile,
       kPemKeyBytes,
       true,
       {"rsa.aes128.pem", "rsa2056.pem", "rsa.des3.ssh2", "dsa.pkcs8-des3.pem", "p256.des3.pem",
        "p384.pkcs8.pem", "p521.pem"}},
      {kPemKeyFile, kPemKeyBytes, false, {"certs/rsa.crt", "certs/dsa.crt"}},
      {kPpkFile, kPpkBytes, true, {"rsa.aes256.ppk", "dsa.ppk"}},
      {kXmlKeyFile, kXmlKeyBytes, true, {"rsa.xml", "dsa.xml"}},
      {kXmlKeyFile, kXmlKeyBytes, false, {"rsa.public.xml", "dsa.public.xml"}},
      {kPublicKeyFile,
       kPublicKeyBytes,
       false,
       {"rsa.spki.pem", "rsa.pkcs1-public.pem", "dsa.spki.pem", "p521.spki.pem"}},
      {kSshPublicKeyFile, kSshPublicKeyBytes, false, {"rsa.pub", "dsa.ssh2.pub", "p384.ssh2.pub"}},
  };
  for (const auto& c : cases) {
    for (const std::string& file : c.files) {
      SCOPED_TRACE(file);
      // "certs/rsa.crt" becomes "rsa.crt" and then "rsa". Without a slash, find gives npos, and
      // npos + 1 wraps to 0, so the whole name is kept: "p256.des3.pem" gives "p256".
      const std::string name = file.substr(file.find('/') + 1);
      const std::string key = name.substr(0, name.find('.'));
      for (const bool from_file : {true, false}) {
        // Load's default password, "secret", is passed for unencrypted files too, and they must
        // open regardless of it.
        ASSERT_EQ(from_file ? Load(handler_, c.as_file, KeyPath(file))
                            : Load(handler_, c.as_bytes, KeyData(file)),
                  kOk)
            << ErrorText();
        EXPECT_EQ(SshBlob(handler_), OpenSshBlob(key));
        EXPECT_EQ(HoldsPrivateKey(handler_), c.is_private);
      }
      // SignsAs imports an RSA public blob, so DSA and EC keys are checked by their private
      // numbers alone.
      if (c.is_private && key.starts_with("rsa")) {
        EXPECT_TRUE(SignsAs(handler_, key));
      }
    }
  }
}

TEST_F(CertStoreTest, BareKeyGetsACarrierWhateverTheSubject) {
  // The carrier's name is CN=pem_cert, which "anything" doesn't match. The load must succeed all
  // the same, as there is no other certificate to choose.
  ASSERT_EQ(Load(handler_, kPemKeyBytes, KeyData("rsa.pem"), "", "anything"), kOk);
  EXPECT_TRUE(handler_.is_carrier());
  EXPECT_EQ(handler_.Subject(), "CN=pem_cert");
  EXPECT_EQ(handler_.Issuer(), "CN=pem_cert");

  // A host that writes back what it has read keeps its key.
  ASSERT_EQ(handler_.SetEncoded(handler_.GetEncoded()), kOk);
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
  EXPECT_TRUE(handler_.is_carrier());
}

TEST_F(CertStoreTest, KeyKeepsTheCertificateOfItsFile) {
  for (const std::string key : {"rsa", "dsa", "p256"}) {
    SCOPED_TRACE(key);
    const std::string certificate = KeyData("certs/" + key + ".crt");
    // The key comes first and the certificate after it. The handler must pair them and not make a
    // carrier.
    ASSERT_EQ(Load(handler_, kPemKeyBytes, KeyData(key + ".des3.pem") + certificate), kOk);
    EXPECT_FALSE(handler_.is_carrier());
    // The file's PEM is decoded first, so that the comparison is of DER bytes and not of line
    // ends.
    EXPECT_EQ(ByteView(handler_.certificate().Encoded()),
              PemDecodeBlock(kPemCertificate, certificate).bytes());
    EXPECT_TRUE(HoldsPrivateKey(handler_));
    EXPECT_EQ(SshBlob(handler_), OpenSshBlob(key));
  }
}

TEST_F(CertStoreTest, NothingIsCutToAFixedSize) {
  ASSERT_EQ(Load(handler_, kPemKeyBytes, KeyData("certs/large.crt") + KeyData("rsa.pem")), kOk);
  EXPECT_GT(handler_.certificate().Encoded().size(), 12000u);
  // A hundred parts of 63 characters, joined by 99 separators of two, make 6300 + 198 = 6498.
  EXPECT_EQ(handler_.Subject().size(), 100 * 63 + 99 * 2u);
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
}

TEST_F(CertStoreTest, PfxTakesBase64AndAnyPassword) {
  // The PFX is given as wrapped Base64 text, which the handler must undo before it opens the
  // store.
  const Str base64 = Base64Encode(KeyData("certs/rsa.pfx"), Base64Lines::kWrapped);
  EXPECT_EQ(Load(handler_, kPfxBytes, base64), kOk);
  EXPECT_EQ(handler_.Subject(), kAlice);
  EXPECT_EQ(Load(handler_, kPfxBytes, KeyData("certs/rsa.empty.pfx"), ""), kOk);
  // The last letter is outside ASCII and given as two bytes of UTF-8, so the password must be
  // converted as UTF-8 to match.
  EXPECT_EQ(Load(handler_, kPfxBytes, KeyData("certs/rsa.umlaut.pfx"), "geheimnis-\xC3\xA4"), kOk);
}

TEST_F(CertStoreTest, FileNameMayBeUtf8) {
  const TempDir dir;
  // Four letters outside ASCII, each two bytes of UTF-8, which the handler must turn into the name
  // that WriteFile used.
  const std::string path = dir / "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87.pem";
  WriteFile(path, KeyData("p256.pem"));
  EXPECT_EQ(Load(handler_, kPemKeyFile, path), kOk);
}

TEST_F(CertStoreTest, ObjectsKeepTheirOwnKeys) {
  ASSERT_EQ(Load(handler_, kPfxFile, KeyPath("certs/rsa.pfx")), kOk);
  CertHandler second;
  ASSERT_EQ(Load(second, kPemKeyFile, KeyPath("rsa2056.pem")), kOk);
  for (const auto& [type, file] :
       {std::pair(kPfxFile, "certs/rsa.pfx"), {kPemKeyFile, "rsa.pem"}}) {
    // The passing handlers load the same RSA key as handler_ and are destroyed at the end of each
    // round. Their clean-up must not take away the key that handler_ still signs with.
    CertHandler passing;
    ASSERT_EQ(Load(passing, type, KeyPath(file)), kOk);
  }
  EXPECT_TRUE(SignsAs(handler_, "rsa"));
  EXPECT_TRUE(SignsAs(second, "rsa2056"));
}

TEST_F(CertStoreTest, NewStoreReplacesTheKey) {
  ASSERT_EQ(Load(handler_, kPemKeyFile, KeyPath("rsa.pem")), kOk);
  for (const std::string key : {"p256", "dsa", "rsa2056"}) {
    // SetStore is called alone, so the type and subject from Load stay in force. The keys go from
    // RSA to EC, DSA and a longer RSA key, so a leftover of the one before would show in the blob.
    ASSERT_EQ(handler_.SetStore(KeyPath(key + ".pem")), kOk) << key;
    EXPECT_EQ(SshBlob(handler_), OpenSshBlob(key));
  }
}

TEST_F(CertStoreTest, FailureHasItsTextAndLeavesTheObjectUsable) {
  // The texts stop before the system's error number, and the rows are compared by their start.
  constexpr std::string_view kNotOpened = "The certificate store could not be opened (0x";
  constexpr std::string_view kNotDecoded = "The certificate could not be decoded (error 0x";
  const std::string certificate = KeyData("certs/rsa.crt");
  const std::string ssh2 = KeyData("rsa.ssh2.pub");
  // The message depends on the route as well as the fault: an encrypted PKCS #8 key with a wrong
  // password is reported as a certificate that can't be decoded when it stands alone, but as a PEM
  // failure when a certificate precedes it. An empty text leaves the wording open, so that such a
  // row checks the code.
  const struct {
    CertStoreType type;
    std::string source;
    std::string_view text;
  } cases[] = {
      {CertStoreType{4}, "MY", "Unknown or unsupported certificate store type."},
      {kUser, "CorvaneNoSuchStore", kNotOpened},
      {kPfxFile, "/no/such/file", kNotOpened},
      {kPemKeyFile, "/no/such/file", "The certificate file could not be opened."},
      {kPkcs7File, "/no/such/file", "The certificate file could not be opened."},
      {kSshPublicKeyFile, "/no/such/file", "The public key file could not be opened."},
      {kXmlKeyFile, "/no/such/file", "The xml key file could not be opened."},
      // The password is wrong.
      {kPfxBytes, KeyData("certs/rsa.pfx"), kNotOpened},
      {kPemKeyBytes, KeyData("rsa.des3.pem"), kNotOpened},
      {kPemKeyBytes, KeyData("rsa.pkcs8-des3.pem"), kNotDecoded},
      {kPemKeyBytes, certificate + KeyData("rsa.pkcs8-des3.pem"), "Failed to decode PEM file."},
      {kPpkBytes, KeyData("rsa.aes256.ppk"), "Could not read PPK key, password incorrect"},
      // The end is missing.
      {kPfxBytes, KeyData("certs/rsa.empty.pfx").substr(0, 900), kNotOpened},
      {kPkcs7Bytes, KeyData("certs/all.p7b").substr(0, 900), kNotDecoded},
      {kPemKeyBytes, KeyData("rsa.pem").substr(0, 900), kNotDecoded},
      {kPublicKeyBytes, KeyData("rsa.spki.pem").substr(0, 200), "Failed to decode PEM file."},
      {kSshPublicKeyBytes, ssh2.substr(0, ssh2.find("---- END")), "Failed to decode PEM file."},
      {kPemKeyBytes, certificate + KeyData("rsa.pem").substr(0, 900), "Failed to decode PEM file."},
      // It is of another kind.
      {kPfxBytes, certificate, kNotOpened},
      {kPemKeyBytes, KeyData("certs/rsa.pfx"), kNotDecoded},
      {kPemKeyBytes, KeyData("secp256k1.pem"), "Error decoding key: unknown curve information."},
      {kPemKeyBytes, certificate + KeyData("ed25519.pkcs8.pem"), "Failed to decode PEM file."},
      {kPublicKeyBytes, KeyData("rsa.der"), ""},
      {kSshPublicKeyBytes, certificate, "Unknown SSH2 public key type"},
      {kXmlKeyBytes, certificate, "Could not read XML certificate."},
  };
  for (const auto& c : cases) {
    // The row's index is traced, since the sources can be long or binary.
    SCOPED_TRACE(&c - cases);
    EXPECT_EQ(Load(handler_, c.type, c.source, "wrong"), kCertStoreFailed);
    EXPECT_THAT(ErrorText(), StartsWith(Text(c.text)));
    // The round before ended with a working P-256 key, so an unknown algorithm shows that a failed
    // load drops the old key.
    EXPECT_EQ(handler_.KeyAlgorithmType(), KeyAlgorithm::kUnknown);

    // The password is still "wrong" here. That doesn't matter, as p256.pem isn't encrypted.
    handler_.set_store_type(kPemKeyBytes);
    EXPECT_EQ(handler_.SetStore(KeyData("p256.pem")), kOk);
    EXPECT_TRUE(handler_.HasOwnKey());
  }
}

TEST_F(CertStoreTest, SelectsByNameThenByTextThenByPart) {
  // "CN=Alice" takes the certificate of exactly that name, though Alice Example's subject contains
  // the same text. "ice exam" matches inside the subject in any letter case. "CN=Example" isn't a
  // run of that subject's text, but matches as a part of its CN.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"CN=Alice", "CN=Alice"}, {kAlice, kAlice},       {"ice exam", kAlice},
      {"CN=Example", kAlice},   {"Test", "CN=Test CA"},
  };
  for (const auto& [wanted, found] : cases) {
    EXPECT_EQ(Load(handler_, kPkcs7File, KeyPath("certs/all.p7b"), "", wanted), kOk) << wanted;
    EXPECT_EQ(handler_.Subject(), found);
  }

  // The store is still open, and a miss must clear the certificate selected before instead of
  // leaving it in place.
  EXPECT_EQ(handler_.SelectSubject("CN=Nobody"), kCertificateNotFound);
  EXPECT_EQ(ErrorText(), "Cannot find specified certificate.");
  EXPECT_FALSE(handler_.certificate());
  EXPECT_EQ(handler_.Subject(), "");
  EXPECT_EQ(handler_.SelectSubject(""), kOk);
}

TEST_F(CertStoreTest, EncodedCertificateFindsItsKeyInTheStore) {
  const std::string pem = KeyData("certs/rsa.crt");
  const Str der = PemDecodeBlock(kPemCertificate, pem);
  // The same certificate is given as PEM, as DER and as Base64 without PEM lines.
  for (const Str& encoded : {Str(pem), der, Base64Encode(der)}) {
    // The subject is empty, so the certificate under test is the one from SetEncoded, whose
    // private key has to be found in the PFX.
    ASSERT_EQ(Load(handler_, kPfxFile, KeyPath("certs/rsa.pfx"), "secret", ""), kOk);
    ASSERT_EQ(handler_.SetEncoded(encoded), kOk);
    EXPECT_TRUE(SignsAs(handler_, "rsa"));
    // The answer is PEM, whichever form went in.
    EXPECT_EQ(handler_.GetEncoded(), PemEncodeBlock(kPemCertificate, der));
  }
}

TEST_F(CertStoreTest, EncodedCertificateOfAKeyFilesKeySignsWithIt) {
  const std::string pem = KeyData("certs/rsa.crt");
  const Str der = PemDecodeBlock(kPemCertificate, pem);
  // The certificate set below is matched with the store by its key: the second store holds an
  // unrelated certificate beside the right key and must work as well.
  const std::pair<CertStoreType, std::string> stores[] = {
      {kPemKeyFile, KeyPath("rsa.pem")},
      {kPemKeyBytes, KeyData("certs/large.crt") + KeyData("rsa.pem")},  // Another certificate.
      {kPpkFile, KeyPath("rsa.ppk")},
      {kXmlKeyFile, KeyPath("rsa.xml")},
  };
  for (const auto& c : stores) {
    SCOPED_TRACE(&c - stores);
    const auto& [type, store] = c;
    ASSERT_EQ(Load(handler_, type, store), kOk);
    ASSERT_EQ(handler_.SetEncoded(pem), kOk);
    EXPECT_EQ(handler_.Subject(), kAlice);
    EXPECT_EQ(handler_.GetEncoded(), PemEncodeBlock(kPemCertificate, der));
    EXPECT_FALSE(handler_.is_carrier());
    EXPECT_TRUE(SignsAs(handler_, "rsa"));
    // The store must still read as it was set, because the key in use comes from it.
    EXPECT_EQ(Text(handler_.store()), store);
  }
}

TEST_F(CertStoreTest, EncodedCertificateOutsideTheStoreStandsAlone) {
  // No row's store can supply the private key: the first holds a key of another algorithm, the
  // second another RSA key, and the third the right key but just its public half.
  const struct {
    CertStoreType type;
    std::string file;
    std::string certificate;
    std::string_view subject;
  } cases[] = {
      {kPemKeyFile, "rsa.pem", "certs/dsa.crt", "CN=Alice"},
      {kPemKeyFile, "rsa2056.pem", "certs/rsa.crt", kAlice},
      {kSshPublicKeyFile, "rsa.pub", "certs/rsa.crt", kAlice},
  };
  for (const auto& [type, file, certificate, subject] : cases) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Load(handler_, type, KeyPath(file)), kOk);
    ASSERT_EQ(handler_.SetEncoded(KeyData(certificate)), kOk);
    EXPECT_EQ(handler_.Subject(), subject);
    EXPECT_FALSE(handler_.CertHasPrivateKey());
    EXPECT_FALSE(handler_.is_carrier());
    // Since the store has nothing for this certificate, the handler lets go of it, unlike in the
    // test above.
    EXPECT_EQ(handler_.store(), "");
  }
}

TEST_F(CertStoreTest, EncodedCertificateLeavesAnOwnKeyInPlace) {
  ASSERT_EQ(Load(handler_, kPemKeyFile, KeyPath("p256.pem")), kOk);
  // For an EC key the certificate is taken on while the private key and the store setting stay as
  // they were.
  ASSERT_EQ(handler_.SetEncoded(KeyData("certs/p256.crt")), kOk);
  EXPECT_TRUE(handler_.certificate());
  EXPECT_TRUE(HoldsPrivateKey(handler_));
  EXPECT_EQ(Text(handler_.store()), KeyPath("p256.pem"));
}

TEST_F(CertStoreTest, SubjectWaitsForAStore) {
  // An empty store isn't an error for SetStore, so Load gets as far as the subject. The lookup
  // fails, but the wanted name is kept.
  EXPECT_EQ(Load(handler_, kPkcs7File, "", "", "CN=Alice"), kCertificateNotFound);
  EXPECT_EQ(handler_.Subject(), "CN=Alice");
  // The type is still kPkcs7File from Load, and opening the store now applies the name that was
  // waiting.
  ASSERT_EQ(handler_.SetStore(KeyPath("certs/all.p7b")), kOk);
  EXPECT_TRUE(handler_.certificate());
}

TEST_F(CertStoreTest, BadOrEmptyEncodingLeavesNoCertificate) {
  const std::string pem = KeyData("certs/rsa.crt");
  // An empty encoding is a valid way to clear the certificate. Text without PEM lines fails in
  // decoding, while PEM cut at 300 characters has lost its END line and gets another code.
  const std::pair<std::string, int> cases[] = {
      {"", kOk}, {"not a certificate", kDecodingFailed}, {pem.substr(0, 300), kWrongKeyFileKind}};
  for (const auto& [encoded, code] : cases) {
    handler_.ResetSelection();
    // A good certificate is set before each row, so that the empty read-outs below show it was
    // dropped and not that there was none.
    ASSERT_EQ(handler_.SetEncoded(pem), kOk);
    ASSERT_EQ(handler_.Subject(), kAlice);
    EXPECT_EQ(handler_.SetEncoded(encoded), code);
    EXPECT_EQ(handler_.error_text().empty(), code == kOk);
    EXPECT_EQ(handler_.GetEncoded(), "");
    EXPECT_EQ(handler_.Subject(), "");
  }
}

}  // namespace
}  // namespace corvane::test
