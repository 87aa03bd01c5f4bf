#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <string>

#include "core/errors.h"
#include "core/hex.h"
#include "crypto/hash/hash_ctx.h"
#include "crypto/hash/hmac.h"
#include "crypto/hash/pbkdf2.h"
#include "support/cpu_paths.h"
#include "support/printers.h"
#include "support/vectors.h"

namespace corvane {
namespace {

using test::TestVector;

template <typename Check>
void ForEachVector(const std::string& file, const Check& check) {
  for (const TestVector& vector : test::ReadVectors("crypto/data/hash/" + file)) {
    SCOPED_TRACE(vector.where);
    test::OnBothCpuPaths([&] { check(static_cast<HashId>(vector.Number("Id")), vector); });
  }
}

TEST(Hash, MatchesThePublishedExamples) {
  ForEachVector("examples.txt", [](HashId id, const TestVector& vector) {
    EXPECT_EQ(ToHex(Digest(id, vector.Bytes("Msg"))), vector.Text("MD"));
    EXPECT_EQ(HashCtx(id).DigestBits(), 8 * vector.Bytes("MD").size());
  });
}

TEST(Hash, PadsEveryLengthWhereverTheMessageIsCut) {
  std::array<std::uint8_t, 300> bytes;
  std::iota(bytes.begin(), bytes.end(), 0);
  ForEachVector("all_lengths.txt", [&bytes](HashId id, const TestVector& vector) {
    HashCtx of_digests(id);
    HashCtx byte_by_byte(id);
    for (std::size_t size = 0; size <= bytes.size(); ++size) {
      const ByteView message = ByteView(bytes).first(size);
      const Str digest = Digest(id, message);
      ASSERT_EQ(Digest(id, message.first(size / 7), message.subspan(size / 7)), digest) << size;
      if (size > 0) byte_by_byte.Update(message.last(1));
      ASSERT_EQ(byte_by_byte.Final(), digest) << size;
      of_digests.Update(digest);
    }
    EXPECT_EQ(ToHex(of_digests.Final()), vector.Text("MD"));
  });
}

// Two messages that have taken in `before` bytes each, and then take in `size` bytes side by side.
struct PairCase {
  std::size_t first_before;
  std::size_t first_size;
  std::size_t second_before;
  std::size_t second_size;
  HashId second_id = HashId::kSha1;
};

// Hashes or MACs the cases in pairs, and one by one.
template <typename Make>
void ExpectPairsAsSingles(const Make& make) {
  constexpr PairCase kCases[] = {
      {0, 0, 0, 0},
      {0, 64, 0, 64},
      {1, 63, 63, 1},
      {0, 65, 0, 63},
      {1, 191, 0, 128},
      {63, 130, 5, 200},
      {0, 1, 64, 0},
      {4, 32768, 4, 13},
      {4, 13, 4, 32768},
      {4, 32768, 4, 32768},
      {0, 200, 0, 200, HashId::kMd5},
  };
  std::array<std::uint8_t, 2 * (4 + 32768)> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i + i / 251);
  const ByteView first_bytes = ByteView(bytes).first(bytes.size() / 2);
  const ByteView second_bytes = ByteView(bytes).last(bytes.size() / 2);

  for (const PairCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.first_before << "+" << c.first_size << " beside "
                                    << c.second_before << "+" << c.second_size);
    auto first = make(HashId::kSha1);
    auto second = make(c.second_id);
    first.Update(first_bytes.first(c.first_before));
    second.Update(second_bytes.first(c.second_before));
    auto first_alone = first;
    auto second_alone = second;
    first_alone.Update(first_bytes.subspan(c.first_before, c.first_size));
    second_alone.Update(second_bytes.subspan(c.second_before, c.second_size));

    decltype(first)::UpdatePair(first, first_bytes.subspan(c.first_before, c.first_size), second,
                                second_bytes.subspan(c.second_before, c.second_size));
    EXPECT_EQ(first.Final(), first_alone.Final());
    EXPECT_EQ(second.Final(), second_alone.Final());
  }
}

TEST(Hash, UpdatesAPairAsEachAlone) {
  test::OnBothCpuPaths([] {
    ExpectPairsAsSingles([](HashId id) { return HashCtx(id); });
    ExpectPairsAsSingles([](HashId id) { return HmacCtx(id, "key"); });
  });
}

TEST(Hash, StartsAsSha1AndSelectsOnlyKnownAlgorithms) {
  HashCtx hash;
  hash.Update("abc");
  EXPECT_EQ(hash.SelectAlgorithm(16), kUnknownAlgorithm);
  EXPECT_EQ(hash.SelectAlgorithm(-1), kUnknownAlgorithm);
  EXPECT_EQ(ToHex(hash.Final()), "a9993e364706816aba3e25717850c26c9cd0d89d");

  ASSERT_EQ(hash.SelectAlgorithm(0), kOk);
  EXPECT_EQ(hash.Final(), Sha1Digest(""));
  ASSERT_EQ(hash.SelectAlgorithm(1), kOk);
  EXPECT_EQ(hash.id(), HashId::kMd5);
  EXPECT_EQ(hash.Final(), Md5Digest(""));
}

TEST(Hmac, MatchesTheVectorsMessageAfterMessage) {
  ForEachVector("hmac.txt", [](HashId id, const TestVector& vector) {
    HmacCtx hmac(id, vector.Bytes("Key"));
    for (int message = 0; message < 2; ++message) {
      hmac.Update(vector.Bytes("Msg"));
      EXPECT_EQ(ToHex(hmac.Final()), vector.Text("MD"));
    }
    HmacCtx twin = hmac;
    HmacCtx::UpdatePair(hmac, vector.Bytes("Msg"), twin, vector.Bytes("Msg"));
    EXPECT_EQ(ToHex(twin.Final()), vector.Text("MD"));
    EXPECT_EQ(ToHex(hmac.Final()), vector.Text("MD"));
    EXPECT_EQ(hmac.Final(), Hmac(id, vector.Bytes("Key"), ""));
  });
}

TEST(Hmac, CountsARunAsZeros) {
  const auto mac = [](ByteView data, ZeroRun run = {}) {
    return Hmac(HashId::kMd5, "k", data, run);
  };
  EXPECT_EQ(mac(FromHex("01020304"), {1, 2}), mac(FromHex("01000004")));
  EXPECT_EQ(mac(FromHex("01020304"), {3, 9}), mac(FromHex("01020300")));
  EXPECT_EQ(mac("abcd", {9, 1}), mac("abcd"));
}

TEST(Pbkdf2, MatchesThePublishedVectors) {
  ForEachVector("pbkdf2.txt", [](HashId id, const TestVector& vector) {
    const std::size_t size = vector.Bytes("Key").size();
    Str key;
    for (std::uint32_t index = 0; key.size() < size; ++index) {
      key.Append(Pbkdf2Block(id, vector.Bytes("Password"), vector.Bytes("Salt"),
                             vector.Number("Iterations"), index));
    }
    key.Resize(size);
    EXPECT_EQ(ToHex(key), vector.Text("Key"));
  });
}

}  // namespace
}  // namespace corvane
