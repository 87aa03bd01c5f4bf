/*
 * Lists which key and block lengths each algorithm allows and how to create its block cipher.
 * CipherCtx finds its row by id, checks lengths against it and calls the factory.
 */
#include "crypto/cipher/algorithms.h"

#include <cstdint>
#include <limits>

#include "core/table.h"
#include "crypto/cipher/aes.h"
#include "crypto/cipher/blowfish.h"
#include "crypto/cipher/cast128.h"
#include "crypto/cipher/des.h"
#include "crypto/cipher/idea.h"
#include "crypto/cipher/rc2.h"
#include "crypto/cipher/rijndael.h"
#include "crypto/cipher/tea.h"
#include "crypto/cipher/twofish.h"

namespace corvane {
namespace {

// Drops the block size to fit the table's function type, as these classes are built without one.
template <typename Cipher>
std::unique_ptr<BlockCipher> Create(std::size_t /*block_size*/) {
  return std::make_unique<Cipher>();
}

std::unique_ptr<BlockCipher> CreateRijndael(std::size_t block_size) {
  // Rijndael with 16-byte blocks is AES, so the class that can use the processor's instructions
  // takes it.
  if (block_size == kAesBlockSize) return std::make_unique<Aes>();
  return std::make_unique<Rijndael>(block_size);
}

constexpr std::size_t kUnlimited = std::numeric_limits<std::int32_t>::max();

// Lengths are in bits, as min, max and step; a single number stands for min and max alike. {128,
// 192, 64} thus allows 128 and 192. RC4 and AES-GCM have no factory, and CipherCtx runs them
// through members of their own.
constexpr CipherAlgorithm kAlgorithms[] = {
    {CipherId::kAes, {128, 256, 64}, {128}, Create<Aes>},
    {CipherId::kDes, {64}, {64}, Create<Des>},
    {CipherId::kTripleDes, {128, 192, 64}, {64}, Create<TripleDes>},
    {CipherId::kCast128, {40, 128, 8}, {64}, Create<Cast128>},
    {CipherId::kBlowfish, {1, 448}, {64}, Create<Blowfish>},
    {CipherId::kTwofish, {128, 256, 8}, {128}, Create<Twofish>},
    {CipherId::kIdea, {128}, {64}, Create<Idea>},
    {CipherId::kRc4, {8, 2048, 8}, {0, kUnlimited}},
    {CipherId::kRc2, {8, 128, 8}, {64}, Create<Rc2>},
    {CipherId::kTea, {128}, {64}, Create<Tea>},
    {CipherId::kXtea, {128}, {64}, Create<Xtea>},
    {CipherId::kXxtea, {128}, {64, kUnlimited, 32}, Create<Xxtea>},
    {CipherId::kAesGcm, {128, 256, 64}, {0}},
    {CipherId::kRijndael, {128, 256, 64}, {128, 256, 64}, CreateRijndael},
};

}  // namespace

const CipherAlgorithm* FindCipherAlgorithm(CipherId id) {
  return FindRow(kAlgorithms, &CipherAlgorithm::id, id);
}

}  // namespace corvane
