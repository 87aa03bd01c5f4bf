/*
 * Drives one cipher from key setup to the last bytes of a message. The constructor looks up the
 * algorithm and creates its block cipher; Init stores key and IV, and Start resets the running
 * state from them. Update and Final then append to `out`, mostly through Process and CryptInPlace,
 * which picks RunMode for chained blocks or RunWholeBuffer for RC4, AES-GCM and whole-buffer
 * XXTEA. Ciphertext stealing takes its own path, through pending_. Until Start has succeeded,
 * these calls return kRefused.
 */
#include "crypto/cipher/cipher_ctx.h"

#include <algorithm>

#include "core/errors.h"
#include "crypto/cipher/modes.h"

namespace corvane {
namespace {

constexpr BitLengths kTagBits = {96, 128, 8};
constexpr std::size_t kDefaultTagSize = 12;

}  // namespace

CipherCtx::CipherCtx(const CipherSettings& settings)
    : settings_(settings), algorithm_(FindCipherAlgorithm(settings.algorithm)) {
  if (algorithm_ == nullptr || algorithm_->create == nullptr) return;
  const BitLengths& choice = algorithm_->block_bits;
  // A cipher with a single block length ignores the setting; Rijndael and XXTEA depend on it.
  const std::size_t bits = choice.min == choice.max ? choice.min : settings.block_bits;
  // Without a block cipher, Start ends in kUnknownAlgorithm.
  if (!choice.Contains(bits)) return;
  block_size_ = bits / 8;
  block_cipher_ = algorithm_->create(block_size_);
}

int CipherCtx::CheckKeyBits(std::size_t bits) const {
  // The default BitLengths allows 0 bits alone, so for an unknown algorithm an empty key passes
  // here and it is Start that fails.
  const BitLengths allowed = algorithm_ != nullptr ? algorithm_->key_bits : BitLengths();
  return allowed.Contains(bits) ? kOk : kInvalidKeyLength;
}

int CipherCtx::CheckIvBits(std::size_t bits) const {
  const BitLengths allowed = algorithm_ != nullptr ? algorithm_->block_bits : BitLengths();
  return allowed.Contains(bits) ? kOk : kInvalidIvLength;
}

int CipherCtx::InitEncrypt(ByteView key, ByteView iv) {
  return Init(CipherDirection::kEncrypt, key, iv);
}

int CipherCtx::InitDecrypt(ByteView key, ByteView iv) {
  return Init(CipherDirection::kDecrypt, key, iv);
}

int CipherCtx::SetIv(ByteView iv) {
  if (settings_.mode == CipherMode::kEcb) return kOk;
  // A GCM nonce may have other lengths than a block, so it is left to AddIv in Start.
  if (settings_.mode != CipherMode::kGcm) RETURN_IF_ERROR(CheckIvBits(8 * iv.size()));
  iv_.AssignBytes(iv);
  return kOk;
}

int CipherCtx::SetTagBits(std::size_t bits) {
  // Outside GCM only 0 bits pass, which keeps the tag empty.
  const BitLengths allowed = settings_.mode == CipherMode::kGcm ? kTagBits : BitLengths();
  if (!allowed.Contains(bits)) return kInvalidTagLength;
  tag_.Resize(bits / 8);
  return kOk;
}

int CipherCtx::CryptInPlace(MutableBytes data) {
  if (!started_) return kRefused;
  return IsWholeBuffer() ? RunWholeBuffer(data) : RunMode(data);
}

int CipherCtx::Update(ByteView& data, Str& out) {
  if (!started_) return kRefused;
  // Takes whole blocks and leaves the rest in `data` for the caller to bring again. Of 20 bytes
  // with blocks of 8, 16 are taken and 4 stay.
  const ByteView run = data.first(data.size() - (TakesAnyLength() ? 0 : data.size() % block_size_));
  data = data.subspan(run.size());
  if (settings_.mode != CipherMode::kCts || IsWholeBuffer()) return Process(run, out);
  CtsUpdate(run, out);
  return kOk;
}

int CipherCtx::Final(ByteView data, Str& out) {
  if (!started_) return kRefused;
  // This must come before TakesAnyLength, which is true for AES-GCM too and would end the message
  // without its tag.
  if (settings_.algorithm == CipherId::kAesGcm) {
    const int code = GcmFinal(data, out);
    // Clears all of `out`, and with it any plaintext that earlier updates put there before the tag
    // was checked.
    if (code != kOk && !encrypting()) out.Clear();
    return code;
  }
  if (TakesAnyLength()) return Process(data, out);
  return settings_.mode == CipherMode::kCts ? CtsFinal(data, out) : PaddedFinal(data, out);
}

bool CipherCtx::IsWholeBuffer() const {
  return settings_.algorithm == CipherId::kRc4 || settings_.algorithm == CipherId::kAesGcm ||
         (settings_.algorithm == CipherId::kXxtea && settings_.whole_buffer);
}

bool CipherCtx::TakesAnyLength() const {
  return IsWholeBuffer() || settings_.mode == CipherMode::kOfb ||
         settings_.mode == CipherMode::kCfb;
}

int CipherCtx::Init(CipherDirection direction, ByteView key, ByteView iv) {
  // Cleared first, so that a failure below cannot leave the context running with a half-changed
  // key and IV.
  started_ = false;
  RETURN_IF_ERROR(CheckKeyBits(8 * key.size()));
  key_.AssignBytes(key);
  RETURN_IF_ERROR(SetIv(iv));
  return Start(direction);
}

int CipherCtx::Start(CipherDirection direction) {
  started_ = false;
  RETURN_IF_ERROR(CheckKeyBits(8 * key_.size()));
  direction_ = direction;
  // The modes change feedback_ as they go, while iv_ keeps its value for the next Start.
  feedback_ = iv_;
  feedback_.Resize(block_size_);
  pending_.Clear();
  if (block_cipher_ != nullptr) {
    block_cipher_->SetKey(key_);
  } else if (settings_.algorithm == CipherId::kRc4) {
    rc4_.SetKey(key_);
  } else if (settings_.algorithm == CipherId::kAesGcm) {
    gcm_.SetKey(key_);
    RETURN_IF_ERROR(gcm_.AddIv(iv_));
  } else {
    return kUnknownAlgorithm;
  }
  started_ = true;
  return kOk;
}

// A failure leaves no copy of the input, which could be taken for output.
int CipherCtx::Process(ByteView data, Str& out) {
  const std::size_t start = out.size();
  out.AppendBytes(data);
  const int code = CryptInPlace(out.mutable_bytes().subspan(start));
  if (code != kOk) out.Resize(start);
  return code;
}

int CipherCtx::RunMode(MutableBytes data) {
  if (!TakesAnyLength() && data.size() % block_size_ != 0) return kPartialBlock;
  const BlockCipher& cipher = *block_cipher_;
  const MutableBytes feedback = feedback_.mutable_bytes();
  const bool full = settings_.full_block_feedback;
  switch (settings_.mode) {
    case CipherMode::kCbc:
      CbcProcess(cipher, direction_, feedback, data);
      return kOk;
    case CipherMode::kEcb:
      EcbProcess(cipher, direction_, block_size_, data);
      return kOk;
    case CipherMode::kOfb:
      (full ? OfbProcess : Ofb8Process)(cipher, feedback, data);
      return kOk;
    case CipherMode::kCfb:
      (full ? CfbProcess : Cfb8Process)(cipher, direction_, feedback, data);
      return kOk;
    // kCts gets here only through CryptInPlace, which cannot hold back the end of a message. kGcm
    // does with any cipher that RunMode serves.
    default:
      return kUnknownCipherMode;
  }
}

int CipherCtx::RunWholeBuffer(MutableBytes data) {
  if (settings_.algorithm == CipherId::kAesGcm) return RunGcm(data);
  if (settings_.algorithm == CipherId::kRc4) {
    rc4_.Crypt(data);
  } else if (!data.empty()) {
    // The whole buffer is one XXTEA block, of at least 8 bytes and a multiple of 4: 12 bytes pass,
    // 4 or 10 do not.
    if (!algorithm_->block_bits.Contains(8 * data.size())) return kPartialBlock;
    EcbProcess(*block_cipher_, direction_, data.size(), data);
  }
  return kOk;
}

int CipherCtx::RunGcm(MutableBytes data) {
  if (settings_.mode != CipherMode::kGcm) return kUnknownAlgorithm;
  const int code = gcm_.CryptRun(direction_, data);
  // While encrypting, a spent counter means that the caller gave too much text, so it gets a code
  // that says so.
  return code == kGcmCounterSpent && encrypting() ? kPlaintextTooLong : code;
}

int CipherCtx::PaddedFinal(ByteView data, Str& out) {
  if (!encrypting()) {
    RETURN_IF_ERROR(Process(data, out));
    // RemovePadding is given all of `out`, including what earlier calls appended.
    return RemovePadding(settings_.padding, out);
  }
  Str padded(data.text());
  RETURN_IF_ERROR(AppendPadding(settings_.padding, block_size_, padded));
  return Process(padded, out);
}

int CipherCtx::GcmFinal(ByteView data, Str& out) {
  RETURN_IF_ERROR(Process(data, out));
  if (encrypting()) {
    // Without a set length the tag gets 12 bytes. It is no longer empty then, so later messages
    // keep that size.
    tag_.Resize(tag_.empty() ? kDefaultTagSize : std::min(tag_.size(), GcmState::kTagSize));
    return gcm_.Finish(tag_.mutable_bytes());
  }
  if (tag_.empty()) return kTagMissing;
  return gcm_.Verify(tag_) == kOk ? kOk : kTagMismatch;
}

// Holds back more than one block and at most two, as soon as there is that much.
void CipherCtx::CtsUpdate(ByteView data, Str& out) {
  pending_.AppendBytes(data);
  if (pending_.size() <= 2 * block_size_) return;
  // With blocks of 16 and 50 bytes pending, 33 / 16 * 16 = 32 go out and 18 stay. With 48 pending,
  // 16 go out and 32 stay. The extra 1 is what keeps more than one block back.
  const std::size_t count = (pending_.size() - block_size_ - 1) / block_size_ * block_size_;
  CbcProcess(*block_cipher_, direction_, feedback_.mutable_bytes(),
             pending_.mutable_bytes().first(count));
  out.AppendBytes(pending_.bytes().first(count));
  pending_.RemovePrefix(count);
}

int CipherCtx::CtsFinal(ByteView data, Str& out) {
  CtsUpdate(data, out);
  // CtsUpdate leaves more than one block unless the whole message was no longer than that, and
  // then there is no earlier block to steal from.
  if (pending_.size() <= block_size_) return kTooShortToSteal;
  CtsProcessEnd(*block_cipher_, direction_, feedback_.mutable_bytes(), pending_.mutable_bytes());
  out.Append(pending_);
  pending_.Clear();
  return kOk;
}

}  // namespace corvane
