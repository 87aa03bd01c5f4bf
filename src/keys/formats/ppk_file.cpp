/*
 * Turns the text of a PuTTY key file into a key blob. PpkDecodeKeyFile finds the cipher's name and
 * the two Base64 blocks with SplitFields, decrypts the private block in place, and hands both
 * blocks to PpkDecodeBlobs. That goes through the SSH2 body format, so the blob is built by the
 * same code as for SSH2 files. The fields are views into the caller's data, so the data has to
 * outlive them.
 */
#include "keys/formats/ppk_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/base64.h"
#include "core/errors.h"
#include "core/text.h"
#include "core/wire_buffer.h"
#include "crypto/cipher/cipher_ctx.h"
#include "crypto/hash/hash_ctx.h"
#include "keys/formats/ssh2_key_file.h"
#include "keys/formats/ssh_public_key.h"

namespace corvane {
namespace {

constexpr std::string_view kPrivateLines = "Private-Lines";
constexpr std::size_t kAes256KeySize = 32;
constexpr std::array<std::uint8_t, 16> kZeroIv = {};

struct PpkFields {
  std::string_view encryption;
  std::string_view public_text;
  std::string_view private_text;

  bool IsComplete() const {
    return !encryption.empty() && !public_text.empty() && !private_text.empty();
  }
};

// Takes what comes before `end` off the text. Without `end`, the text is used up for nothing.
std::string_view TakeUpTo(std::string_view& text, std::string_view end) {
  // `end` itself stays in the text, so the next line that SplitFields reads is the header that
  // ended the block.
  const std::size_t size = text.find(end);
  const std::string_view taken = size != std::string_view::npos ? text.substr(0, size) : "";
  // A failed search gives npos, the largest size there is, so the minimum clears the whole text
  // and the loop in SplitFields ends.
  text.remove_prefix(std::min(size, text.size()));
  return taken;
}

// The counts of lines are not trusted: each block ends at the header that follows it.
PpkFields SplitFields(std::string_view text) {
  PpkFields fields;
  while (!text.empty() && !fields.IsComplete()) {
    const std::string_view line = StrTrim(TakeUntil(text, "\n"));

    if (line.starts_with("Encryption")) {
      // Without a colon, npos + 1 wraps to 0 and the whole line becomes the cipher's name, which
      // Decrypt then refuses.
      fields.encryption = StrTrim(line.substr(line.find(':') + 1));
    } else if (line.starts_with("Public-Lines")) {
      fields.public_text = TakeUpTo(text, kPrivateLines);
    } else if (line.starts_with(kPrivateLines)) {
      fields.private_text = TakeUpTo(text, "Private-MAC");
    }
  }
  return fields;
}

// Hashes a counter and the password together until there are enough bytes. SHA-1 gives 20 at a
// time, so rounds 0 and 1 make 40, of which the first 32 are the key.
Str DeriveKey(std::string_view password) {
  Str key;
  for (std::uint32_t round = 0; key.size() < kAes256KeySize; ++round) {
    WireBuffer counter;
    WireBufWriteUint32(counter, round);
    key.Append(Digest(HashId::kSha1, counter, password));
  }
  key.Resize(kAes256KeySize);
  return key;
}

// With "none" the blob stays as it is and the password is not looked at.
int Decrypt(std::string_view encryption, std::string_view password, Str& private_blob) {
  if (EqualsIgnoringCase(encryption, "none")) return kOk;
  if (!EqualsIgnoringCase(encryption, "aes256-cbc")) return kUnknownAlgorithm;
  CipherCtx cipher({.algorithm = CipherId::kAes, .mode = CipherMode::kCbc});
  RETURN_IF_ERROR(cipher.InitDecrypt(DeriveKey(password), kZeroIv));
  return cipher.CryptInPlace(private_blob.mutable_bytes());
}

// Only the public blob names the key's type, so that one name decides how both blobs are read. The
// private blob holds just the numbers that the public one lacks.
int PpkDecodeBlobs(ByteView public_blob, ByteView private_blob, KeyBlob& out) {
  WireReader public_reader(public_blob);
  WireReader private_reader(private_blob);
  const std::string_view type = WireBufReadStringRef(public_reader);
  if (type == kSshRsaKeyType) {
    RsaKeyParts key;
    RETURN_IF_ERROR(ReadSshRsaKey(public_reader, key));
    RETURN_IF_ERROR(ReadMpints(private_reader, {&key.d, &key.p, &key.q, &key.inverse_q}));
    out.algorithm = KeyAlgorithm::kRsa;
    // A PPK file has no DP and DQ. Going through an SSH2 body lets RsaPartsToPrivateBlob work them
    // out.
    return RsaPartsToPrivateBlob(Ssh2KeyBody(key), out.bytes);
  }
  if (type == kSshDssKeyType) {
    DsaKeyParts key;
    RETURN_IF_ERROR(ReadSshDssKey(public_reader, key));
    RETURN_IF_ERROR(ReadMpints(private_reader, {&key.x}));
    out.algorithm = KeyAlgorithm::kDsa;
    return DsaPartsToPrivateBlob(Ssh2KeyBody(key), out.bytes);
  }
  return kUnexpectedKeyType;
}

}  // namespace

int PpkDecodeKeyFile(ByteView data, std::string_view password, KeyBlob& out, ErrorText& error) {
  const std::string_view text = StrTrim(data.text());
  // This code lets DecodePrivateKeyFile go on to other kinds. Past this point every failure
  // becomes kDecodingFailed.
  if (!text.starts_with("PuTTY-User-Key-File-")) return kWrongKeyFileKind;

  const PpkFields fields = SplitFields(text);
  Str private_blob = Base64Decode(fields.private_text);
  // The order matters: Decrypt runs only once all three fields are there.
  if (!fields.IsComplete() || Decrypt(fields.encryption, password, private_blob) != kOk) {
    return error.Fail(kDecodingFailed, "Could not read PPK key");
  }
  if (PpkDecodeBlobs(Base64Decode(fields.public_text), private_blob, out) != kOk) {
    return error.Fail(kDecodingFailed, "Could not read PPK key, password incorrect");
  }
  return kOk;
}

}  // namespace corvane
