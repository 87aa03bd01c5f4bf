// The user's signatures, the host's, and host certificates. That they are what other programs
// write and expect is shown by the logons in tests/e2e.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/errors.h"
#include "ssh/auth/client_signature.h"
#include "ssh/host_key/host_key_trust.h"
#include "ssh/host_key/server_host_key.h"
#include "ssh/test_keys.h"
#include "support/printers.h"

namespace corvane::test {
namespace {

using testing::StartsWith;

// Sign covers this text by default and Verify checks against it in each call, so a signature over
// other data must fail there.
constexpr std::string_view kData = "the exchange hash";

// The signature blob.
Str Sign(const std::string& name, std::string_view algorithm, ByteView data = kData) {
  CertHandler key;
  LoadKey(key, name);
  WireBuffer request;
  ErrorText error;
  EXPECT_EQ(WriteAuthSignature(key, algorithm, data, request, error), kOk) << error.text().view();
  WireReader reader(request);
  // The request holds the signature as one SSH string. Reading it takes off the outer length and
  // leaves the algorithm name and the signature proper, each with its own length.
  return Str(WireBufReadStringRef(reader));
}

int Verify(ByteView key_blob, std::string_view format, ByteView signature,
           const VerifyOptions& options = {}) {
  ErrorText error;
  return VerifySignature({key_blob, format, kData, signature}, options, error);
}

TEST(Signature, VerifiesOnlyAsItWasMade) {
  const struct {
    std::string key;
    std::string_view format;
    VerifyOptions options;
  } cases[] = {
      {"rsa", "ssh-rsa"},
      {"rsa2056", "ssh-rsa"},
      {"dsa", "ssh-dss"},
      {"p256", "ecdsa-sha2-nistp256"},
#ifndef _WIN32  // Wine can do none of these.
      {"dsa", "ssh-dss", {.platform_dsa = true}},
      {"p384", "ecdsa-sha2-nistp384"},
      {"p521", "ecdsa-sha2-nistp521"},
#endif
  };
  for (const auto& [key, format, options] : cases) {
    SCOPED_TRACE(key);
    const Str blob = PublicBlob(key);
    Str signature = Sign(key, format);
    EXPECT_EQ(Verify(blob, format, signature, options), kOk);
    // From here on one thing at a time is wrong: the name, the signed data, a blob that ends after
    // its name, and a key that lacks its last byte.
    EXPECT_EQ(Verify(blob, "ssh-other", signature, options), kUnexpectedKeyType);
    EXPECT_EQ(Verify(blob, format, Sign(key, format, "other"), options), kSignatureFailed);
    EXPECT_EQ(Verify(blob, format, Strings(format), options), kSignatureFailed);
    EXPECT_EQ(Verify(blob.bytes().first(blob.size() - 1), format, signature, options),
              kKeyImportFailed);

    const VerifyOptions raw{.raw_signature = true, .platform_dsa = options.platform_dsa};
    EXPECT_EQ(Verify(blob, format, signature, raw), kSignatureFailed);
    // Cuts off the name and both lengths, which for ssh-rsa is 4 + 7 + 4 = 15 bytes. With
    // raw_signature set, the bare rest is what verifies.
    signature.RemovePrefix(Strings(format, "").size());
    EXPECT_EQ(Verify(blob, format, signature, raw), kOk);
  }
}

// RFC 8017 makes an RSA signature as long as the modulus, but some servers drop its leading zeros.
TEST(Signature, AnRsaSignatureMayLackItsLeadingZeros) {
  // Signed by the key rsa, this text gives a signature whose first byte is zero, as about one text
  // in 256 does. PKCS #1 v1.5 signing uses no random bytes, so the result is the same in each run.
  // Another key needs another text.
  constexpr std::string_view kSignedData = "the exchange hash 63";
  const Str key = PublicBlob("rsa");
  const Str blob = Sign("rsa", "ssh-rsa", kSignedData);
  WireReader reader(blob);
  ASSERT_EQ(WireBufReadStringRef(reader), "ssh-rsa");
  const ByteView full = WireBufReadStringRef(reader);
  ASSERT_EQ(full.front(), 0) << "The data no longer gives a signature that begins with zero.";

  // Has the same numeric value as the full signature but is one byte longer than the modulus.
  // Missing zeros are forgiven, extra ones are not.
  Str longer;
  longer.AppendByte(0);
  longer.AppendBytes(full);
  const struct {
    ByteView signature;
    int code;
  } cases[] = {{full, kOk}, {full.subspan(1), kOk}, {longer, kSignatureFailed}};
  for (const auto& [signature, code] : cases) {
    const Str wrapped = Strings("ssh-rsa", signature);
    ErrorText error;
    EXPECT_EQ(VerifySignature({key, "ssh-rsa", kSignedData, wrapped}, {}, error), code)
        << signature.size();
  }
}

TEST(Signature, UnusableHostKeysFailWithTheirReason) {
  // The byte 0x7f keeps the top bit clear, so the number reads as positive without a zero byte in
  // front.
  const Str modulus(std::string(128, '\x7f'));
  // The RSA keys have one odd field each: an exponent of five bytes, then a modulus of 2049 bytes.
  // An uncompressed P-521 point takes 1 + 66 + 66 = 133 bytes, so 131 cannot be one, though it
  // starts with the right marker, 4.
  const struct {
    Str key_blob;
    std::string_view reason;
  } cases[] = {
      {"", ""},
      {Strings("ssh-ed25519", "key"), ""},
      {Strings("ssh-rsa", "\1\2\3\4\5", modulus), " Could not import RSA public key"},
      {Strings("ssh-rsa", "\3", std::string(2049, '\x7f')), " Could not import RSA public key"},
      {Strings("ecdsa-sha2-nistp521", "nistp521", std::string(131, '\4')),
       " Invalid EC public key"},
  };
  for (const auto& [key_blob, reason] : cases) {
    ErrorText error;
    // The signature carries the same name, "any", as the algorithm asked for, so the names agree.
    // The code is the same for all these keys, and only the text tells the reason.
    EXPECT_EQ(VerifyHostSignature("any", key_blob, kData, Strings("any", "x"), {}, error),
              kHostKeyUnverified);
    EXPECT_EQ(error.text(), StrCat("Cannot verify server host key.", reason));
  }
}

TEST(OfferedKey, IsNamedByTheFirstAlgorithmThatSuitsIt) {
  // An empty list still gives the key its own name. Empty entries and names for other key types
  // are passed over, and case does not count. Any listed ECDSA name lets the P-384 key through,
  // but it is offered under its own curve.
  const struct {
    std::string name;
    const char* list;
    std::string_view algorithm;
  } cases[] = {
      {"rsa", "", "ssh-rsa"},
      {"dsa", "ssh-rsa,,SSH-DSS", "ssh-dss"},
      {"p384", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384"},
      {"rsa", "x509v3-sign-rsa,ssh-rsa", "ssh-rsa"},  // It has no certificate worth showing.
      {"rsa", "ssh-dss", ""},
  };
  for (const auto& [name, list, algorithm] : cases) {
    SCOPED_TRACE(name + " with " + list);
    CertHandler key;
    LoadKey(key, name);
    AuthSettings settings;
    settings.signature_algorithms = list;
    settings.signed_certificate = "ssh-rsa-cert-v01@openssh.com AAAA";  // It lacks its comment.
    OfferedKey offered;
    ErrorText error;
    const int code = ChooseOfferedKey(key, settings, offered, error);
    EXPECT_EQ(offered.algorithm, algorithm);
    if (algorithm.empty()) {
      EXPECT_EQ(code, kNoSigningAlgorithm);
      EXPECT_EQ(error.text(), "The client signing algorithm is not available: ssh-dss");
    } else {
      EXPECT_EQ(offered.blob, PublicBlob(name));
    }
  }
}

// No server here speaks these names, so the client's side is checked against the server's.
TEST(X509Names, ACertificateIsTheBlobAndItsKeySigns) {
  const std::pair<std::string, const char*> cases[] = {
      {"rsa", "x509v3-sign-rsa"},
      {"dsa", "x509v3-sign-dss"},
  };
  for (const auto& [name, algorithm] : cases) {
    CertHandler key;
    LoadKey(key, name, WithCertificate::kYes);
    AuthSettings settings;
    settings.signature_algorithms = algorithm;
    OfferedKey offered;
    ErrorText error;
    ASSERT_EQ(ChooseOfferedKey(key, settings, offered, error), kOk);
    EXPECT_EQ(offered.algorithm, algorithm);
    // The blob is the bare certificate, with no SSH name or length in front.
    EXPECT_EQ(offered.blob.bytes(), ByteView(key.certificate().Encoded()));

    ServerHostKey host_key;
    ASSERT_EQ(ReadServerHostKey(algorithm, offered.blob, host_key, error), kOk);
    EXPECT_EQ(host_key.key_blob, PublicBlob(name));
    EXPECT_EQ(host_key.x509_subject, key.Subject());
    EXPECT_EQ(host_key.x509_issuer, key.Issuer());
    // Sign loads the key without its certificate, as the private key is enough here.
    const Str signature = Sign(name, algorithm);
    EXPECT_EQ(VerifyHostSignature(algorithm, host_key.key_blob, kData, signature, {}, error), kOk);

    // The host key still holds the result of the good read above, so the empty blob below shows
    // that a failed read clears it.
    EXPECT_NE(ReadServerHostKey(algorithm, PublicBlob(name), host_key, error), kOk);
    EXPECT_TRUE(host_key.key_blob.empty());
  }
}

// The defaults make a certificate that is good for any host at any time, so a case sets only the
// field it is about.
struct CertificateFields {
  std::uint32_t type = HostCertificate::kForHost;
  Str principals;
  std::uint64_t valid_after = 0;
  std::uint64_t valid_before = std::numeric_limits<std::uint64_t>::max();
  Str critical_options;
  // The key that really signs. The certificate names rsa as its CA whatever stands here, so
  // another value gives a false signature.
  std::string signer = "rsa";
};

// Certifies the key rsa2056 in the name of the key rsa.
Str MakeCertificate(const CertificateFields& fields) {
  WireBuffer blob = Strings(kRsaCertificateAlgorithm, "nonce");
  // Skips the name, 4 + 7 = 11 bytes, and so copies just the exponent and the modulus.
  blob.Append(PublicBlob("rsa2056").view().substr(Strings("ssh-rsa").size()));
  WireBufWriteUint64(blob, 7);
  WireBufWriteUint32(blob, fields.type);
  blob.Append(Strings("id", fields.principals));
  WireBufWriteUint64(blob, fields.valid_after);
  WireBufWriteUint64(blob, fields.valid_before);
  blob.Append(Strings(fields.critical_options, "", "", PublicBlob("rsa")));
  // The signature covers all that the blob holds so far, so it must come last. A field added after
  // it would be unsigned.
  WireBufWriteString(blob, Sign(fields.signer, "ssh-rsa", blob));
  return blob;
}

ServerHostKey ReadCertificate(ByteView blob) {
  ServerHostKey key;
  ErrorText error;
  // A bad certificate does not fail the read. It shows as a certificate_fault and an empty
  // key_blob.
  EXPECT_EQ(ReadServerHostKey(kRsaCertificateAlgorithm, blob, key, error), kOk);
  return key;
}

TEST(HostCertificate, IsVouchedForOnlyByItsCaAndForItsHosts) {
  // A case with a fault yields no key at all. One that is merely untrusted yields its key, but the
  // CA does not vouch for it. One matching name is enough, and "cut" is too short even for the
  // length of a first name. A start of 2^63 seconds is shown as the year 9999.
  const struct {
    CertificateFields fields;
    bool trusted;
    std::string fault;
  } cases[] = {
      {{}, true},
      {{.principals = Strings("other", "FILES.example")}, true},
      {{.principals = Strings("*.example")}, true},
      {{.principals = Strings("files", "files.example.org", "")}, false},
      {{.principals = "cut"}, false},
      {{.type = 1}, false},
      {{.critical_options = Strings("name", "")}, false},
      {{.valid_before = 1000}, false, "The server host key is expired.(valid after: "},
      {{.valid_after = 1ULL << 63}, false, "The server host key is expired.(valid after: 9999-"},
      {{.signer = "rsa2056"}, false, "Failed to verify signed host key."},
  };
  HostKeyTrust trust;
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    const ServerHostKey key = ReadCertificate(MakeCertificate(test.fields));
    EXPECT_THAT(key.certificate_fault.text().c_str(), StartsWith(test.fault));
    EXPECT_EQ(key.key_blob, test.fault.empty() ? PublicBlob("rsa2056") : Str());

    trust.ca_key = KeyFile("rsa.pub");
    EXPECT_EQ(trust.Accepts(key, "files.example"), test.trusted);
    // This is the certified key itself, which is not the CA, so even the good certificates are
    // refused.
    trust.ca_key = KeyFile("rsa2056.pub");
    EXPECT_FALSE(trust.Accepts(key, "files.example"));
  }
}

TEST(HostCertificate, GivesNoKeyOnceItIsCutOrChanged) {
  const Str good = MakeCertificate({.principals = Strings("files.example")});
  for (std::size_t i = 0; i < good.size(); i += 13) {
    Str changed = good;
    // Flipping the lowest bit changes the byte whatever its value, be it in a length, a signed
    // field or the signature.
    changed.data()[i] ^= 1;
    EXPECT_TRUE(ReadCertificate(changed).key_blob.empty()) << i;
    EXPECT_TRUE(ReadCertificate(good.bytes().first(i)).key_blob.empty()) << i;
  }
  EXPECT_EQ(ReadCertificate(PublicBlob("rsa")).certificate_fault.text(),
            "Failed to parse signed host key.");
}

}  // namespace
}  // namespace corvane::test
