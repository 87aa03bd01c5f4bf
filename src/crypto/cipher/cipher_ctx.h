#pragma once

#include <cstddef>
#include <memory>

#include "core/bytes.h"
#include "core/str.h"
#include "crypto/cipher/algorithms.h"
#include "crypto/cipher/block_cipher.h"
#include "crypto/cipher/gcm.h"
#include "crypto/cipher/padding.h"
#include "crypto/cipher/rc4.h"

namespace corvane {

// The first five have the values of CryptoAPI's KP_MODE.
enum class CipherMode {
  kCbc = 1,
  kEcb = 2,
  kOfb = 3,
  kCfb = 4,
  kCts = 5,  // CBC with ciphertext stealing, which always swaps the last two blocks (CBC-CS3).
  kGcm = 6,  // For CipherId::kAesGcm, which has no other.
};

struct CipherSettings {
  CipherId algorithm = CipherId::kAes;
  CipherMode mode = CipherMode::kCbc;            // RC4 needs none.
  CipherPadding padding = CipherPadding::kNone;  // For ECB and CBC.
  std::size_t block_bits = 128;                  // For Rijndael and XXTEA, which have a choice.
  bool whole_buffer = false;                     // For XXTEA: each run is one block, in no mode.
  bool full_block_feedback = true;               // For OFB and CFB, which else feed back 8 bits.
};

// Encrypts or decrypts one message at a time. Call InitEncrypt or InitDecrypt, then Update any
// number of times, then Final; or, for a stream that has no end, CryptInPlace.
//
// Output is appended to `out`, in which the input must not lie. Discard it after a failure.
class CipherCtx {
 public:
  explicit CipherCtx(const CipherSettings& settings = {});

  // In bytes; 1 for RC4 and GCM, which take any length.
  std::size_t block_size() const { return block_size_; }

  // Fail with kInvalidKeyLength and kInvalidIvLength.
  [[nodiscard]] int CheckKeyBits(std::size_t bits) const;
  [[nodiscard]] int CheckIvBits(std::size_t bits) const;

  // Check and store the key and the IV, and start a message.
  [[nodiscard]] int InitEncrypt(ByteView key, ByteView iv);
  [[nodiscard]] int InitDecrypt(ByteView key, ByteView iv);

  // Stores the IV for the next start. ECB ignores it, and RC4 and GCM take any length.
  [[nodiscard]] int SetIv(ByteView iv);

  // Start a new message with the stored key and IV. Until one has succeeded, data is refused with
  // kRefused. Fail with kUnknownAlgorithm, also for a block size that the algorithm does not have.
  [[nodiscard]] int StartEncrypt() { return Start(CipherDirection::kEncrypt); }
  [[nodiscard]] int StartDecrypt() { return Start(CipherDirection::kDecrypt); }

  // Transforms the next bytes where they are, without allocating. ECB and CBC need whole blocks,
  // or fail with kPartialBlock and do nothing. OFB and CFB with full feedback begin a new block
  // with each call. Ciphertext stealing cannot work in place, and fails with kUnknownCipherMode.
  [[nodiscard]] int CryptInPlace(MutableBytes data);

  // Takes from the front of `data` all that the mode can process. ECB, CBC and ciphertext stealing
  // leave a partial block there, which the caller brings again with the next call.
  [[nodiscard]] int Update(ByteView& data, Str& out);

  // Processes the last bytes, and adds the padding or removes it from the end of `out`. Fails with
  // kPartialBlock, kInvalidPadding or kTooShortToSteal; decrypting GCM fails with kTagMissing or
  // kTagMismatch, and then empties `out`.
  [[nodiscard]] int Final(ByteView data, Str& out);

  // Every GCM message needs this after its start, if only with no bytes.
  [[nodiscard]] int AddAad(ByteView aad) { return gcm_.AddAad(aad); }

  // The length of the tags to make: 96, which is the default, to 128 in steps of 8. Outside GCM
  // only 0 is allowed. Fails with kInvalidTagLength.
  [[nodiscard]] int SetTagBits(std::size_t bits);

  // The tag that Final has made, or the one that it is to expect.
  ByteView tag() const { return tag_.bytes(); }
  void set_tag(ByteView tag) { tag_.AssignBytes(tag); }

 private:
  bool encrypting() const { return direction_ == CipherDirection::kEncrypt; }
  bool IsWholeBuffer() const;
  bool TakesAnyLength() const;

  [[nodiscard]] int Init(CipherDirection direction, ByteView key, ByteView iv);
  [[nodiscard]] int Start(CipherDirection direction);
  [[nodiscard]] int Process(ByteView data, Str& out);
  [[nodiscard]] int RunMode(MutableBytes data);
  [[nodiscard]] int RunWholeBuffer(MutableBytes data);
  [[nodiscard]] int RunGcm(MutableBytes data);
  [[nodiscard]] int PaddedFinal(ByteView data, Str& out);
  [[nodiscard]] int GcmFinal(ByteView data, Str& out);
  void CtsUpdate(ByteView data, Str& out);
  [[nodiscard]] int CtsFinal(ByteView data, Str& out);

  CipherSettings settings_;
  const CipherAlgorithm* algorithm_;
  std::size_t block_size_ = 1;
  CipherDirection direction_ = CipherDirection::kEncrypt;
  bool started_ = false;
  Str key_;
  Str iv_;
  Str feedback_;  // The chaining value, one block long.
  Str pending_;   // What ciphertext stealing holds back.
  Str tag_;

  // The algorithm is one of these.
  std::unique_ptr<BlockCipher> block_cipher_;
  Rc4 rc4_;
  GcmState gcm_;
};

}  // namespace corvane
