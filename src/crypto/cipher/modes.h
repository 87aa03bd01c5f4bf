// The modes of NIST SP 800-38A over any block cipher. They work in place. `feedback` is one block
// long; it holds the IV at first, and then what the next call needs to go on.

#pragma once

#include <cstddef>

#include "core/bytes.h"
#include "crypto/cipher/block_cipher.h"

namespace corvane {

// The caller vouches for whole blocks.
void EcbProcess(const BlockCipher& cipher, CipherDirection direction, std::size_t block_size,
                MutableBytes blocks);
void CbcProcess(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                MutableBytes blocks);

// The end of a message with ciphertext stealing (CBC-CS3): more than one block, and at most two.
void CtsProcessEnd(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                   MutableBytes end);

// With full feedback. A partial block uses up a whole one of the keystream.
void OfbProcess(const BlockCipher& cipher, MutableBytes feedback, MutableBytes data);
void CfbProcess(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                MutableBytes data);

// With feedback of 8 bits.
void Ofb8Process(const BlockCipher& cipher, MutableBytes feedback, MutableBytes data);
void Cfb8Process(const BlockCipher& cipher, CipherDirection direction, MutableBytes feedback,
                 MutableBytes data);

}  // namespace corvane
