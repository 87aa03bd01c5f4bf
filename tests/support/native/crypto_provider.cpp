// CryptoAPI over libcrypto. Key containers last as long as the process.

#include "platform/crypto_provider.h"

#include <openssl/core_names.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "core/bytes.h"
#include "support/native/controls.h"
#include "support/native/libcrypto.h"

namespace corvane::platform {
namespace {

using namespace test::libcrypto;

// The NTE_ codes.
constexpr std::uint32_t kBadHandle = 0x80090001;
constexpr std::uint32_t kBadKey = 0x80090003;
constexpr std::uint32_t kBadData = 0x80090005;
constexpr std::uint32_t kBadSignature = 0x80090006;
constexpr std::uint32_t kBadAlgorithm = 0x80090008;
constexpr std::uint32_t kBadKeyState = 0x8009000B;
constexpr std::uint32_t kNoKey = 0x8009000D;
constexpr std::uint32_t kExists = 0x8009000F;
constexpr std::uint32_t kUnknownProviderType = 0x80090017;
// Not one of the NTE_ codes: Deliver sets it when the caller's buffer is too small.
constexpr std::uint32_t kMoreData = 234;

constexpr std::uint8_t kPrivateKeyBlob = 7;
constexpr std::uint8_t kPlainTextKeyBlob = 8;
constexpr std::uint32_t kRsaKeyExchange = 0xA400;
// The header and the field after it, which every kind of blob has.
constexpr std::size_t kMinBlobSize = 12;
constexpr std::size_t kDssMaxPrimeSize = 128;
constexpr std::size_t kDssSubgroupSize = 20;
constexpr std::size_t kGeneratedBits = 1024;

// A key pair or a public key. version3_blob keeps the bytes of a version 3 import, because
// exporting that version hands them back and does not build them. It is empty for other keys.
struct AsymmetricKey {
  Pkey key;
  KeyExport key_export = KeyExport::kForbidden;
  Bytes version3_blob;

  bool is_dss() const { return EVP_PKEY_is_a(key.get(), "DSA") == 1; }
};

// The length of `iv` also serves as the cipher's block size. In CBC mode its content moves on with
// each call of Crypt.
struct SessionKey {
  std::string cipher;  // OpenSSL's name, without the mode.
  Bytes key;
  Bytes iv;  // One block long.
  SessionMode mode = SessionMode::kCbc;
};

// What a key handle points to. Only one half is filled: an empty session.key marks an asymmetric
// key, and Crypt refuses it by that.
struct Key {
  AsymmetricKey asymmetric;
  SessionKey session;
};

using KeyPairs = std::map<KeySpec, AsymmetricKey>;

// What a provider handle points to. Contexts opened on the same container share `pairs`, so a key
// that is imported or generated through one is seen by the others. `references` counts the handles
// that Share has given out and the first one.
struct Context {
  ProviderType type;
  std::shared_ptr<KeyPairs> pairs;
  std::atomic<int> references = 1;
};

struct Hash {
  // Not owned, so that a hash that outlives its provider is caught by the sanitizer.
  const Context* context;
  // Everything that was hashed so far. The digest is computed from it in Sign and Verify, so
  // neither ends the hash, and more can be added afterwards.
  Bytes message;
};

using ContainerId = std::tuple<KeySet, ProviderType, std::string>;

// Guards the map of containers, but not the key pairs inside them.
std::mutex containers_mutex;
std::map<ContainerId, std::shared_ptr<KeyPairs>> containers;

// The type is part of the identity, so one name can stand for a different container under each
// type. A null name is the same as an empty one.
ContainerId IdOf(const KeyContainer& container) {
  return {container.key_set, container.type, container.name != nullptr ? container.name : ""};
}

// Gives false, an empty object or no value.
template <typename Result = bool>
Result Fail(std::uint32_t error) {
  SetLastSystemError(error);
  return Result();
}

// Whoever holds the handle must release it through the Destroy function for the same T, since the
// handle itself does not record the type.
template <typename T>
NativeHandle NewHandle(T object) {
  return reinterpret_cast<NativeHandle>(new T(std::move(object)));
}

thread_local std::optional<ProviderType> missing_provider;

// An empty missing_provider is unequal to every type, so then only the list on the right decides.
bool IsKnown(ProviderType type) {
  return type != missing_provider && (type == ProviderType::kRsaFull ||
                                      type == ProviderType::kDss || type == ProviderType::kRsaAes);
}

// The context starts with one reference, which the returned provider takes over.
CryptoProvider NewContext(ProviderType type, std::shared_ptr<KeyPairs> pairs) {
  if (!IsKnown(type)) return Fail<CryptoProvider>(kUnknownProviderType);
  return CryptoProvider::Adopt(reinterpret_cast<NativeHandle>(new Context{type, std::move(pairs)}));
}

// Follows the convention of asking twice: an empty `out` returns the size that is needed, and one
// that is too small fails without being written to.
std::optional<std::size_t> Deliver(View bytes, MutableBytes out) {
  if (out.empty()) return bytes.size();
  if (out.size() < bytes.size()) return Fail<std::optional<std::size_t>>(kMoreData);
  std::ranges::copy(bytes, out.begin());
  return bytes.size();
}

// The caller must have checked that 4 bytes follow the offset.
std::uint32_t FieldAt(View blob, std::size_t offset) {
  return LoadLittleEndian<std::uint32_t>(&blob[offset]);
}

// Reads the cipher at offset 4, the key length at 8 and the key from 12 on. A blob for AES-256
// thus says 32 at offset 8 and is 44 bytes long.
NativeHandle ImportSessionKey(const Context& context, View blob) {
  struct Row {
    SessionCipher id;
    const char* name;
    std::size_t key_size;
    std::size_t block_size;
  };
  constexpr Row kRows[] = {{SessionCipher::kTripleDes, "DES-EDE3", 24, 8},
                           {SessionCipher::kAes128, "AES-128", 16, 16},
                           {SessionCipher::kAes192, "AES-192", 24, 16},
                           {SessionCipher::kAes256, "AES-256", 32, 16}};
  const SessionCipher id{FieldAt(blob, 4)};
  const Row* const row = std::ranges::find(kRows, id, &Row::id);
  // An RSA and AES provider offers every row, a plain RSA one only triple DES, and a DSS one none.
  const bool offered = context.type == ProviderType::kRsaAes ||
                       (context.type == ProviderType::kRsaFull && id == SessionCipher::kTripleDes);
  if (row == std::end(kRows) || !offered) return Fail<NativeHandle>(kBadAlgorithm);

  const View key = blob.subspan(kMinBlobSize);
  // Both the stated length and the actual one must fit the cipher, so missing and surplus bytes
  // are refused alike.
  if (FieldAt(blob, 8) != row->key_size || key.size() != row->key_size) {
    return Fail<NativeHandle>(kBadData);
  }
  // The key starts in CBC mode with an IV of zeros, one block long.
  return NewHandle(Key{.session = {row->name, {key.begin(), key.end()}, Bytes(row->block_size)}});
}

// DSSPUBKEY_VER3 or DSSPRIVKEY_VER3, without a J.
Pkey ReadVersion3Blob(View blob) {
  const bool is_private = blob[0] == kPrivateKeyBlob;
  // Where the numbers start. The private form has one more 4-byte field, the length of x at offset
  // 24, which moves all that follows.
  std::size_t offset = is_private ? 52 : 48;
  if (blob.size() < offset || ByteView(blob.subspan(8, 4)) != (is_private ? "DSS4" : "DSS3")) {
    return nullptr;
  }
  // Lengths are stated in bits: 1024 gives 128 bytes for p, and 160 gives 20 for q.
  const std::size_t p_size = FieldAt(blob, 12) / 8;
  const std::size_t q_size = FieldAt(blob, 16) / 8;
  const std::size_t x_size = is_private ? FieldAt(blob, 24) / 8 : 0;
  if (p_size > kDssMaxPrimeSize || q_size != kDssSubgroupSize) return nullptr;
  // Must come before the numbers are taken, as `take` does not check. A private blob with 1024-bit
  // p and 160-bit q and x needs 52 + 3 * 128 + 20 + 20 = 476 bytes.
  if (blob.size() < offset + 3 * p_size + q_size + x_size) return nullptr;

  KeyData data;
  const auto take = [&](const char* name, std::size_t size) {
    // Cuts out the number at `offset` and moves on, so the calls below must keep the order of the
    // blob. Numbers are stored lowest byte first and are reversed for MakeKey.
    const View number = blob.subspan(std::exchange(offset, offset + size), size);
    data.numbers.emplace_back(name, Bytes(number.rbegin(), number.rend()));
  };
  take(OSSL_PKEY_PARAM_FFC_P, p_size);
  take(OSSL_PKEY_PARAM_FFC_Q, q_size);
  take(OSSL_PKEY_PARAM_FFC_G, p_size);
  take(OSSL_PKEY_PARAM_PUB_KEY, p_size);
  if (is_private) take(OSSL_PKEY_PARAM_PRIV_KEY, x_size);
  return MakeKey("DSA", data);
}

AsymmetricKey ReadKeyBlob(View blob, KeyExport key_export) {
  // The second byte is the version. libcrypto's readers take the other kinds, and version 3 has
  // its own reader above. A blob that cannot be read gives a null key, which ImportKey checks for.
  if (blob[1] == 3) return {ReadVersion3Blob(blob), key_export, {blob.begin(), blob.end()}};
  const std::uint8_t* cursor = blob.data();
  const auto read = blob[0] == kPrivateKeyBlob ? b2i_PrivateKey : b2i_PublicKey;
  return {OwnKey(read(&cursor, static_cast<long>(blob.size()))), key_export};
}

Bytes WriteVersion2Blob(const Pkey& key) {
  const Owned<BIO, BIO_free> memory(BIO_new(BIO_s_mem()));
  // A failed write returns a negative size, which becomes an empty blob and in ExportPrivateBlob
  // an error.
  Bytes blob(std::max(i2b_PrivateKey_bio(memory.get(), key.get()), 0));
  BIO_read(memory.get(), blob.data(), static_cast<int>(blob.size()));
  return blob;
}

// Works in place on whole blocks: 20 bytes for a cipher with blocks of 16 are refused. Each call
// sets up a new cipher context, so only the IV in the session carries state from one call to the
// next.
bool Crypt(Key* key, MutableBytes blocks, int encrypt) {
  if (key == nullptr || key->session.key.empty()) return Fail(kBadKey);
  SessionKey& session = key->session;
  if (blocks.size() % session.iv.size() != 0) return Fail(kBadData);

  const bool chained = session.mode == SessionMode::kCbc;
  const Owned<EVP_CIPHER_CTX, EVP_CIPHER_CTX_free> cipher(EVP_CIPHER_CTX_new());
  const std::string name = session.cipher + (chained ? "-CBC" : "-ECB");
  EVP_CipherInit(cipher.get(), EVP_get_cipherbyname(name.c_str()), session.key.data(),
                 session.iv.data(), encrypt);
  // Without padding the update puts out every block at once, so no final call is needed and the
  // size stays the same. With it, decryption would hold back the last block.
  EVP_CIPHER_CTX_set_padding(cipher.get(), 0);
  int size = static_cast<int>(blocks.size());
  if (EVP_CipherUpdate(cipher.get(), blocks.data(), &size, blocks.data(), size) != 1) return false;
  // Keeps the chain going: encrypting 32 bytes at once or as two calls of 16 gives the same
  // result. ECB has no chain, and its IV stays as it was.
  if (chained) EVP_CIPHER_CTX_get_updated_iv(cipher.get(), session.iv.data(), session.iv.size());
  return true;
}

Bytes Sha1(View message) {
  Bytes digest(EVP_MD_get_size(EVP_sha1()));
  EVP_Digest(message.data(), message.size(), digest.data(), nullptr, EVP_sha1(), nullptr);
  return digest;
}

// Between CryptoAPI's byte order and everybody else's.
Bytes Flipped(const AsymmetricKey& key, Bytes signature) {
  // An RSA signature is one number and is reversed as a whole: 1 2 3 4 becomes 4 3 2 1. A DSS
  // signature is two numbers of equal length, each reversed in its place: 2 1 4 3. Applying this
  // twice restores the input, so Sign and Verify share it.
  const auto split = signature.begin() + (key.is_dss() ? signature.size() / 2 : 0);
  std::reverse(signature.begin(), split);
  std::reverse(split, signature.end());
  return signature;
}

}  // namespace

void ReleaseProviderHandle(NativeHandle handle) noexcept {
  auto* const context = reinterpret_cast<Context*>(handle);
  // The decrement and the test are one atomic step, so of several threads that release a context
  // exactly one deletes it.
  if (--context->references == 0) delete context;
}

void DestroyKeyHandle(NativeHandle handle) noexcept { delete reinterpret_cast<Key*>(handle); }
void DestroyHashHandle(NativeHandle handle) noexcept { delete reinterpret_cast<Hash*>(handle); }

std::optional<std::size_t> CryptoKey::ExportPrivateBlob(PrivateBlobVersion version,
                                                        MutableBytes blob) const {
  const AsymmetricKey& pair = handle_.as<Key*>()->asymmetric;
  Bytes bytes;
  if (pair.key_export == KeyExport::kAllowed) {
    bytes =
        version == PrivateBlobVersion::kVersion3 ? pair.version3_blob : WriteVersion2Blob(pair.key);
  }
  // No bytes means that the export is forbidden, that the key did not come from a version 3 blob
  // though one is asked for, or that writing failed. All three give the same error.
  return bytes.empty() ? Fail<std::optional<std::size_t>>(kBadKeyState) : Deliver(bytes, blob);
}

bool CryptoKey::SetMode(SessionMode mode) {
  if (!handle_) return Fail(kBadKey);
  handle_.as<Key*>()->session.mode = mode;
  return true;
}

bool CryptoKey::SetIv(View iv) {
  if (!handle_) return Fail(kBadKey);
  Bytes& own = handle_.as<Key*>()->session.iv;
  // `iv` must hold at least one block; what follows the first block is ignored. Setting it also
  // starts a new chain.
  std::ranges::copy(iv.first(own.size()), own.begin());
  return true;
}

std::optional<std::size_t> CryptoKey::BlockSize() const {
  if (!handle_) return Fail<std::optional<std::size_t>>(kBadKey);
  return handle_.as<Key*>()->session.iv.size();
}

bool CryptoKey::Encrypt(MutableBytes blocks) { return Crypt(handle_.as<Key*>(), blocks, 1); }
bool CryptoKey::Decrypt(MutableBytes blocks) { return Crypt(handle_.as<Key*>(), blocks, 0); }

bool CryptoHash::Update(View bytes) {
  Bytes& message = handle_.as<Hash*>()->message;
  message.insert(message.end(), bytes.begin(), bytes.end());
  return true;
}

// Signs with the provider's pair, not with a key handle. A call that only asks for the size signs
// as well and drops the result.
std::optional<std::size_t> CryptoHash::Sign(KeySpec key, MutableBytes signature) {
  const Hash& hash = *handle_.as<Hash*>();
  if (!hash.context->pairs->contains(key)) return Fail<std::optional<std::size_t>>(kNoKey);
  const AsymmetricKey& pair = hash.context->pairs->at(key);
  Bytes bytes = SignDigest(pair.key, EVP_sha1(), Sha1(hash.message));
  if (bytes.empty()) return Fail<std::optional<std::size_t>>(kBadKey);
  // libcrypto gives a DSS signature as DER of varying length, while CryptoAPI's is always two
  // numbers of 20 bytes, 40 in all.
  if (pair.is_dss()) bytes = PairFromDer(bytes, kDssSubgroupSize);
  return Deliver(Flipped(pair, bytes), signature);
}

bool CryptoHash::Verify(const CryptoKey& key, View signature) {
  if (!key) return Fail(kBadKey);
  const AsymmetricKey& signer = reinterpret_cast<Key*>(key.native_handle())->asymmetric;
  // Undoes the steps of Sign in reverse: first the byte order, then the form.
  Bytes bytes = Flipped(signer, {signature.begin(), signature.end()});
  if (signer.is_dss()) {
    // PairToDer gets two halves of exactly 20 bytes, so any other length is turned down first.
    if (bytes.size() != 2 * kDssSubgroupSize) return Fail(kBadSignature);
    bytes = PairToDer(bytes);
  }
  return VerifyDigest(signer.key, EVP_sha1(), Sha1(handle_.as<Hash*>()->message), bytes) ||
         Fail(kBadSignature);
}

CryptoProvider CryptoProvider::OpenEphemeral(ProviderType type, const char* /*provider*/) {
  // The pairs are in no container and vanish with the last reference to the context.
  return NewContext(type, std::make_shared<KeyPairs>());
}

CryptoProvider CryptoProvider::OpenContainer(const KeyContainer& container) {
  const std::lock_guard lock(containers_mutex);
  const auto found = containers.find(IdOf(container));
  if (found == containers.end()) return Fail<CryptoProvider>(kNoSuchContainer);
  return NewContext(container.type, found->second);
}

CryptoProvider CryptoProvider::CreateContainer(const KeyContainer& container) {
  const std::lock_guard lock(containers_mutex);
  // If the container exists, emplace leaves it and its keys untouched, and the new, empty set of
  // pairs is dropped.
  const auto [entry, is_new] = containers.emplace(IdOf(container), std::make_shared<KeyPairs>());
  return is_new ? NewContext(container.type, entry->second) : Fail<CryptoProvider>(kExists);
}

bool CryptoProvider::DeleteContainer(const KeyContainer& container) {
  const std::lock_guard lock(containers_mutex);
  // Providers that are already open on the container keep their share of the pairs and go on
  // working.
  return containers.erase(IdOf(container)) != 0 || Fail(kNoSuchContainer);
}

// Gives a second provider on the same context, and so the same pairs. The count goes up before
// Adopt, which takes over that new reference.
CryptoProvider CryptoProvider::Share(NativeHandle handle) {
  if (handle == 0) return Fail<CryptoProvider>(kBadHandle);
  ++reinterpret_cast<Context*>(handle)->references;
  return Adopt(handle);
}

CryptoKey CryptoProvider::ImportKey(View blob, KeyExport key_export) const {
  if (!handle_) return Fail<CryptoKey>(kBadHandle);
  // Lets the code below read the type, the version and the fields at 4 and 8 without further
  // checks.
  if (blob.size() < kMinBlobSize) return Fail<CryptoKey>(kBadData);
  const Context& context = *handle_.as<Context*>();
  if (blob[0] == kPlainTextKeyBlob) return CryptoKey(ImportSessionKey(context, blob));

  const AsymmetricKey key = ReadKeyBlob(blob, key_export);
  if (!key.key) return Fail<CryptoKey>(kBadData);
  // A DSS provider takes only DSS keys, and the other types take none of them.
  if (key.is_dss() != (context.type == ProviderType::kDss)) return Fail<CryptoKey>(kBadAlgorithm);
  // A private key also becomes the provider's own pair, in place of one that was there for the
  // same KeySpec. A public key lives only in the handle that is returned.
  if (blob[0] == kPrivateKeyBlob) {
    const bool for_exchange = FieldAt(blob, 4) == kRsaKeyExchange;
    (*context.pairs)[for_exchange ? KeySpec::kKeyExchange : KeySpec::kSignature] = key;
  }
  return CryptoKey(NewHandle(Key{key}));
}

// Only RSA pairs are ever asked for.
CryptoKey CryptoProvider::GenerateKeyPair(KeySpec key) const {
  if (!handle_) return Fail<CryptoKey>(kBadHandle);
  (*handle_.as<Context*>()->pairs)[key] = {OwnKey(EVP_RSA_gen(kGeneratedBits))};
  // The new pair has replaced an older one for this KeySpec. It was stored with exporting
  // forbidden, the default, so ExportPrivateBlob refuses it.
  return GetKeyPair(key);
}

CryptoKey CryptoProvider::GetKeyPair(KeySpec key) const {
  if (!handle_) return Fail<CryptoKey>(kBadHandle);
  const KeyPairs& pairs = *handle_.as<Context*>()->pairs;
  // The handle gets its own AsymmetricKey, so it keeps the old pair if the provider's is replaced
  // later.
  return pairs.contains(key) ? CryptoKey(NewHandle(Key{pairs.at(key)})) : Fail<CryptoKey>(kNoKey);
}

CryptoHash CryptoProvider::CreateSha1Hash() const {
  if (!handle_) return Fail<CryptoHash>(kBadHandle);
  // Takes no reference to the context, so the provider must stay open until the last call of Sign.
  return CryptoHash(NewHandle(Hash{handle_.as<Context*>()}));
}

}  // namespace corvane::platform

namespace corvane::test {

// Only opening and creating providers is affected; those already open can still be used and
// shared. The former value is kept, so scopes can be nested.
ScopedMissingProvider::ScopedMissingProvider(platform::ProviderType type)
    : previous_(std::exchange(platform::missing_provider, type)) {}

ScopedMissingProvider::~ScopedMissingProvider() { platform::missing_provider = previous_; }

}  // namespace corvane::test
