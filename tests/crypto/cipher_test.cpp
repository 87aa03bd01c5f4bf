#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/hex.h"
#include "crypto/cipher/aes_streams.h"
#include "crypto/cipher/cipher_ctx.h"
#include "crypto/cipher/des.h"
#include "crypto/cipher/tea.h"
#include "crypto/cpu_features.h"
#include "support/files.h"
#include "support/printers.h"
#include "support/vectors.h"

namespace corvane::test {
namespace {

using enum CipherDirection;
using enum CipherId;
using enum CipherMode;
using enum CipherPadding;

const std::map<std::string, CipherId> kIds = {
    {"AES", kAes},           {"DES", kDes},         {"3DES", kTripleDes}, {"CAST-128", kCast128},
    {"Blowfish", kBlowfish}, {"Twofish", kTwofish}, {"IDEA", kIdea},      {"RC4", kRc4},
    {"RC2", kRc2},           {"TEA", kTea},         {"XTEA", kXtea},      {"XXTEA", kXxtea},
    {"Rijndael", kRijndael}};
const std::map<std::string, CipherMode> kModes = {
    {"CBC", kCbc}, {"ECB", kEcb}, {"OFB", kOfb}, {"CFB", kCfb}, {"CTS", kCts}};
const std::map<std::string, CipherPadding> kPaddings = {
    {"PKCS7", kPkcs7}, {"Zeros", kZeros}, {"X923", kAnsiX923}};

const std::string kKey = RandomBytes(16, 1);
const std::string kIv = RandomBytes(16, 2);
constexpr std::size_t kAllAtOnce = 1000;

CipherSettings SettingsOf(const TestVector& vector) {
  CipherSettings settings = {kIds.at(vector.Text("Algorithm")), kModes.at(vector.Text("Mode"))};
  if (vector.Has("Padding")) settings.padding = kPaddings.at(vector.Text("Padding"));
  if (vector.Has("BlockBits")) settings.block_bits = vector.Number("BlockBits");
  settings.whole_buffer = vector.Has("WholeBuffer");
  settings.full_block_feedback = !vector.Has("ByteFeedback");
  return settings;
}

// Brings `piece_size` more bytes to each Update, and the last piece to Final.
Str Crypt(CipherCtx& cipher, ByteView input, std::size_t piece_size = kAllAtOnce) {
  Str out;
  Str waiting;
  for (; input.size() > piece_size; input = input.subspan(piece_size)) {
    waiting.AppendBytes(input.first(piece_size));
    ByteView rest = waiting;
    EXPECT_EQ(cipher.Update(rest, out), kOk);
    waiting.AssignBytes(rest);
  }
  waiting.AppendBytes(input);
  EXPECT_EQ(cipher.Final(waiting, out), kOk);
  return out;
}

CipherCtx Started(const CipherSettings& settings, CipherDirection direction, ByteView iv = kIv) {
  CipherCtx cipher(settings);
  EXPECT_EQ(direction == kEncrypt ? cipher.InitEncrypt(kKey, iv) : cipher.InitDecrypt(kKey, iv),
            kOk);
  return cipher;
}

// The sizes of piece that the result must not depend on.
std::vector<std::size_t> PieceSizes(const CipherSettings& settings, std::size_t block_size) {
  if (settings.whole_buffer) return {kAllAtOnce};
  if ((settings.mode == kOfb || settings.mode == kCfb) && settings.full_block_feedback) {
    return {kAllAtOnce, block_size};
  }
  return {kAllAtOnce, 1, 19};
}

// Runs the first block and the others through a stream in two calls.
template <typename Stream>
Str CryptInTwo(Stream stream, Str text) {
  EXPECT_EQ(stream.Crypt(text.mutable_bytes().first(kAesBlockSize + 1)), kPartialBlock);
  EXPECT_EQ(stream.Crypt(text.mutable_bytes().first(kAesBlockSize)), kOk);
  EXPECT_EQ(stream.Crypt({}), kOk);
  EXPECT_EQ(stream.Crypt(text.mutable_bytes().subspan(kAesBlockSize)), kOk);
  return text;
}

class CipherVectorTest : public testing::TestWithParam<CpuPath> {
 protected:
  CipherVectorTest() { SelectCpuPath(GetParam()); }
  ~CipherVectorTest() override { SelectCpuPath(CpuPath::kFastest); }

  static void CheckCipherCtx(std::string_view fixture) {
    for (const TestVector& vector : ReadVectors(fixture)) {
      SCOPED_TRACE(vector.where);
      const CipherSettings settings = SettingsOf(vector);
      const Str iv =
          vector.Has("IV") ? vector.Bytes("IV") : Str(settings.whole_buffer ? "any bits" : "");
      CipherCtx cipher(settings);
      for (const std::size_t piece_size : PieceSizes(settings, cipher.block_size())) {
        ASSERT_EQ(cipher.InitEncrypt(vector.Bytes("Key"), iv), kOk);
        EXPECT_EQ(Crypt(cipher, vector.Bytes("Plaintext"), piece_size), vector.Bytes("Ciphertext"));
        ASSERT_EQ(cipher.StartDecrypt(), kOk);
        EXPECT_EQ(Crypt(cipher, vector.Bytes("Ciphertext"), piece_size), vector.Bytes("Plaintext"));
      }
    }
  }
};

INSTANTIATE_TEST_SUITE_P(BothPaths, CipherVectorTest,
                         testing::Values(CpuPath::kFastest, CpuPath::kPortable));

TEST_P(CipherVectorTest, Algorithms) { CheckCipherCtx("crypto/data/cipher/algorithms.txt"); }

TEST_P(CipherVectorTest, ModesAndPaddings) { CheckCipherCtx("crypto/data/cipher/modes.txt"); }

TEST_P(CipherVectorTest, Gcm) {
  for (const TestVector& vector : ReadVectors("crypto/data/cipher/gcm.txt")) {
    SCOPED_TRACE(vector.where);
    const Str aad = vector.Bytes("AAD");
    CipherCtx cipher({kAesGcm, kGcm});
    for (const std::size_t piece_size : {1, 15, 16, 17, 1000}) {
      ASSERT_EQ(cipher.InitEncrypt(vector.Bytes("Key"), vector.Bytes("IV")), kOk);
      ASSERT_EQ(cipher.SetTagBits(8 * vector.Bytes("Tag").size()), kOk);
      ASSERT_EQ(cipher.AddAad(aad.bytes().first(aad.size() / 3)), kOk);
      ASSERT_EQ(cipher.AddAad(aad.bytes().subspan(aad.size() / 3)), kOk);
      EXPECT_EQ(Crypt(cipher, vector.Bytes("Plaintext"), piece_size), vector.Bytes("Ciphertext"));
      EXPECT_EQ(cipher.tag(), vector.Bytes("Tag").bytes());

      ASSERT_EQ(cipher.StartDecrypt(), kOk);
      ASSERT_EQ(cipher.AddAad(aad), kOk);
      EXPECT_EQ(Crypt(cipher, vector.Bytes("Ciphertext"), piece_size), vector.Bytes("Plaintext"));
    }
  }
}

TEST_P(CipherVectorTest, GcmTakesItsIvInPieces) {
  for (const TestVector& vector : ReadVectors("crypto/data/cipher/gcm.txt")) {
    SCOPED_TRACE(vector.where);
    const Str iv = vector.Bytes("IV");
    Str text = vector.Bytes("Ciphertext");
    GcmState gcm;
    gcm.SetKey(vector.Bytes("Key"));
    for (const std::uint8_t& byte : iv.bytes()) ASSERT_EQ(gcm.AddIv({&byte, 1}), kOk);
    ASSERT_EQ(gcm.AddAad(vector.Bytes("AAD")), kOk);
    ASSERT_EQ(gcm.CryptRun(kDecrypt, text.mutable_bytes()), kOk);
    EXPECT_EQ(gcm.Verify(vector.Bytes("Tag")), kOk);
  }
}

TEST_P(CipherVectorTest, CtrStream) {
  for (const TestVector& vector : ReadVectors("crypto/data/cipher/ctr.txt")) {
    SCOPED_TRACE(vector.where);
    const AesCtr stream(vector.Bytes("Key"), vector.Bytes("IV"));
    EXPECT_EQ(CryptInTwo(stream, vector.Bytes("Plaintext")), vector.Bytes("Ciphertext"));
  }
}

TEST_P(CipherVectorTest, CbcStream) {
  for (const TestVector& vector : ReadVectors("crypto/data/cipher/modes.txt")) {
    const CipherSettings settings = SettingsOf(vector);
    if (settings.algorithm != kAes || settings.mode != kCbc || settings.padding != kNone) continue;
    SCOPED_TRACE(vector.where);
    const AesCbc sender(kEncrypt, vector.Bytes("Key"), vector.Bytes("IV"));
    const AesCbc receiver(kDecrypt, vector.Bytes("Key"), vector.Bytes("IV"));
    EXPECT_EQ(CryptInTwo(sender, vector.Bytes("Plaintext")), vector.Bytes("Ciphertext"));
    EXPECT_EQ(CryptInTwo(receiver, vector.Bytes("Ciphertext")), vector.Bytes("Plaintext"));
  }
}

TEST_P(CipherVectorTest, GcmStreamCountsItsPacketsAndRefusesAReplay) {
  const std::vector<TestVector> packets = ReadVectors("crypto/data/cipher/gcm_packets.txt");
  AesGcm sender(packets[0].Bytes("Key"), packets[0].Bytes("IV"));
  AesGcm receiver = sender;
  std::uint8_t tag[AesGcm::kTagSize];
  for (const TestVector& packet : packets) {
    SCOPED_TRACE(packet.where);
    Str text = packet.Bytes("Plaintext");
    ASSERT_EQ(sender.Seal(packet.Bytes("AAD"), text.mutable_bytes(), tag), kOk);
    EXPECT_EQ(text, packet.Bytes("Ciphertext"));
    EXPECT_EQ(ByteView(tag), packet.Bytes("Tag").bytes());
    ASSERT_EQ(receiver.Open(packet.Bytes("AAD"), text.mutable_bytes(), tag), kOk);
    EXPECT_EQ(text, packet.Bytes("Plaintext"));
  }
  Str replay = packets.back().Bytes("Ciphertext");
  EXPECT_EQ(receiver.Open(packets.back().Bytes("AAD"), replay.mutable_bytes(), tag), kTagMismatch);
  EXPECT_EQ(replay.view(), std::string(replay.size(), '\0'));
}

TEST(CipherCtxTest, ChecksLengthsAndIds) {
  const struct {
    CipherSettings settings;
    std::size_t key_size;
    std::size_t iv_size;
    int code;
  } cases[] = {
      {{kAes}, 20, 16, kInvalidKeyLength},
      {{kAes}, 16, 15, kInvalidIvLength},
      {{kAes, kEcb}, 16, 15, kOk},
      {{kTripleDes}, 8, 8, kInvalidKeyLength},
      {{kTripleDes}, 20, 8, kInvalidKeyLength},
      {{kCast128}, 17, 8, kInvalidKeyLength},
      {{kBlowfish}, 0, 8, kInvalidKeyLength},
      {{kTwofish}, 33, 16, kInvalidKeyLength},
      {{kRc4}, 0, 0, kInvalidKeyLength},
      {{kRc4}, 1, 3, kOk},
      {{kRc2}, 17, 8, kInvalidKeyLength},
      {{kAesGcm, kCbc}, 16, 12, kInvalidIvLength},
      {{kRijndael, kCbc, kNone, 256}, 16, 16, kOk},
      {{kRijndael, kCbc, kNone, 64}, 16, 16, kUnknownAlgorithm},
      {{CipherId{14}}, 16, 0, kInvalidKeyLength},
      {{CipherId{14}}, 0, 0, kUnknownAlgorithm},
  };
  for (const auto& [settings, key_size, iv_size, code] : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(settings.algorithm) << " " << key_size);
    CipherCtx cipher(settings);
    Str out;
    EXPECT_EQ(cipher.InitEncrypt(RandomBytes(key_size), RandomBytes(iv_size)), code);
    EXPECT_EQ(cipher.Final(RandomBytes(32), out), code == kOk ? kOk : kRefused);
  }
  EXPECT_EQ(CipherCtx().StartEncrypt(), kInvalidKeyLength);
}

TEST(CipherCtxTest, RefusesWhatTheModeCannotProcess) {
  const struct {
    CipherSettings settings;
    std::size_t iv_size;
    std::size_t size;
    int code;
  } cases[] = {
      {{kAes, kCbc}, 16, 15, kPartialBlock},
      {{kAes, kEcb}, 0, 17, kPartialBlock},
      {{kAes, kCts}, 16, 16, kTooShortToSteal},
      {{kAes, kGcm}, 12, 16, kUnknownCipherMode},
      {{kAesGcm, kCbc}, 0, 16, kUnknownAlgorithm},
      {{kAesGcm, kGcm}, 12, 16, kRefused},  // Without AddAad.
      {{.algorithm = kXxtea, .whole_buffer = true}, 8, 4, kPartialBlock},
      {{.algorithm = kXxtea, .whole_buffer = true}, 8, 9, kPartialBlock},
  };
  for (const auto& [settings, iv_size, size, code] : cases) {
    for (const CipherDirection direction : {kEncrypt, kDecrypt}) {
      Str out;
      EXPECT_EQ(Started(settings, direction, RandomBytes(iv_size)).Final(RandomBytes(size), out),
                code);
      EXPECT_EQ(out, "");
    }
  }
}

TEST(CipherCtxTest, FeedbackModesBeginANewBlockWithEachCall) {
  const std::string zeros(19, '\0');
  for (const CipherMode mode : {kOfb, kCfb}) {
    CipherCtx whole = Started({kAes, mode}, kEncrypt);
    CipherCtx cut = Started({kAes, mode}, kEncrypt);
    const Str keystream = Crypt(whole, zeros);
    Str expected(keystream.view().substr(0, 3));
    expected.Append(keystream.view().substr(16));
    EXPECT_EQ(Crypt(cut, zeros.substr(0, 6), 3), expected);
  }
}

TEST(CipherPaddingTest, RemovesByTheCountAlone) {
  const struct {
    CipherPadding padding;
    std::string text;
    int code;
    std::size_t kept;
  } cases[] = {
      {kPkcs7, "abc\x02", kOk, 2},
      {kPkcs7, {'a', '\0'}, kOk, 2},
      {kPkcs7, "abc\x05", kInvalidPadding, 4},
      {kPkcs7, "", kInvalidPadding, 0},
      {kAnsiX923, std::string(256, '\xFF'), kOk, 1},
      {kZeros, {'\0', 'a', '\0', '\0'}, kOk, 2},
  };
  for (const auto& [padding, text, code, kept] : cases) {
    Str padded(text);
    EXPECT_EQ(RemovePadding(padding, padded), code);
    EXPECT_EQ(padded.view(), text.substr(0, kept));
  }
}

TEST(CipherPaddingTest, Iso10126HasRandomBytesBeforeItsCount) {
  CipherCtx cipher = Started({kAes, kCbc, kIso10126}, kEncrypt);
  const Str ciphertext = Crypt(cipher, "abc");
  ASSERT_EQ(cipher.StartEncrypt(), kOk);
  EXPECT_NE(Crypt(cipher, "abc"), ciphertext);
  ASSERT_EQ(cipher.StartDecrypt(), kOk);
  EXPECT_EQ(Crypt(cipher, ciphertext), "abc");

  CipherCtx unpadded = Started({}, kDecrypt);
  EXPECT_EQ(Crypt(unpadded, ciphertext).bytes().back(), 13);
}

TEST(CipherPaddingTest, RefusesACountThatDoesNotFitIntoAByte) {
  Str text;
  EXPECT_EQ(AppendPadding(kPkcs7, 256, text), kInvalidPadding);
}

TEST(GcmTest, GivesOutNothingWithoutTheRightTag) {
  CipherCtx cipher = Started({kAesGcm, kGcm}, kEncrypt);
  EXPECT_EQ(cipher.SetTagBits(100), kInvalidTagLength);
  EXPECT_EQ(cipher.SetTagBits(88), kInvalidTagLength);
  EXPECT_EQ(CipherCtx().SetTagBits(128), kInvalidTagLength);
  ASSERT_EQ(cipher.AddAad(""), kOk);
  const Str ciphertext = Crypt(cipher, "secret");
  Str forged(cipher.tag().text());
  EXPECT_EQ(forged.size(), 12u);
  forged.mutable_bytes().back() ^= 1;

  for (const auto& [tag, code] : {std::pair(forged, kTagMismatch), std::pair(Str(), kTagMissing)}) {
    Str out = "from Update";
    ASSERT_EQ(cipher.StartDecrypt(), kOk);
    ASSERT_EQ(cipher.AddAad(""), kOk);
    cipher.set_tag(tag);
    EXPECT_EQ(cipher.Final(ciphertext, out), code);
    EXPECT_EQ(out, "");
  }
}

TEST(GcmTest, RefusesCallsOutOfOrderAndTooMuchText) {
  std::uint8_t block[kAesBlockSize] = {};
  GcmState gcm;
  EXPECT_EQ(gcm.AddAad(""), kRefused);
  gcm.SetKey(kKey);
  ASSERT_EQ(gcm.AddIv(kIv), kOk);
  ASSERT_EQ(gcm.AddAad(""), kOk);
  EXPECT_EQ(gcm.AddIv(kIv), kRefused);
  ASSERT_EQ(gcm.CryptRun(kEncrypt, block), kOk);
  EXPECT_EQ(gcm.AddAad(""), kRefused);
  // The length is checked before any byte is touched.
  const MutableBytes one_byte_too_many(block, ((1ULL << 32) - 3) * kAesBlockSize + 1);
  EXPECT_EQ(gcm.CryptRun(kEncrypt, one_byte_too_many), kGcmCounterSpent);
  ASSERT_EQ(gcm.Finish(block), kOk);
  EXPECT_EQ(gcm.CryptRun(kEncrypt, block), kRefused);
}

// The last of the published vectors, which has 64 cycles.
TEST(XteaTest, PublishedGrouping) {
  Xtea xtea(Xtea::Grouping::kPublished);
  xtea.SetKey(FromHex("62ee209f069b7afc376a8936cdc9e923"));
  Str block = FromHex("2e6c1fe7f5571f9d");
  xtea.EncryptBlock(block.mutable_bytes());
  EXPECT_EQ(ToHex(block), "7a01cbc9b03d6068");
  xtea.DecryptBlock(block.mutable_bytes());
  EXPECT_EQ(ToHex(block), "2e6c1fe7f5571f9d");
}

// The example of [MS-NLMP], section 4.2.2.1.1.
TEST(NtlmDesTest, MakesLmHashes) {
  EXPECT_EQ(ToHex(DesKeyFrom56Bits("")), "0101010101010101");
  EXPECT_EQ(ToHex(DesKeyFrom56Bits(FromHex("ffffffffffffff"))), "fefefefefefefefe");
  Str hash;
  DesEncryptBlockAppend(hash, "KGS!@#$%", DesKeyFrom56Bits("PASSWORD"));
  DesEncryptBlockAppend(hash, "KGS!@#$%", DesKeyFrom56Bits("D"));
  EXPECT_EQ(ToHex(hash), "e52cac67419a9a224a3b108f3fa6cb6d");
}

}  // namespace
}  // namespace corvane::test
