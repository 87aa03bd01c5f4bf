// The input is a key file of any format. Each reader gets it, and gets what its Base64 holds.

#include <string_view>

#include "core/errors.h"
#include "fuzz/fuzzer.h"
#include "keys/formats/capi_blob.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/ec_key_blob.h"
#include "keys/formats/pem.h"
#include "keys/formats/private_key_der.h"
#include "keys/formats/private_key_file.h"
#include "keys/formats/public_key_info.h"
#include "keys/formats/ssh2_key_file.h"
#include "keys/formats/ssh_public_key.h"
#include "keys/formats/xml_key.h"

namespace corvane::test {
namespace {

constexpr std::string_view kPassword = "secret";  // That of the seeds.

// Picks the reader by algorithm, and whatever is neither RSA nor DSA goes to the EC reader. The
// parsed parts are dropped, so callers learn only whether the blob could be read.
int ReadBlob(KeyAlgorithm algorithm, ByteView blob) {
  RsaKeyParts rsa;
  DsaKeyParts dsa;
  EcKeyParts ec;
  if (algorithm == KeyAlgorithm::kRsa) return ReadCapiRsaPrivateBlob(blob, rsa);
  if (algorithm == KeyAlgorithm::kDsa) return ReadCapiDssPrivateBlob(blob, dsa);
  return ReadEcKeyBlob(blob, ec);
}

// Checks both outcomes: a decoded key has to pass its own algorithm's blob reader, and a failed
// decode must not leave partial bytes behind.
void ReadPrivateKeyFile(ByteView file) {
  KeyBlob key;
  ErrorText error;
  if (DecodePrivateKeyFile(file, kPassword, key, error) == kOk) {
    Require(ReadBlob(key.algorithm, key.bytes) == kOk, "a decoded key is a whole blob");
  } else {
    Require(key.bytes.empty(), "a failure gives no key");
  }
}

void ReadText(std::string_view text) {
  ErrorText error;
  Str type;
  Str blob;
  IgnoreError(SshPublicKeyTextParse(text, type, blob));
  // XML that converts becomes key text and goes back through the private key decoder, under the
  // same two checks.
  if (KeyText key; XmlKeyToText(text, key, error) == kOk) ReadPrivateKeyFile(key.text);
}

void ReadDer(ByteView der) {
  ErrorText error;
  Str out;
  IgnoreError(DsaPrivateKeyDerToBlob(der, out));
  IgnoreError(EcPrivateKeyDerToBlob(der, out, error));
  IgnoreError(EcPublicKeyDerToBlob(der, out, error));
  // Both readers get the same info whatever algorithm it names, so at least one meets a key that
  // is not its own.
  if (PublicKeyInfo info; ReadPublicKeyInfo(der, info) == kOk) {
    RsaKeyParts rsa;
    DsaKeyParts dsa;
    IgnoreError(ReadRsaPublicKey(info, rsa));
    IgnoreError(ReadDsaPublicKey(info, dsa));
  }

  std::int32_t number = 0;
  IgnoreError(DerUnwrap(der));
  IgnoreError(DerGetElementInt32(der, 0, number));
  IgnoreError(DerGetElementOidText(der, 0, out));
  IgnoreError(DerGetElementIpv4Text(der, 1, out));
}

void ReadBytes(ByteView bytes) {
  ReadDer(bytes);
  // Raw input is seldom a valid blob, so a refusal counts for nothing here, unlike in
  // ReadPrivateKeyFile.
  for (const auto algorithm : {KeyAlgorithm::kRsa, KeyAlgorithm::kDsa, KeyAlgorithm::kEc}) {
    IgnoreError(ReadBlob(algorithm, bytes));
  }
  ErrorText error;
  KeyBlob private_key;
  DecodedPublicKey public_key;
  IgnoreError(ReadSsh2PrivateKey(bytes, kPassword, private_key, error));
  IgnoreError(DecodeSshPublicKey(bytes, public_key, error));
}

void ReadKeyFile(ByteView file) {
  ReadPrivateKeyFile(file);
  ReadText(file.text());
  ReadBytes(file);
  for (const std::string_view label : {"PRIVATE KEY", "PUBLIC KEY", "EC PRIVATE KEY"}) {
    // The search is for the bare words, not a whole header line. A file with "EC PRIVATE KEY" also
    // contains "PRIVATE KEY", so it is decoded under both labels.
    if (file.text().find(label) != std::string_view::npos) ReadBytes(PemDecodeBlock(label, file));
  }
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::ReadKeyFile({data, size});
  return 0;
}
