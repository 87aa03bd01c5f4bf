// CNG's elliptic curves over libcrypto, as strict about names and blobs as the original.

#include "platform/ec_key.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>

#include <algorithm>
#include <string>

#include "core/bytes.h"
#include "support/native/libcrypto.h"

namespace corvane::platform {
namespace {

using namespace test::libcrypto;

constexpr int kInvalidParameter = static_cast<int>(0xC000000D);
constexpr int kBufferTooSmall = static_cast<int>(0xC0000023);
constexpr int kNotSupported = static_cast<int>(0xC00000BB);
constexpr int kNotFound = static_cast<int>(0xC0000225);

// A blob starts with a four-character magic and the coordinate width as a little-endian 32-bit
// number; the key's numbers follow.
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kTlsMasterSecretSize = 48;

// One named algorithm on one curve. The algorithm handle of an EcKey is a pointer to a row, which
// its methods cast back to learn the width and whether the key may agree on a secret.
struct AlgorithmRow {
  std::u16string_view name;
  const char* curve;
  std::uint32_t bits;
  std::string_view public_magic;
  std::string_view private_magic;

  // Bytes in one coordinate or scalar, rounded up: 256 bits give 32, and 521 bits give (521 + 7) /
  // 8 = 66.
  std::uint32_t width() const { return (bits + 7) / 8; }
  bool signs() const { return name.starts_with(u"ECDSA"); }
};

// The two uses of a curve differ only in name and magic, so an ECDSA blob is refused under an ECDH
// name even though the numbers in it would fit.
constexpr AlgorithmRow kAlgorithms[] = {
    {u"ECDSA_P256", "P-256", 256, "ECS1", "ECS2"}, {u"ECDH_P256", "P-256", 256, "ECK1", "ECK2"},
    {u"ECDSA_P384", "P-384", 384, "ECS3", "ECS4"}, {u"ECDH_P384", "P-384", 384, "ECK3", "ECK4"},
    {u"ECDSA_P521", "P-521", 521, "ECS5", "ECS6"}, {u"ECDH_P521", "P-521", 521, "ECK5", "ECK6"},
};

// For a private ECDSA_P256 blob this gives "ECS2" and then the bytes 32, 0, 0, 0. Import compares
// against it and ExportPrivateBlob begins with it, so the two agree on the format.
Bytes BlobHeader(const AlgorithmRow& row, EcBlobType type) {
  const std::string_view magic =
      type == EcBlobType::kPrivate ? row.private_magic : row.public_magic;
  Bytes header(kHeaderSize);
  std::ranges::copy(magic, header.begin());
  StoreLittleEndian(&header[magic.size()], row.width());
  return header;
}

// Hands a result to the caller. Empty bytes mean that an earlier step failed. An empty buffer only
// asks for the size, and the size is set before the length check, so a caller whose buffer is too
// small learns what it needs.
int Deliver(View bytes, MutableBytes out, std::size_t& size) {
  if (bytes.empty()) return kNotSupported;
  size = bytes.size();
  if (out.empty()) return 0;
  if (out.size() < size) return kBufferTooSmall;
  std::ranges::copy(bytes, out.begin());
  return 0;
}

Bytes Joined(std::initializer_list<View> pieces) {
  Bytes joined;
  for (const View piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

// Plain ECDH: the secret is the shared point's x coordinate, padded to the field's width. Empty if
// a step fails, such as when the peer's key is on another curve.
Bytes SharedSecret(const Pkey& own, const Pkey& peer, std::size_t width) {
  const Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> context(EVP_PKEY_CTX_new(own.get(), nullptr));
  // The width goes in as the room available and comes back as the length written. For ECDH both
  // are the field's width, so nothing is trimmed.
  Bytes secret(width);
  const bool agreed = EVP_PKEY_derive_init(context.get()) == 1 &&
                      EVP_PKEY_derive_set_peer(context.get(), peer.get()) == 1 &&
                      EVP_PKEY_derive(context.get(), secret.data(), &width) == 1;
  return agreed ? secret : Bytes();
}

// The function of TLS 1.0 (RFC 2246 section 5).
Bytes TlsPrf(View secret, View seed) {
  // The combined MD5 and SHA-1 digest selects the old form of the function, which splits the
  // secret between the two hashes. The output has the fixed length of a master secret.
  const Owned<EVP_PKEY_CTX, EVP_PKEY_CTX_free> prf(EVP_PKEY_CTX_new_id(EVP_PKEY_TLS1_PRF, nullptr));
  EVP_PKEY_derive_init(prf.get());
  EVP_PKEY_CTX_set_tls1_prf_md(prf.get(), EVP_md5_sha1());
  EVP_PKEY_CTX_set1_tls1_prf_secret(prf.get(), secret.data(), static_cast<int>(secret.size()));
  EVP_PKEY_CTX_add1_tls1_prf_seed(prf.get(), seed.data(), static_cast<int>(seed.size()));
  Bytes out(kTlsMasterSecretSize);
  std::size_t size = out.size();
  return EVP_PKEY_derive(prf.get(), out.data(), &size) == 1 ? out : Bytes();
}

// Empty for a hash that OpenSSL lacks.
Bytes ApplyKdf(const KdfParameters& kdf, View secret) {
  // The function takes the label and seed as one run of bytes. The hash, key, prepended and
  // appended parts have no effect here.
  if (kdf.function == u"TLS_PRF") return TlsPrf(secret, Joined({kdf.tls_label, kdf.tls_seed}));
  // The name is narrowed one UTF-16 unit at a time, which is exact for ASCII names such as SHA256.
  const EVP_MD* hash = EVP_get_digestbyname(std::string(kdf.hash.begin(), kdf.hash.end()).c_str());
  if (hash == nullptr) return {};

  // The secret sits between the two optional parts, for the plain hash and for HMAC alike.
  const Bytes message = Joined({kdf.prepend, secret, kdf.append});
  // Room for the longest digest, cut below to the real one: SHA-256 leaves 32 bytes.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned size = 0;
  if (kdf.function == u"HMAC") {
    HMAC(hash, kdf.hmac_key.data(), static_cast<int>(kdf.hmac_key.size()), message.data(),
         message.size(), out.data(), &size);
  } else {
    // Every function name other than the two above comes here and gets the plain hash.
    EVP_Digest(message.data(), message.size(), out.data(), &size, hash, nullptr);
  }
  out.resize(size);
  return out;
}

}  // namespace

// The handle points into the static table, so there is nothing to free.
void CloseCngAlgorithmHandle(NativeHandle /*handle*/) noexcept {}
// The handle owns a shared pointer on the heap, made by Import or Generate. Deleting it gives up
// one reference to the libcrypto key.
void DestroyCngKeyHandle(NativeHandle handle) noexcept { delete reinterpret_cast<Pkey*>(handle); }

// Compares the whole name, with regard to case. An unknown name leaves the current algorithm as it
// was.
int EcKey::OpenAlgorithm(const char16_t* name) {
  const AlgorithmRow* const row = std::ranges::find(kAlgorithms, name, &AlgorithmRow::name);
  if (row == std::end(kAlgorithms)) return kNotFound;
  algorithm_ = Algorithm(row);
  return 0;
}

// Takes X and Y, and for a private blob the scalar, all big-endian and of the row's width. For
// P-256 that makes 8 + 64 = 72 bytes for a public blob and 104 for a private one. The old key
// stays in place on failure, but the algorithm is replaced as soon as the name is found.
int EcKey::Import(const char16_t* algorithm, EcBlobType type, View blob) {
  if (const int status = OpenAlgorithm(algorithm)) return status;
  const AlgorithmRow& row = *algorithm_.as<const AlgorithmRow*>();
  const std::size_t point_size = 2 * row.width();
  const std::size_t scalar_size = type == EcBlobType::kPrivate ? row.width() : 0;
  // This must come before the header is compared, since taking the first eight bytes of a shorter
  // span is undefined.
  if (blob.size() != kHeaderSize + point_size + scalar_size) return kInvalidParameter;
  if (!std::ranges::equal(blob.first(kHeaderSize), BlobHeader(row, type))) return kInvalidParameter;

  // OpenSSL wants a byte for the point's form ahead of X and Y, which the blob does not have.
  KeyData data = {.curve = row.curve,
                  .point = Joined({Bytes{POINT_CONVERSION_UNCOMPRESSED},
                                   blob.subspan(kHeaderSize, point_size)})};
  if (scalar_size > 0) {
    data.numbers.emplace_back(OSSL_PKEY_PARAM_PRIV_KEY, Joined({blob.last(scalar_size)}));
  }
  const Pkey key = MakeKey("EC", data);
  // OpenSSL refuses, for instance, a point that is not on the curve.
  if (!key) return kInvalidParameter;
  key_ = Key(new Pkey(key));
  return 0;
}

int EcKey::Generate(const char16_t* algorithm, std::uint32_t bits) {
  if (const int status = OpenAlgorithm(algorithm)) return status;
  const AlgorithmRow& row = *algorithm_.as<const AlgorithmRow*>();
  // The length must be the curve's own: P-521 takes 521, not the 528 bits that its 66 bytes could
  // hold.
  if (bits != row.bits) return kInvalidParameter;
  key_ = Key(new Pkey(OwnKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", row.curve))));
  return 0;
}

// Writes the layout that Import reads: header, X, Y and scalar. Padding to the row's width keeps
// the length fixed even when a number has leading zero bytes.
int EcKey::ExportPrivateBlob(MutableBytes out, std::size_t& size) const {
  const AlgorithmRow& row = *algorithm_.as<const AlgorithmRow*>();
  Bytes blob = BlobHeader(row, EcBlobType::kPrivate);
  for (const char* name :
       {OSSL_PKEY_PARAM_EC_PUB_X, OSSL_PKEY_PARAM_EC_PUB_Y, OSSL_PKEY_PARAM_PRIV_KEY}) {
    AppendKeyNumber(blob, *key_.as<Pkey*>(), name, row.width());
  }
  return Deliver(blob, out, size);
}

// OpenSSL signs in DER, while CNG's form is r and s side by side at full width, 64 bytes for
// P-256. If signing fails, the empty result passes through PairFromDer and Deliver turns it into
// kNotSupported.
int EcKey::Sign(View digest, MutableBytes signature) const {
  std::size_t size = 0;
  const Bytes der = SignDigest(*key_.as<Pkey*>(), nullptr, digest);
  return Deliver(PairFromDer(der, algorithm_.as<const AlgorithmRow*>()->width()), signature, size);
}

int EcKey::Verify(View digest, View signature) const {
  // PairToDer splits the signature in the middle, so only the exact length gives the right r and
  // s.
  if (signature.size() != 2 * algorithm_.as<const AlgorithmRow*>()->width())
    return kInvalidParameter;
  return VerifyDigest(*key_.as<Pkey*>(), nullptr, digest, PairToDer(signature)) ? 0
                                                                                : kCngBadSignature;
}

int EcKey::Derive(const EcKey& peer, const KdfParameters& kdf, MutableBytes out,
                  std::size_t& size) const {
  const AlgorithmRow& row = *algorithm_.as<const AlgorithmRow*>();
  // Only ECDH keys agree on a secret; the table keeps the two uses apart although OpenSSL would
  // not.
  if (row.signs()) return kNotSupported;
  const Bytes secret = SharedSecret(*key_.as<Pkey*>(), *peer.key_.as<Pkey*>(), row.width());
  // A failed agreement is an invalid parameter, while a hash that OpenSSL lacks leaves ApplyKdf
  // empty and so becomes kNotSupported.
  return secret.empty() ? kInvalidParameter : Deliver(ApplyKdf(kdf, secret), out, size);
}

}  // namespace corvane::platform
