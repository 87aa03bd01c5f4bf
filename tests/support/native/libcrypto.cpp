/*
 * Builds keys, signs, verifies and converts signatures with OpenSSL 3's parameter interface, for
 * RSA, DSA and elliptic curves alike. Keys arrive as named big-endian numbers, with a curve and
 * point where needed, and leave as shared pointers. Signatures pass in OpenSSL's own form; the two
 * pair functions change DSA and ECDSA ones to and from r and s at fixed width.
 */
#include "support/native/libcrypto.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/param_build.h>

namespace corvane::test::libcrypto {
namespace {

using Context = Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free>;
using Number = Owned<BIGNUM, BN_free>;
using Pair = Owned<ECDSA_SIG, ECDSA_SIG_free>;

BIGNUM* NewNumber(View bytes) {
  return BN_bin2bn(bytes.data(), static_cast<int>(bytes.size()), nullptr);
}

// Pads on the left with zeros, so a 31-byte number in a width of 32 gets one leading zero byte.
void AppendNumber(Bytes& out, const BIGNUM* number, std::size_t width) {
  out.resize(out.size() + width);
  BN_bn2binpad(number, &out[out.size() - width], static_cast<int>(width));
}

// The hash can be set only after init has chosen signing or verifying. Null when the key does not
// allow the operation.
Context Begin(const Pkey& key, int (*init)(EVP_PKEY_CTX*), const EVP_MD* hash) {
  Context context(EVP_PKEY_CTX_new(key.get(), nullptr));
  if (init(context.get()) != 1) return nullptr;
  if (hash != nullptr) EVP_PKEY_CTX_set_signature_md(context.get(), hash);
  return context;
}

}  // namespace

Pkey MakeKey(const char* type, const KeyData& data) {
  const Owned<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free> builder(OSSL_PARAM_BLD_new());
  // The builder keeps pointers to the numbers until it makes the parameters, so they must live
  // that long. Growth of the vector moves only the owners, not the numbers.
  std::vector<Number> numbers;
  for (const auto& [name, bytes] : data.numbers) {
    OSSL_PARAM_BLD_push_BN(builder.get(), name, numbers.emplace_back(NewNumber(bytes)).get());
  }
  if (data.curve != nullptr) {
    OSSL_PARAM_BLD_push_utf8_string(builder.get(), OSSL_PKEY_PARAM_GROUP_NAME, data.curve, 0);
    OSSL_PARAM_BLD_push_octet_string(builder.get(), OSSL_PKEY_PARAM_PUB_KEY, data.point.data(),
                                     data.point.size());
  }
  const Owned<OSSL_PARAM, OSSL_PARAM_free> parameters(OSSL_PARAM_BLD_to_param(builder.get()));
  const Context context(EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr));
  EVP_PKEY_fromdata_init(context.get());
  EVP_PKEY* key = nullptr;
  const int result = EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_KEYPAIR, parameters.get());
  // Takes ownership before the result is looked at, so that a key is freed on either path.
  const Pkey owned = OwnKey(key);
  return result == 1 ? owned : nullptr;
}

void AppendKeyNumber(Bytes& out, const Pkey& key, const char* name, std::size_t width) {
  BIGNUM* number = nullptr;
  // Given a null pointer, OpenSSL allocates the number, and the caller has to free it.
  EVP_PKEY_get_bn_param(key.get(), name, &number);
  AppendNumber(out, Number(number).get(), width);
}

Bytes SignDigest(const Pkey& key, const EVP_MD* hash, View digest) {
  const Context context = Begin(key, EVP_PKEY_sign_init, hash);
  // This is the greatest size a signature can have. DER signatures vary in length, so the buffer
  // is cut to what was written.
  Bytes signature(EVP_PKEY_get_size(key.get()));
  std::size_t size = signature.size();
  if (EVP_PKEY_sign(context.get(), signature.data(), &size, digest.data(), digest.size()) != 1) {
    return {};
  }
  signature.resize(size);
  return signature;
}

bool VerifyDigest(const Pkey& key, const EVP_MD* hash, View digest, View signature) {
  const Context context = Begin(key, EVP_PKEY_verify_init, hash);
  // Only 1 means a match; 0 is a wrong signature and a negative value an error.
  return EVP_PKEY_verify(context.get(), signature.data(), signature.size(), digest.data(),
                         digest.size()) == 1;
}

Bytes PairFromDer(View der, std::size_t width) {
  const std::uint8_t* cursor = der.data();
  // Parsing moves the cursor, so it works on a copy of the pointer. Bytes that do not parse give
  // an empty result.
  const Pair pair(d2i_ECDSA_SIG(nullptr, &cursor, static_cast<long>(der.size())));
  Bytes out;
  if (!pair) return out;
  // Both numbers still belong to the pair and must not be freed here.
  AppendNumber(out, ECDSA_SIG_get0_r(pair.get()), width);
  AppendNumber(out, ECDSA_SIG_get0_s(pair.get()), width);
  return out;
}

Bytes PairToDer(View pair) {
  const Pair numbers(ECDSA_SIG_new());
  const std::size_t width = pair.size() / 2;
  // The signature takes over both numbers, which is why they are not held by owners of their own.
  ECDSA_SIG_set0(numbers.get(), NewNumber(pair.first(width)), NewNumber(pair.subspan(width)));
  // The first call only measures. The second writes and leaves the cursor past the end, so
  // der.data() cannot be passed directly.
  Bytes der(i2d_ECDSA_SIG(numbers.get(), nullptr));
  std::uint8_t* cursor = der.data();
  i2d_ECDSA_SIG(numbers.get(), &cursor);
  return der;
}

}  // namespace corvane::test::libcrypto
