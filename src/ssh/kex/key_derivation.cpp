/*
 * Derives the keys of a session by hashing K and H once and going on from a copy of that state for
 * each block of output.
 */
#include "ssh/kex/key_derivation.h"

#include "core/str_cat.h"
#include "core/wire_buffer.h"
#include "ssh/kex/diffie_hellman.h"

namespace corvane {

KeyDerivation::KeyDerivation(HashId hash, const BigInt& shared_secret, ByteView exchange_hash,
                             ByteView session_id)
    : after_secret_(hash), session_id_(session_id.text()) {
  WireBuffer secret;
  SshPacketWriteMpint(secret, shared_secret);
  after_secret_.Update(secret);
  after_secret_.Update(exchange_hash);
}

Str KeyDerivation::DeriveKey(char letter, std::size_t size) const {
  Str key;
  // With SHA-256 and a size of 48, the first round hashes the letter and session id into 32 bytes,
  // the second hashes those 32 into 32 more, and the 64 are cut to 48.
  while (key.size() < size) {
    HashCtx hash = after_secret_;
    hash.Update(key.empty() ? StrCat(letter, session_id_) : key);
    key.Append(hash.Final());
  }
  key.Resize(size);
  return key;
}

}  // namespace corvane
