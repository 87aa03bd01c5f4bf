#include "keys/formats/pbe.h"

#include "core/errors.h"
#include "core/table.h"
#include "core/text.h"
#include "crypto/cipher/cipher_ctx.h"
#include "crypto/hash/pbkdf2.h"

namespace corvane {
namespace {

constexpr std::size_t kMaxPbkdf2Blocks = 29;

struct NamedHash {
  std::string_view name;
  HashId id;
};

constexpr NamedHash kIteratedDigests[] = {
    {"MD5", HashId::kMd5},
    {"SHA1", HashId::kSha1},
    {"MD2", HashId::kMd2},
};

constexpr NamedHash kPrfHashes[] = {
    {"SHA1", HashId::kSha1},        {"SHA224", HashId::kSha224}, {"SHA256", HashId::kSha256},
    {"SHA384", HashId::kSha384},    {"SHA512", HashId::kSha512}, {"MD5", HashId::kMd5},
    {"RIPEMD", HashId::kRipemd160},
};

struct KeyBodyCipher {
  std::string_view name;
  CipherId algorithm;
  CipherMode mode;
  std::size_t key_size;
};

constexpr KeyBodyCipher kKeyBodyCiphers[] = {
    {kDesEde3Cbc, CipherId::kTripleDes, CipherMode::kCbc, 24},
    {"3des-cbc", CipherId::kTripleDes, CipherMode::kCbc, 24},
    {"DES-EDE3-CFB", CipherId::kTripleDes, CipherMode::kCfb, 24},
    {"AES-128-CBC", CipherId::kAes, CipherMode::kCbc, 16},
};

const KeyBodyCipher* FindKeyBodyCipher(std::string_view name) {
  return FindRow(kKeyBodyCiphers, &KeyBodyCipher::name, name);
}

Str IteratedDigest(HashId hash, const PbeContext& context, std::size_t size) {
  Str output;
  Str digest;
  while (output.size() < size) {
    digest = context.variant == PbeVariant::kSsh2
                 ? Digest(hash, context.password, digest, context.salt)
                 : Digest(hash, digest, context.password, context.salt);
    for (std::uint32_t i = 1; i < context.iterations; ++i) digest = Digest(hash, digest);
    output.Append(digest);
  }
  output.Resize(size);
  return output;
}

}  // namespace

int Pbkdf2Derive(HashId prf, ByteView password, ByteView salt, std::uint32_t iterations,
                 std::size_t size, Str& out) {
  if (size > kMaxPbkdf2Blocks * HashCtx(prf).DigestSize()) return kOutOfMemory;
  out.Clear();
  for (std::uint32_t block = 0; out.size() < size; ++block) {
    out.Append(Pbkdf2Block(prf, password, salt, iterations, block));
  }
  out.Resize(size);
  return kOk;
}

int DeriveKeyFromPassword(const PbeContext& context, std::size_t size, Str& out) {
  const Str name = StrToUpperAscii(context.hash_name);
  if (name.view().find("HMAC") != std::string_view::npos) {
    const auto* prf = FindRowIf(kPrfHashes, [&](const NamedHash& hash) {
      return name.view().find(hash.name, 1) != std::string_view::npos;
    });
    if (prf == nullptr) return kUnknownDigest;
    return Pbkdf2Derive(prf->id, context.password, context.salt, context.iterations, size, out);
  }

  const auto* hash = FindRow(kIteratedDigests, &NamedHash::name, name.view());
  if (hash == nullptr) return kUnknownDigest;
  out = IteratedDigest(hash->id, context, size);
  return kOk;
}

int DeriveKeyAndIv(PbeContext& context, std::size_t key_size, std::size_t iv_size) {
  Str material;
  RETURN_IF_ERROR(DeriveKeyFromPassword(context, key_size + iv_size, material));
  context.key = material.view().substr(0, key_size);
  context.iv = material.view().substr(key_size);
  return kOk;
}

bool IsKeyBodyCipher(std::string_view cipher_name) {
  return FindKeyBodyCipher(cipher_name) != nullptr;
}

int DecryptKeyBody(std::string_view cipher_name, PbeContext context, ByteView iv, Str& body) {
  const KeyBodyCipher* const row = FindKeyBodyCipher(cipher_name);
  if (row == nullptr) return kUnknownAlgorithm;
  RETURN_IF_ERROR(DeriveKeyAndIv(context, row->key_size, 0));

  CipherCtx cipher({.algorithm = row->algorithm, .mode = row->mode});
  RETURN_IF_ERROR(cipher.InitDecrypt(context.key, iv));
  return cipher.CryptInPlace(body.mutable_bytes());
}

}  // namespace corvane
