/*
 * Runs a block cipher over longer data in place, in the ECB, CBC, CFB and OFB modes and with
 * ciphertext stealing. Two helpers cut the data into blocks or bytes, and most modes pass them
 * what to do with each piece. Apart from the data, state lives only in the caller's `feedback`.
 * The CFB and OFB functions use EncryptBlock even to decrypt, since both directions need the same
 * keystream.
 */
#include "crypto/cipher/modes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/str.h"

namespace corvane {
namespace {

using enum CipherDirection;

// Calls `process` for each block. The last may be a partial one.
template <typename Process>
void ForEachBlock(MutableBytes data, std::size_t block_size, Process process) {
  for (std::size_t offset = 0; offset < data.size(); offset += block_size) {
    process(data.subspan(offset, std::min(block_size, data.size() - offset)));
  }
}

// Runs a shift register. `crypt` gets a byte of data to change and one of the keystream, and
// returns the byte to feed back.
template <typename Crypt>
void ForEachByte(const BlockCipher& cipher, MutableBytes feedback, MutableBytes data, Crypt crypt) {
  Str keystream;
  for (std::uint8_t& byte : data) {
    // Encrypts a copy, because the register itself must survive to be shifted.
    keystream.AssignBytes(feedback);
    cipher.EncryptBlock(keystream.mutable_bytes());
    std::shift_left(feedback.begin(), feedback.end(), 1);
    feedback.back() = crypt(byte, keystream.bytes().front());
  }
}

// Applies a byte of the keystream, and returns the byte of ciphertext.
std::uint8_t CfbByte(CipherDirection direction, std::uint8_t& byte, std::uint8_t keystream) {
  // Keeps the old byte, since in decryption the ciphertext is what came in.
  const std::uint8_t input = std::exchange(byte, byte ^ keystream);
  return direction == kEncrypt ? byte : input;
}

}  // namespace

void EcbProcess(const BlockCipher& cipher, CipherDirection direction, std::size_t block_size,
                MutableBytes blocks) {
  ForEachBlock(blocks, block_size, [&](MutableBytes block) {
    direction == kEncrypt ? cipher.EncryptBlock(block) : cipher.DecryptBlock(block);
  });
}

void CbcProcess(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                MutableBytes blocks) {
  // Leaves `feedback` as it is, and lets the decrypting path below rely on a last block.
  if (blocks.empty()) return;
  const std::size_t size = feedback.size();
  if (direction == kEncrypt) {
    // A view, not a copy: the IV first, then each block just encrypted in place.
    ByteView previous = feedback;
    ForEachBlock(blocks, size, [&](MutableBytes block) {
      XorInto(block, previous);
      cipher.EncryptBlock(block);
      previous = block;
    });
    std::ranges::copy(previous, feedback.begin());
    return;
  }
  // From the end, so that the block before each is still ciphertext.
  const Str iv(ByteView(feedback).text());
  // The last ciphertext block must be saved before it is decrypted, and the IV copied before this
  // overwrites it.
  std::ranges::copy(blocks.last(size), feedback.begin());
  while (!blocks.empty()) {
    const MutableBytes block = blocks.last(size);
    blocks = blocks.first(blocks.size() - size);
    cipher.DecryptBlock(block);
    XorInto(block, blocks.empty() ? iv.bytes() : ByteView(blocks.last(size)));
  }
}

void CtsProcessEnd(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                   MutableBytes end) {
  const MutableBytes block = end.first(feedback.size());
  const MutableBytes tail = end.subspan(feedback.size());
  if (direction == kEncrypt) {
    // Leaves the first block's ciphertext, C, in `block`. The swap and the XOR then turn it into C
    // ^ (last plaintext, zeros), with the head of C in the tail. With blocks of 8 and an end of 11
    // bytes, 3 bytes are swapped and 5 of C stay.
    CbcProcess(cipher, direction, feedback, block);
    std::swap_ranges(tail.begin(), tail.end(), block.begin());
    XorInto(block.first(tail.size()), tail);
    cipher.EncryptBlock(block);
  } else {
    // Gives C ^ (last plaintext, zeros). The XOR with the head of C uncovers the plaintext, and
    // the swap makes C whole again for CBC.
    cipher.DecryptBlock(block);
    XorInto(block.first(tail.size()), tail);
    std::swap_ranges(tail.begin(), tail.end(), block.begin());
    CbcProcess(cipher, direction, feedback, block);
  }
}

void OfbProcess(const BlockCipher& cipher, MutableBytes feedback, MutableBytes data) {
  ForEachBlock(data, feedback.size(), [&](MutableBytes block) {
    // The result is both the keystream and the next input.
    cipher.EncryptBlock(feedback);
    XorInto(block, feedback);
  });
}

void CfbProcess(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                MutableBytes data) {
  ForEachBlock(data, feedback.size(), [&](MutableBytes block) {
    cipher.EncryptBlock(feedback);
    for (std::size_t i = 0; i < block.size(); ++i) {
      // Each keystream byte gives way to the ciphertext byte once it is used, so a whole block
      // leaves its ciphertext as the next input.
      feedback[i] = CfbByte(direction, block[i], feedback[i]);
    }
  });
}

void Ofb8Process(const BlockCipher& cipher, MutableBytes feedback, MutableBytes data) {
  ForEachByte(cipher, feedback, data, [](std::uint8_t& byte, std::uint8_t keystream) {
    byte ^= keystream;
    return keystream;
  });
}

void Cfb8Process(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                 MutableBytes data) {
  ForEachByte(cipher, feedback, data, [&](std::uint8_t& byte, std::uint8_t keystream) {
    return CfbByte(direction, byte, keystream);
  });
}

}  // namespace corvane
