/*
 * Finds out which kind of private key file it has by trying one reader after another. Each reader
 * answers kWrongKeyFileKind for data that is not its own, and any other code ends the search. PEM
 * and PKCS #8 files both come down to DER, which DerToBlob passes on by algorithm, while the SSH2
 * and PuTTY readers make the blob themselves.
 */
#include "keys/formats/private_key_file.h"

#include <utility>

#include "core/errors.h"
#include "keys/formats/pem.h"
#include "keys/formats/pkcs8.h"
#include "keys/formats/ppk_file.h"
#include "keys/formats/private_key_der.h"
#include "keys/formats/ssh2_key_file.h"

namespace corvane {
namespace {

// Ties a PEM label to the algorithm that DerToBlob needs, since the label is what tells these keys
// apart.
struct PemKeyKind {
  std::string_view label;
  KeyAlgorithm algorithm;
};

constexpr PemKeyKind kPemKeyKinds[] = {
    {"RSA PRIVATE KEY", KeyAlgorithm::kRsa},
    {"DSA PRIVATE KEY", KeyAlgorithm::kDsa},
    {"EC PRIVATE KEY", KeyAlgorithm::kEc},
};

// The key's algorithm is known by now.
int DerToBlob(ByteView der, KeyBlob& key, ErrorText& error) {
  if (key.algorithm == KeyAlgorithm::kRsa) return RsaPrivateKeyDerToBlob(der, key.bytes);
  if (key.algorithm == KeyAlgorithm::kDsa) return DsaPrivateKeyDerToBlob(der, key.bytes);
  return EcPrivateKeyDerToBlob(der, key.bytes, error);
}

int ReadPemFile(ByteView data, std::string_view password, KeyBlob& key, ErrorText& error) {
  for (const PemKeyKind& kind : kPemKeyKinds) {
    Str der;
    const int code = PemReadBlock(kind.label, data, password, PemLabel::kRequired, der);
    // Only a missing label moves on to the next one. A block that was found but could not be read
    // ends the loop with its own code.
    if (code == kWrongKeyFileKind) continue;
    RETURN_IF_ERROR(code);
    // Must come before DerToBlob, which chooses its reader by this field.
    key.algorithm = kind.algorithm;
    return DerToBlob(der, key, error);
  }
  return kWrongKeyFileKind;
}

int ReadPkcs8File(ByteView data, std::string_view password, KeyBlob& key, ErrorText& error) {
  Str der;
  RETURN_IF_ERROR(Pkcs8DecodePrivateKey(data, password, key.algorithm, der));
  return DerToBlob(der, key, error);
}

// The password serves twice: for the armour, and for the cipher that the record inside may name.
int ReadSsh2File(ByteView data, std::string_view password, KeyBlob& key, ErrorText& error) {
  Str record;
  RETURN_IF_ERROR(PemReadBlock(kPemSsh2PrivateKey, data, password, PemLabel::kRequired, record));
  return ReadSsh2PrivateKey(record, password, key, error);
}

}  // namespace

int DecodePrivateKeyFile(ByteView data, std::string_view password, KeyBlob& out, ErrorText& error) {
  // The readers share one signature, which this list needs to have a single element type.
  for (const auto read : {ReadPemFile, ReadPkcs8File, ReadSsh2File, PpkDecodeKeyFile}) {
    // A new key for each reader keeps what a failed one has set, such as the algorithm, from
    // reaching the next or `out`.
    KeyBlob key;
    const int code = read(data, password, key, error);
    if (code == kOk) out = std::move(key);
    if (code != kWrongKeyFileKind) return code;
  }
  return error.Fail(kWrongKeyFileKind, kPemFailureText);
}

}  // namespace corvane
