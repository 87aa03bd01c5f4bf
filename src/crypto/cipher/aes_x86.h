// What class Aes does, with AES-NI. Call these only where the processor has it.

#pragma once

#include "core/bytes.h"
#include "crypto/cipher/rijndael.h"

namespace corvane {

void AesNiEncryptBlock(Rijndael::RoundKeys keys, MutableBytes block);
void AesNiDecryptBlock(Rijndael::RoundKeys keys, MutableBytes block);
void AesNiEncryptCbc(Rijndael::RoundKeys keys, MutableBytes chain, MutableBytes blocks);
void AesNiDecryptCbc(Rijndael::RoundKeys keys, MutableBytes chain, MutableBytes blocks);
void AesNiCryptCounter32(Rijndael::RoundKeys keys, MutableBytes counter, MutableBytes blocks);

}  // namespace corvane
