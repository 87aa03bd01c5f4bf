// The files in data/ come from OpenSSL, ssh-keygen and puttygen: see data/make-keys.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/base64.h"
#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/der_writer.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/pbe.h"
#include "keys/formats/pem.h"
#include "keys/formats/private_key_der.h"
#include "keys/formats/private_key_file.h"
#include "keys/formats/ssh_public_key.h"
#include "keys/formats/xml_key.h"
#include "support/files.h"
#include "support/printers.h"

namespace corvane {
namespace {

constexpr std::string_view kPassword = "secret";
constexpr std::string_view kPemFailure = "Failed to decode PEM file.";
constexpr std::string_view kUnknownCurve = "Error decoding key: unknown curve information.";
constexpr std::string_view kInvalidPoint = "Error decoding key: invalid EC public key.";
// This is the start of the text below, but the tests compare whole texts, so the two failures stay
// distinct.
constexpr std::string_view kPpkFailure = "Could not read PPK key";
constexpr std::string_view kPpkPassword = "Could not read PPK key, password incorrect";
constexpr std::string_view kSsh2Failure = "Could not read SSH2 encrypted key";

// These are the stems of the file names in data/, and helpers such as IsEc and PrivateFilesOf tell
// the algorithm from the stem.
const std::string kKeys[] = {"rsa", "rsa2056", "dsa", "p256", "p384", "p521"};

bool IsEc(const std::string& key) { return key.starts_with('p'); }

std::string Load(const std::string& name) {
  return test::ReadFile(test::FixturePath("keys/data/" + name));
}

// Changes the first occurrence. If the text isn't there, find gives npos and replace throws, so a
// data file that has changed can't make a test pass unedited.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  return text.replace(text.find(from), from.size(), to);
}

// The XML text without one element.
std::string Without(const std::string& tag, const std::string& xml) {
  // What is cut is the element's content; its tags stay, so the reader meets an empty element.
  return Replaced(xml, XmlElementText(tag, xml), "");
}

std::vector<std::string> PrivateFilesOf(const std::string& key) {
  // These formats exist for each key. SSH2 and PPK files are added for RSA and DSA, and bare DER
  // for RSA alone. The key's stem is put in front at the end.
  std::vector<std::string> files = {".pem",        ".des3.pem",  ".des3-cfb.pem",
                                    ".aes128.pem", ".pkcs8.pem", ".pkcs8-des3.pem"};
  if (!IsEc(key)) files.insert(files.end(), {".ssh2", ".des3.ssh2", ".ppk", ".aes256.ppk"});
  if (key.starts_with("rsa")) files.emplace_back(".der");
  for (std::string& file : files) file.insert(0, key);
  return files;
}

KeyBlob Decoded(ByteView file) {
  // The password is given for each file, encrypted or not. A failure is recorded with its text,
  // and the caller gets whatever the blob then holds.
  KeyBlob blob;
  ErrorText error;
  EXPECT_EQ(DecodePrivateKeyFile(file, kPassword, blob, error), kOk) << error.text().view();
  return blob;
}

Str OpenSshBlob(const std::string& key) {
  Str type;
  Str blob;
  EXPECT_EQ(SshPublicKeyTextParse(Load(key + ".pub"), type, blob), kOk);
  return blob;
}

WireBuffer SshBlobOf(const KeyBlob& blob) {
  WireBuffer out;
  // Each reader refuses a blob of another kind, so one of the three branches writes. For a blob
  // that none can read, the result is empty and won't match a real key.
  if (RsaKeyParts key; ReadCapiRsaPrivateBlob(blob.bytes, key) == kOk) WriteSshRsaBlob(key, out);
  if (DsaKeyParts key; ReadCapiDssPrivateBlob(blob.bytes, key) == kOk) WriteSshDssBlob(key, out);
  if (EcKeyParts key; ReadEcKeyBlob(blob.bytes, key) == kOk) {
    EXPECT_EQ(WriteSshEcdsaBlob(key, out), kOk);
  }
  return out;
}

// Builds SSH wire data by hand: each field is preceded by its length in four bytes, so "abc"
// becomes 00000003616263.
Str Strings(std::initializer_list<ByteView> fields) {
  WireBuffer out;
  for (const ByteView field : fields) WireBufWriteString(out, field);
  return out;
}

KeyText Rewritten(std::string_view xml) {
  KeyText text;
  ErrorText error;
  EXPECT_EQ(XmlKeyToText(xml, text, error), kOk);
  return text;
}

TEST(PrivateKeyFile, EveryFormatGivesTheSameKey) {
  for (const std::string& key : kKeys) {
    // The plain PEM file is the yardstick. It is first checked against the blob from ssh-keygen,
    // and then the other formats must give the same bytes as it does.
    const KeyBlob expected = Decoded(Load(key + ".pem"));
    EXPECT_EQ(SshBlobOf(expected), OpenSshBlob(key)) << key;
    const KeyAlgorithm algorithm = IsEc(key)      ? KeyAlgorithm::kEc
                                   : key == "dsa" ? KeyAlgorithm::kDsa
                                                  : KeyAlgorithm::kRsa;
    for (const std::string& file : PrivateFilesOf(key)) {
      SCOPED_TRACE(file);
      const KeyBlob blob = Decoded(Load(file));
      EXPECT_EQ(blob.algorithm, algorithm);
      EXPECT_EQ(blob.bytes, expected.bytes);
    }
  }
}

TEST(PrivateKeyFile, ToleratesWhatSurroundsTheKey) {
  std::string crlf;
  for (const char c : Load("rsa.des3.pem")) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  // Each text is the same RSA key with something harmless changed: other PEM data around it, an
  // encrypted key without its Proc-Type line, an SSH2 comment that runs on after a backslash or
  // has one inside, or a cipher name in capitals.
  const std::string files[] = {
      crlf,
      Load("p256.spki.pem") + Load("rsa.pem") + "Note: trailing text",
      Replaced(Load("rsa.aes128.pem"), "Proc-Type: 4,ENCRYPTED\n", ""),
      Replaced(Load("rsa.ssh2"), "\"rsa\"", "\"first line\\\nsecond line\""),
      Replaced(Load("rsa.ssh2"), "\"rsa\"", "\"DOMAIN\\user\""),
      Replaced(Load("rsa.aes256.ppk"), "aes256-cbc", "AES256-CBC"),
      Replaced(Load("rsa.ppk"), "Private-MAC: ", "Private-MAC: 00"),
  };
  // The expected blob is a file from data/, so these rows don't depend on another decode being
  // right.
  for (const std::string& file : files) EXPECT_EQ(Decoded(file).bytes, Load("rsa.blob")) << file;
}

TEST(PrivateKeyFile, FailsWithTheCodeAndTextOfItsKind) {
  // Makes an SSH2 private key record that ends after the cipher name and an empty string. That is
  // enough to see an unsupported type or cipher refused.
  const auto ssh2 = [](std::string_view type, std::string_view cipher) {
    const Str record = StrCat(FromHex("3f6ff9eb00000001"), Strings({type, cipher, ""}));
    return std::string(PemEncodeBlock(kPemSsh2PrivateKey, record));
  };
  // Several faults share a code, so the text is checked along with it. "AAAA" adds three bytes to
  // the DES data, which is then no multiple of its 8-byte block. The hand-written EC key has a
  // version and one key byte but names no curve. A wrong password on the SSH2 file surfaces as
  // data that ends too early.
  const struct {
    std::string file;
    std::string_view password;
    int code;
    std::string_view text;
  } kCases[] = {
      {"", "", kWrongKeyFileKind, kPemFailure},
      {Load("rsa.pub"), "", kWrongKeyFileKind, kPemFailure},
      {Load("rsa.pem").substr(0, 900), "", kWrongKeyFileKind, kPemFailure},
      {Load("rsa.der").substr(0, 900), "", kDerMalformed, ""},
      {Replaced(Load("rsa.des3.pem"), "\n\n", "\n\nAAAA"), kPassword, kPartialBlock, ""},
      {Load("rsa.pkcs8-des3.pem"), "wrong", kWrongKeyFileKind, kPemFailure},
      {Load("rsa.pkcs8-aes256.pem"), kPassword, kWrongKeyFileKind, kPemFailure},
      {Load("ed25519.pkcs8.pem"), "", kWrongKeyFileKind, kPemFailure},
      {Load("secp256k1.pem"), "", kInvalidKey, kUnknownCurve},
      {std::string(PemEncodeBlock("EC PRIVATE KEY", FromHex("3006020101040107"))), "", kInvalidKey,
       kUnknownCurve},
      {Load("p256.compressed.pem"), "", kInvalidKey, kInvalidPoint},
      {Load("rsa.des3.ssh2"), "wrong", kEndOfData, ""},
      {Replaced(Load("rsa.ssh2"), "P2/5", "P2/6"), "", kDecodingFailed, kSsh2Failure},
      {ssh2("ec-modp", "none"), "", kDecodingFailed, kSsh2Failure},
      {ssh2("if-modn{sign{rsa", "AES-128-CBC"), "", kDecodingFailed, kSsh2Failure},
      {Load("rsa.aes256.ppk"), "wrong", kDecodingFailed, kPpkPassword},
      {Load("dsa.aes256.ppk"), "", kDecodingFailed, kPpkPassword},
      {Load("p256.ppk"), "", kDecodingFailed, kPpkPassword},
      {Load("rsa.ppk").substr(0, 900), "", kDecodingFailed, kPpkFailure},
      {Replaced(Load("rsa.ppk"), "none", "rot13"), "", kDecodingFailed, kPpkFailure},
  };
  for (const auto& [file, password, code, text] : kCases) {
    SCOPED_TRACE(file);
    KeyBlob blob;
    ErrorText error;
    EXPECT_EQ(DecodePrivateKeyFile(file, password, blob, error), code);
    EXPECT_EQ(error.text(), text);
    // After a failure the caller must not be left with a partly decoded key.
    EXPECT_EQ(blob.bytes, "");
  }
}

TEST(PrivateKeyFile, AWrongPasswordNeverGivesAKey) {
  for (const std::string& key : kKeys) {
    for (const char* cipher : {".des3.pem", ".des3-cfb.pem", ".aes128.pem"}) {
      KeyBlob blob;
      ErrorText error;
      // The code is left open. Data decrypted with a wrong key ends in valid padding by chance
      // about once in 256 times, and is then refused at a later step with another code.
      EXPECT_NE(DecodePrivateKeyFile(Load(key + cipher), "wrong", blob, error), kOk);
    }
  }
}

TEST(PrivateKeyFile, AnEcKeyNeedsNoPoint) {
  EcKeyParts whole;
  EcKeyParts bare;
  ASSERT_EQ(ReadEcKeyBlob(Decoded(Load("p256.pem")).bytes, whole), kOk);
  ASSERT_EQ(ReadEcKeyBlob(Decoded(Load("p256.no-point.pem")).bytes, bare), kOk);
  // The private number of P-256 has 32 bytes. It must be read in full although the file gives no
  // public point, whose x then stays empty.
  EXPECT_EQ(bare.d.size(), 32U);
  EXPECT_EQ(bare.d, whole.d);
  EXPECT_EQ(bare.x, "");
}

TEST(PrivateKeyFile, RefusesEndlessWork) {
  // Two billion rounds of PBKDF2.
  const Str pbes2 = FromHex(
      "304e304206092a864886f70d01050d3035301d06092a864886f70d01050c30100408000000000000000002047fff"
      "ffff301406082a864886f70d03070408000000000000000004080000000000000000");
  KeyBlob blob;
  ErrorText error;
  // The count is 7fffffff, or 2,147,483,647. It must be refused before the derivation starts, or
  // the test would seem to hang.
  EXPECT_EQ(DecodePrivateKeyFile(PemEncodeBlock("ENCRYPTED PRIVATE KEY", pbes2), "", blob, error),
            kWrongKeyFileKind);

  // A PrivateKeyInfo for DSA whose numbers have 100,000 bits.
  const std::string number(12500, '\x7f');
  Str parameters;
  // The identifier starts with the OID 1.2.840.10040.4.1, for DSA, and the parameters are appended
  // to it below.
  Str identifier = FromHex("06072a8648ce380401");
  Str x;
  // The structure is built from the inside out, starting with its version, the INTEGER 0.
  Str der = FromHex("020100");
  // The parameters are listed three times because p, q and g go into them one after another; x
  // gets an INTEGER of its own. The whole stays near 50,000 bytes, within the 65,535 that the
  // writer can express.
  for (Str* out : {&parameters, &parameters, &parameters, &x}) {
    ASSERT_EQ(DerAppendElement(*out, number, kDerInteger), kOk);
  }
  ASSERT_EQ(DerAppendElement(identifier, parameters, kDerSequence), kOk);
  ASSERT_EQ(DerAppendElement(der, identifier, kDerSequence), kOk);
  ASSERT_EQ(DerAppendElement(der, x, kDerOctetString), kOk);
  ASSERT_EQ(DerWrap(der), kOk);
  // The DER itself is well formed, so this failure is about the size of the numbers.
  EXPECT_EQ(DsaPrivateKeyDerToBlob(der, blob.bytes), kKeyImportFailed);
}

TEST(CapiBlob, RsaBlobsHaveTheKeysTrueSize) {
  // 2056 bits make a modulus of 257 bytes, and half of them, 1028, need 129. A writer that assumes
  // the usual sizes or rounds down would fail on this key.
  for (const std::string key : {"rsa", "rsa2056"}) {
    EXPECT_EQ(Decoded(Load(key + ".pem")).bytes, Load(key + ".blob"));

    const Str ssh_blob = OpenSshBlob(key);
    WireReader reader(ssh_blob);
    RsaKeyParts parts;
    Str blob;
    // The type has to be read off first, since ReadSshRsaKey expects the reader to stand at the
    // exponent.
    EXPECT_EQ(WireBufReadStringRef(reader), "ssh-rsa");
    ASSERT_EQ(ReadSshRsaKey(reader, parts), kOk);
    ASSERT_EQ(WriteCapiRsaPublicBlob(parts, blob), kOk);
    EXPECT_EQ(blob, Load(key + ".public.blob"));
  }
}

TEST(CapiBlob, RefusesWhatItCannotHold) {
  RsaKeyParts key;
  Str blob;
  ASSERT_EQ(ReadCapiRsaPrivateBlob(Load("rsa.blob"), key), kOk);
  // The leading zero doesn't count, so this exponent just fits into 32 bits.
  key.exponent = FromHex("00ffffffff");
  EXPECT_EQ(WriteCapiRsaPublicBlob(key, blob), kOk);
  // One byte too many in p matters to the private blob alone, so the public one below can fail
  // just because of its exponent, which now needs 33 bits.
  key.p = StrCat('\1', key.p);
  EXPECT_EQ(WriteCapiRsaPrivateBlob(key, blob), kKeyImportFailed);
  key.exponent = FromHex("0100000001");
  EXPECT_EQ(WriteCapiRsaPublicBlob(key, blob), kKeyImportFailed);
}

TEST(CapiBlob, DssBlobsPadGAndYToTheLengthOfP) {
  DsaKeyParts key;
  // Without its leading zero p has three bytes, so g and y must be filled up to three as well.
  key.p = FromHex("00f1f2f3");
  key.q = FromHex("00a1a2");
  key.g = FromHex("05");
  key.y = FromHex("0081");
  key.x = FromHex("07");
  // Three little-endian numbers of 32 bits: 24 bits for p, 16 for q and a zero.
  const std::string lengths = "180000001000000000000000";
  // A counter of all ones and 20 zero bytes of seed come first. Then the numbers follow with their
  // lowest byte first: p as f3f2f1, q as a2a1, g as 050000 and y as 810000.
  const std::string numbers = "ffffffff" + std::string(40, '0') + "f3f2f1a2a1050000810000";
  Str blob;
  ASSERT_EQ(WriteCapiDssPublicBlob(key, blob), kOk);
  EXPECT_EQ(ToHex(blob), "060300000022000044535333" + lengths + numbers);
  ASSERT_EQ(WriteCapiDssPrivateBlob(key, blob), kOk);
  // The private form adds the length of x, 8 bits, before the counter, and x itself at the very
  // end.
  EXPECT_EQ(ToHex(blob), "070300000022000044535334" + lengths + "08000000" + numbers + "07");
}

TEST(KeyBlob, ABrokenOneLeavesNoKey) {
  const Str dss = Decoded(Load("dsa.pem")).bytes;
  DsaKeyParts dsa;
  // A full read comes first, so that the empty p below shows that a later failure clears the old
  // key.
  ASSERT_EQ(ReadCapiDssPrivateBlob(dss, dsa), kOk);
  EXPECT_EQ(ReadCapiDssPrivateBlob(dss.bytes().first(dss.size() - 1), dsa), kEndOfData);
  EXPECT_EQ(dsa.p, "");
  // SshBlobOf relies on this refusal when it tries one reader after another.
  EXPECT_EQ(ReadCapiDssPrivateBlob(Load("rsa.blob"), dsa), kInvalidKey);

  EcKeyParts ec;
  EXPECT_EQ(ReadEcKeyBlob(FromHex("45430028aabb"), ec), kInvalidKey);
  EXPECT_EQ(ec.curve, EcCurve::kNone);
}

TEST(PublicKey, SshFormsAgreeWithTheSubjectPublicKeyInfo) {
  for (const std::string& key : kKeys) {
    SCOPED_TRACE(key);
    const Str der = PemDecodeBlock("PUBLIC KEY", Load(key + ".spki.pem"));
    PublicKeyInfo info;
    ErrorText error;
    Str ec_key_blob;
    ASSERT_EQ(ReadPublicKeyInfo(der, info), kOk);
    // For RSA and DSA the EC blob stays empty, and the decoded key's blob must then be empty too.
    if (IsEc(key)) {
      ASSERT_EQ(EcPublicKeyDerToBlob(der, ec_key_blob, error), kOk);
    }

    // The first entry is a placeholder that PemReadBlock fills from the .ssh2.pub file. The second
    // is the bare blob in Base64, and the whole .pub line is added for RSA and DSA.
    std::vector<Str> forms = {"", Base64Encode(OpenSshBlob(key))};
    ASSERT_EQ(
        PemReadBlock(kPemSsh2PublicKey, Load(key + ".ssh2.pub"), "", PemLabel::kRequired, forms[0]),
        kOk);
    if (!IsEc(key)) forms.emplace_back(Load(key + ".pub"));
    for (const Str& form : forms) {
      DecodedPublicKey decoded;
      ASSERT_EQ(DecodeSshPublicKey(form, decoded, error), kOk);
      EXPECT_EQ(decoded.algorithm, KeyAlgorithmOfOid(info.oid));
      EXPECT_EQ(decoded.ec_key_blob, ec_key_blob);
      // An EC key is decoded into its blob, so its info has to be made from that blob before it
      // can be written. For RSA and DSA the empty blob isn't readable, and the info from the
      // decoder is used as it is.
      if (EcKeyParts parts; ReadEcKeyBlob(ec_key_blob, parts) == kOk) {
        ASSERT_EQ(EcPublicKeyInfo(parts, decoded.info), kOk);
      }
      Str written;
      ASSERT_EQ(WritePublicKeyInfo(decoded.info, written), kOk);
      // Writing the key again must give OpenSSL's DER to the byte.
      EXPECT_EQ(written, der);
    }

    WireBuffer blob;
    if (RsaKeyParts parts; ReadRsaPublicKey(info, parts) == kOk) WriteSshRsaBlob(parts, blob);
    if (DsaKeyParts parts; ReadDsaPublicKey(info, parts) == kOk) WriteSshDssBlob(parts, blob);
    // Neither reader takes an EC key, so nothing is written for one.
    EXPECT_EQ(blob, IsEc(key) ? "" : OpenSshBlob(key));
  }
}

TEST(PublicKey, WritesProperMpints) {
  RsaKeyParts key;
  // An mpint has no needless zeros but needs one before a set top bit: 00008001 is cut to 8001 and
  // then becomes 008001, while 007f becomes 7f.
  key.exponent = FromHex("00008001");
  key.modulus = FromHex("007f");
  WireBuffer blob;
  WriteSshRsaBlob(key, blob);
  EXPECT_EQ(blob, Strings({"ssh-rsa", FromHex("008001"), FromHex("7f")}));
}

TEST(PublicKey, ChecksTypeCurveAndPoint) {
  // The byte 04 marks an uncompressed point, and two coordinates of 48 bytes follow, which fits
  // P-384.
  const std::string point = '\4' + std::string(96, 'x');
  // The first row passes because the curve's own name decides, in any letter case and against the
  // type, and because a zero before the point is dropped. On P-256 the same point is too long. The
  // "ssh-rsa" row has an exponent but no modulus.
  const struct {
    Str data;
    int code;
    std::string_view text;
  } kCases[] = {
      {Strings({"ecdsa-sha2-nistp256", "NISTP384", '\0' + point}), kOk, ""},
      {Strings({"ecdsa-sha2-nistp256", "nistp256", point}), kInvalidKey, kInvalidPoint},
      {Strings({"ecdsa-sha2-nistp256", "nistp256", ""}), kInvalidKey, kInvalidPoint},
      {Strings({"ecdsa-sha2-nistp192", "nistp192", point}), kInvalidKey, kUnknownCurve},
      {Strings({"ssh-rsa", "\3"}), kEndOfData, ""},
      {Strings({"ssh-ed25519", point}), kDecodingFailed, "Unknown SSH2 public key type"},
      {"ssh-", kDecodingFailed, "Unknown SSH2 public key type"},
  };
  for (const auto& [data, code, text] : kCases) {
    DecodedPublicKey key;
    ErrorText error;
    EXPECT_EQ(DecodeSshPublicKey(data, key, error), code) << ToHex(data).view();
    EXPECT_EQ(error.text(), text);
  }

  Str type;
  Str blob;
  // "AAAA" decodes to three bytes, too few for even the length of the first field.
  EXPECT_EQ(SshPublicKeyTextParse("ssh-rsa AAAA", type, blob), kInvalidPublicKeyText);
}

TEST(Pem, TheReadersDifferInWhatTheyInsistOn) {
  EXPECT_EQ(PemEncodeBlock("X", "abc"), "-----BEGIN X-----\r\nYWJj\r\n-----END X-----\r\n");
  // The two modes of PemReadBlock part on bare Base64, which passes when the label is optional.
  // Both insist on the matching END line, while PemDecodeBlock decodes without it. A first byte
  // with its top bit set marks binary data, which comes back unchanged.
  const struct {
    std::string_view data;
    int required;
    int optional;
    std::string_view content;
  } kCases[] = {
      {"-----BEGIN LABEL-----\rYWJj\r-----END LABEL-----", kOk, kOk, "abc"},
      {"YWJj", kWrongKeyFileKind, kOk, "abc"},
      {"-----BEGIN LABEL-----\nYWJj", kWrongKeyFileKind, kWrongKeyFileKind, "abc"},
      {"-----BEGIN LABEL-----\nYWJj\n-----END X-----", kWrongKeyFileKind, kWrongKeyFileKind, "abc"},
      {"\x80LABEL", kOk, kOk, "\x80LABEL"},
  };
  for (const auto& [data, required, optional, content] : kCases) {
    SCOPED_TRACE(data);
    Str out;
    EXPECT_EQ(PemReadBlock("LABEL", data, "", PemLabel::kRequired, out), required);
    EXPECT_EQ(PemReadBlock("LABEL", data, "", PemLabel::kOptional, out), optional);
    // out holds the result of the second call, and a failure leaves it empty.
    EXPECT_EQ(out, optional == kOk ? content : "");
    EXPECT_EQ(PemDecodeBlock("LABEL", data), content);
  }
}

TEST(Pbe, DerivesByName) {
  // The first is from RFC 6070; the next two were computed with Python's hashlib.
  const struct {
    const char* name;
    std::size_t size;
    int code;
    const char* key_and_iv;
  } kCases[] = {
      {"HMAC-SHA1", 20, kOk, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
      {"hmacWithSHA256", 20, kOk, "ae4d0c95af6b46d32d0adff928f06dd02a303f8e"},
      {"sha1", 24, kOk, "47e97e39e2b32b15eb9278e53f7bfca57f8e6b2cff619f1c"},
      {"HMAC-SHA1", 29 * 20 + 1, kOutOfMemory, ""},
      {"SHA1-HMAC", 20, kUnknownDigest, ""},
      {"SHA256", 20, kUnknownDigest, ""},
  };
  for (const auto& [name, size, code, key_and_iv] : kCases) {
    PbeContext context;
    context.hash_name = name;
    context.password = "password";
    context.salt = "salt";
    context.iterations = 2;
    // The last 8 bytes go to the IV and the rest to the key. Joined again, they must be one
    // unbroken run of derived bytes.
    EXPECT_EQ(DeriveKeyAndIv(context, size - 8, 8), code) << name;
    EXPECT_EQ(ToHex(StrCat(context.key, context.iv)), key_and_iv);
  }
}

TEST(XmlKey, IsRewrittenForTheOtherReaders) {
  for (const std::string key : {"rsa", "rsa2056", "dsa"}) {
    SCOPED_TRACE(key);
    // A private key becomes PEM and a public one an SSH2 public key, so the existing readers can
    // take over from there.
    const KeyText private_key = Rewritten(Load(key + ".xml"));
    EXPECT_EQ(private_key.kind, KeyText::Kind::kPem);
    EXPECT_EQ(Decoded(private_key.text).bytes, Decoded(Load(key + ".pem")).bytes);

    const KeyText public_key = Rewritten(Load(key + ".public.xml"));
    EXPECT_EQ(public_key.kind, KeyText::Kind::kSshPublicKey);
    EXPECT_EQ(PemDecodeBlock(kPemSsh2PublicKey, public_key.text), OpenSshBlob(key));
  }

  const std::string base64(64, 'A');
  // With a certificate beside the key value, the text is the certificate alone. The prefix, the
  // attribute and the space are coped with, and the Base64 is broken after 60 characters: 64
  // become 60 and 4.
  EXPECT_EQ(Rewritten(Load("rsa.xml") + "<ds:X509Data Id='a'><ds:X509Certificate> " + base64 +
                      "</ds:X509Certificate></ds:X509Data>")
                .text,
            "-----BEGIN CERTIFICATE-----\r\n" + base64.substr(4) +
                "\r\nAAAA\r\n-----END CERTIFICATE-----");

  KeyText text;
  ErrorText error;
  EXPECT_EQ(XmlKeyToText("<RSAKeyValue>no end", text, error), kDecodingFailed);
  EXPECT_EQ(error.text(), "Could not read XML certificate.");
}

TEST(XmlKey, ThePrimesSufficeForAPrivateKey) {
  RsaKeyParts expected;
  RsaKeyParts key;
  ASSERT_EQ(ReadCapiRsaPrivateBlob(Load("rsa.blob"), expected), kOk);
  // D alone is emptied, and the key must still turn into a full private blob.
  const KeyBlob blob = Decoded(Rewritten(Without("D", Load("rsa.xml"))).text);
  ASSERT_EQ(ReadCapiRsaPrivateBlob(blob.bytes, key), kOk);
  EXPECT_EQ(key.dp, expected.dp);
  EXPECT_EQ(key.dq, expected.dq);
}

TEST(XmlKey, IsWrittenInTheKeysTrueWidths) {
  for (const std::string name : {"rsa", "rsa2056"}) {
    RsaKeyParts key;
    ASSERT_EQ(ReadCapiRsaPrivateBlob(Load(name + ".blob"), key), kOk);
    // The copy is taken before the widths are disturbed, and it serves as the expected value.
    const RsaKeyParts expected = key;
    // The modulus gets a zero too many and q loses any it had. The writer must bring both back to
    // the width that follows from the key.
    key.modulus = StrCat('\0', key.modulus);
    key.q.AssignBytes(WithoutLeadingZeros(key.q));
    Str public_xml;
    Str xml;
    WriteRsaKeyValueXml(key, KeyScope::kPublic, public_xml);
    WriteRsaKeyValueXml(key, KeyScope::kPrivate, xml);
    EXPECT_EQ(public_xml, Load(name + ".public.xml"));
    EXPECT_EQ(XmlElementText("Q", xml), Base64Encode(expected.q));
    EXPECT_EQ(XmlElementText("DQ", xml), Base64Encode(expected.dq));
    // The XML is read back through the PEM route and must give the blob that it started from.
    EXPECT_EQ(Decoded(Rewritten(xml).text).bytes, Load(name + ".blob"));
  }

  DsaKeyParts key;
  Str xml;
  ASSERT_EQ(ReadCapiDssPrivateBlob(Decoded(Load("dsa.pem")).bytes, key), kOk);
  WriteDsaKeyValueXml(key, KeyScope::kPrivate, xml);
  EXPECT_EQ(xml, Load("dsa.xml"));

  // A P of 2048 bits goes with a Q of 224 bits, or of 256.
  key.p = std::string(256, 'p');
  // 32 bytes are 256 bits, more than the 20 bytes of a classic Q, and the writer must not cut
  // them.
  key.q = std::string(32, 'q');
  xml.Clear();
  WriteDsaKeyValueXml(key, KeyScope::kPublic, xml);
  EXPECT_EQ(XmlElementText("Q", xml), Base64Encode(key.q));
  // key.x is still set from dsa.pem, so an empty X shows that the public scope leaves it out.
  EXPECT_EQ(XmlElementText("X", xml), "");
}

}  // namespace
}  // namespace corvane
