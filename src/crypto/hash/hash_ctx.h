// Message digests. A digest fits inside its Str, so nothing here allocates or throws.

#pragma once

#include <cstddef>
#include <variant>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/hash/keccak.h"
#include "crypto/hash/md2.h"
#include "crypto/hash/md4.h"
#include "crypto/hash/md5.h"
#include "crypto/hash/md5_sha1.h"
#include "crypto/hash/ripemd160.h"
#include "crypto/hash/sha1.h"
#include "crypto/hash/sha2.h"

namespace corvane {

enum class HashId {
  kSha1 = 0,
  kMd5 = 1,
  kSha256 = 2,
  kSha224 = 3,
  kSha512 = 4,
  kSha512T224 = 5,
  kSha512T256 = 6,
  kSha384 = 7,
  kRipemd160 = 8,
  kMd4 = 9,
  kMd2 = 10,
  kMd5Sha1 = 11,
  kKeccak224 = 12,
  kKeccak256 = 13,
  kKeccak384 = 14,
  kKeccak512 = 15,
};

// A running hash whose algorithm is chosen at run time. A copy goes on independently.
class HashCtx {
 public:
  // The id has to be one of those named above.
  explicit HashCtx(HashId id = HashId::kSha1);

  // Starts a new message with the algorithm of that number. For a number that is no HashId it
  // returns kUnknownAlgorithm and changes nothing.
  [[nodiscard]] int SelectAlgorithm(int id);

  HashId id() const { return static_cast<HashId>(state_.index()); }
  std::size_t DigestSize() const;
  std::size_t DigestBits() const { return 8 * DigestSize(); }

  void Update(ByteView data);

  // The same as `first.Update(first_data); second.Update(second_data);` for two different hashes,
  // and faster when both are SHA-1.
  static void UpdatePair(HashCtx& first, ByteView first_data, HashCtx& second,
                         ByteView second_data);

  // The digest of all that was fed so far. It does not start a new message.
  Str Final() const;

 private:
  // In the order of the ids.
  using State =
      std::variant<Sha1State, Md5State, Sha256, Sha224, Sha512, Sha512T224, Sha512T256, Sha384,
                   Ripemd160State, Md4State, Md2State, Md5Sha1State, KeccakState<224>,
                   KeccakState<256>, KeccakState<384>, KeccakState<512>>;

  State state_;
};

// The digest of the pieces, one after the other. Each is anything that converts to a ByteView.
template <typename... Pieces>
Str Digest(HashId id, const Pieces&... pieces) {
  HashCtx hash(id);
  (hash.Update(pieces), ...);
  return hash.Final();
}

inline Str Md4Digest(ByteView data) { return Digest(HashId::kMd4, data); }
inline Str Md5Digest(ByteView data) { return Digest(HashId::kMd5, data); }
inline Str Sha1Digest(ByteView data) { return Digest(HashId::kSha1, data); }
inline Str Sha256Digest(ByteView data) { return Digest(HashId::kSha256, data); }

}  // namespace corvane
