#include "keys/formats/pkcs8.h"

#include <cstddef>

#include "core/base64.h"
#include "core/errors.h"
#include "keys/formats/der_reader.h"
#include "keys/formats/pbe.h"
#include "keys/formats/pem.h"

namespace corvane {
namespace {

constexpr std::string_view kOidPbes2 = "1.2.840.113549.1.5.13";
constexpr std::string_view kOidPbkdf2 = "1.2.840.113549.1.5.12";
constexpr std::string_view kOidDesEde3Cbc = "1.2.840.113549.3.7";

// The content of the parameters of the AlgorithmIdentifier at `index`, which must have that OID.
int ReadParameters(ByteView elements, std::size_t index, std::string_view expected_oid,
                   ByteView& parameters) {
  ByteView identifier;
  Str oid;
  RETURN_IF_ERROR(DerGetElement(elements, index, identifier));
  RETURN_IF_ERROR(DerGetElementOidText(identifier, 0, oid));
  if (oid != expected_oid) return kUnknownAlgorithm;
  return DerGetElement(identifier, 1, parameters);
}

// Turns an EncryptedPrivateKeyInfo into its PrivateKeyInfo (RFC 8018 appendix A).
int Decrypt(std::string_view password, Str& der) {
  ByteView members;
  ByteView pbes2;
  ByteView pbkdf2;
  ByteView iv;
  RETURN_IF_ERROR(DerReadContent(der, members));
  RETURN_IF_ERROR(ReadParameters(members, 0, kOidPbes2, pbes2));
  RETURN_IF_ERROR(ReadParameters(pbes2, 0, kOidPbkdf2, pbkdf2));
  RETURN_IF_ERROR(ReadParameters(pbes2, 1, kOidDesEde3Cbc, iv));

  PbeContext context;
  context.hash_name = "HMAC-SHA1";
  context.password = password;
  RETURN_IF_ERROR(DerGetElements(pbkdf2, 0, {&context.salt}));
  RETURN_IF_ERROR(DerGetElementUint32(pbkdf2, 1, context.iterations));
  if (context.iterations > kMaxPbkdf2Iterations) return kDerMalformed;

  Str body;
  RETURN_IF_ERROR(DerGetElements(members, 1, {&body}));
  RETURN_IF_ERROR(DecryptKeyBody(kDesEde3Cbc, context, iv, body));
  der = body;
  return kOk;
}

int ReadPrivateKeyInfo(ByteView data, std::string_view password, KeyAlgorithm& algorithm,
                       Str& der) {
  std::string_view body;
  const bool encrypted = PemExtractBody("ENCRYPTED PRIVATE KEY", data, body) == kOk;
  if (!encrypted) RETURN_IF_ERROR(PemExtractBody("PRIVATE KEY", data, body));
  der = Base64Decode(body);
  if (encrypted) RETURN_IF_ERROR(Decrypt(password, der));

  ByteView members;
  ByteView identifier;
  ByteView private_key;
  Str oid;
  RETURN_IF_ERROR(DerReadContent(der, members));
  RETURN_IF_ERROR(DerGetElement(members, 1, identifier));
  RETURN_IF_ERROR(DerGetElement(members, 2, private_key));
  RETURN_IF_ERROR(DerGetElementOidText(identifier, 0, oid));

  // Only an RSA key is complete without the algorithm's parameters.
  algorithm = KeyAlgorithmOfOid(oid);
  if (algorithm == KeyAlgorithm::kRsa) der.AssignBytes(private_key);
  return algorithm == KeyAlgorithm::kUnknown ? kUnknownAlgorithm : kOk;
}

}  // namespace

int Pkcs8DecodePrivateKey(ByteView data, std::string_view password, KeyAlgorithm& algorithm,
                          Str& der) {
  return ReadPrivateKeyInfo(data, password, algorithm, der) == kOk ? kOk : kWrongKeyFileKind;
}

}  // namespace corvane
