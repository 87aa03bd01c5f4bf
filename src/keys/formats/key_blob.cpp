#include "keys/formats/key_blob.h"

#include "keys/formats/oid.h"

namespace corvane {

KeyAlgorithm KeyAlgorithmOfOid(std::string_view oid) {
  if (oid == kOidRsa) return KeyAlgorithm::kRsa;
  if (oid == kOidDsa) return KeyAlgorithm::kDsa;
  return oid == kOidEcPublicKey ? KeyAlgorithm::kEc : KeyAlgorithm::kUnknown;
}

}  // namespace corvane
