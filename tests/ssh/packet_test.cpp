// Packets without a socket: ciphers, sealing and opening, compression, and the packet log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hex.h"
#include "ssh/messages.h"
#include "ssh/packet/packet_log.h"
#include "ssh/packet/packet_opener.h"
#include "ssh/packet/packet_sealer.h"
#include "ssh/packet/packet_stream.h"
#include "support/cpu_paths.h"
#include "support/files.h"
#include "support/printers.h"
#ifndef _WIN32
#include "support/native/controls.h"
#endif

namespace corvane::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

using Messages = std::vector<std::string>;

// The key of the example in NIST SP 800-67, appendix B.
constexpr std::string_view kTripleDesKey = "0123456789abcdef23456789abcdef01456789abcdef0123";

PacketKeys Keys(std::string_view cipher, std::string_view mac = "hmac-sha1",
                CompressionStart compression = CompressionStart::kNever) {
  PacketKeys keys{.cipher = FindAlgorithm(kSshKnownCipherAlgorithms, cipher),
                  .compression = compression};
  if (keys.cipher->mode != SshCipherMode::kGcm) {
    keys.mac = FindAlgorithm(kSshKnownMacAlgorithms, mac);
  }
  keys.iv = RandomBytes(keys.cipher->iv_size, 1);
  keys.key = RandomBytes(keys.cipher->key_size, 2);
  keys.mac_key = RandomBytes(keys.mac->key_size, 3);
  return keys;
}

// A sealer and an opener with the same keys, or with none.
struct Link {
  Link() = default;
  explicit Link(const PacketKeys& keys) { SetKeys(keys); }

  void SetKeys(const PacketKeys& keys) {
    EXPECT_EQ(sealer.SetKeys(keys, error), kOk);
    EXPECT_EQ(opener.SetKeys(keys, error), kOk);
  }

  Str Seal(const Messages& messages) {
    Str wire;
    for (const std::string& message : messages) EXPECT_EQ(sealer.Seal({message}, wire, error), kOk);
    return wire;
  }

  // Feeds the bytes in pieces of that size, up to the first failure.
  Messages Open(Str wire, std::size_t piece_size = SIZE_MAX) {
    Messages messages;
    for (MutableBytes rest = wire.mutable_bytes(); !rest.empty();) {
      MutableBytes piece = rest.first(std::min(piece_size, rest.size()));
      rest = rest.subspan(piece.size());
      while (!piece.empty()) {
        ByteView message;
        code = opener.Open(piece, message, error);
        if (code != kOk) return messages;
        if (!message.empty()) messages.emplace_back(message.text());
      }
    }
    return messages;
  }

  PacketSealer sealer;
  PacketOpener opener;
  ErrorText error;
  int code = kOk;
};

TEST(SshCipher, TripleDesCounterModeEncryptsItsCounter) {
  SshCipher cipher;
  ASSERT_EQ(cipher.SetKey(*Keys("3des-ctr").cipher, CipherDirection::kEncrypt,
                          FromHex(kTripleDesKey), "The qufc"),
            kOk);
  Str block = FromHex("0000000000000000");
  ASSERT_EQ(cipher.Crypt(block.mutable_bytes()), kOk);
  EXPECT_EQ(ToHex(block), "a826fd8ce53b855f");
}

#ifndef _WIN32
// Nothing was offered a key, so there is nothing to add to the code.
TEST(SshCipher, AMissingProviderComesWithoutAText) {
  const ScopedMissingProvider missing(platform::ProviderType::kRsaFull);
  ErrorText error;
  EXPECT_EQ(PacketSealer().SetKeys(Keys("3des-cbc"), error), kCipherProviderMissing);
  EXPECT_EQ(PacketOpener().SetKeys(Keys("3des-ctr"), error), kCipherProviderMissing);
  EXPECT_TRUE(error.empty());
}
#endif

// No test server has these two. The packets were made with OpenSSL's 3DES and HMAC, and the counter
// carries into its first byte between them.
TEST(Packets, OpensTripleDesCtrWithTruncatedRipemd160) {
  PacketKeys keys = Keys("3des-ctr", "hmac-ripemd160-96");
  keys.key = FromHex(kTripleDesKey);
  keys.iv = FromHex("00fffffffffffffe");
  keys.mac_key = std::string(20, '\x0c');
  EXPECT_THAT(Link(keys).Open(FromHex(
                  "b77ffb9888b019c139aff8a7fa52a21e33ed29cfb5fa20322a7174bc"
                  "bb418dd12cdd6e81dc482eb851391856a69c244abc5b68005d32f81d8ea9f13a7e09ffc6")),
              ElementsAre("\2first", "\2and the second"));
}

TEST(Packets, CryptoApiAndTheOwnAesAgree) {
  const Messages messages = {RandomBytes(100), RandomBytes(3000)};
  for (const char* name : {"aes128-ctr", "aes192-ctr", "aes256-ctr", "aes128-cbc", "aes256-cbc"}) {
    SCOPED_TRACE(name);
    PacketKeys keys = Keys(name);
    keys.iv = FromHex("00fffffffffffffffffffffffffffffd");
    const Str wire = Link(keys).Seal(messages);
    OnBothCpuPaths([&] { EXPECT_EQ(Link(keys).Open(wire), messages); });
  }
}

TEST(Packets, ArriveTheSameHoweverTheyAreCut) {
  const Messages messages = {"x", RandomBytes(27), RandomBytes(700), "yz"};
  for (const SshCipherAlgorithm& cipher : kSshKnownCipherAlgorithms) {
    for (const auto compression : {CompressionStart::kNever, CompressionStart::kWithKeys}) {
      Link link(Keys(cipher.name, "hmac-sha2-512", compression));
      for (const std::size_t piece_size : {1, 7, 100, 10000}) {
        EXPECT_EQ(link.Open(link.Seal(messages), piece_size), messages)
            << cipher.name << " in pieces of " << piece_size;
      }
    }
  }
}

TEST(Packets, AWholePacketIsOpenedWhereItLies) {
  Link link(Keys("aes256-ctr"));
  Str wire = link.Seal({"payload"});
  MutableBytes input = wire.mutable_bytes();
  ByteView message;
  ASSERT_EQ(link.opener.Open(input, message, link.error), kOk);
  EXPECT_EQ(message.data(), &wire.bytes()[kPacketHeaderSize]);
}

// Behind a data message the next packet is opened at once, and the two MACs worked out together.
TEST(Packets, DataMessagesInARowArriveAsSent) {
  const auto data = [](std::size_t size) { return "\x5e" + RandomBytes(size); };
  const Messages messages = {data(32768), data(32768), data(13), "\x5f", data(700), data(1)};
  for (const char* cipher : {"aes256-ctr", "aes128-cbc", "3des-ctr", "aes256-gcm@openssh.com"}) {
    for (const char* mac : {"hmac-sha1", "hmac-sha1-96", "hmac-sha2-256", "hmac-md5"}) {
      Link link(Keys(cipher, mac));
      for (const std::size_t piece_size : {SIZE_MAX, std::size_t{40000}, std::size_t{1000}}) {
        OnBothCpuPaths([&] { EXPECT_EQ(link.Open(link.Seal(messages), piece_size), messages); });
      }
    }
  }
}

// The packet behind a data message is opened along with it, but what is wrong there fails the
// stream only once the data message has been checked and delivered.
TEST(Packets, AFaultBehindADataMessageFailsOnlyAfterIt) {
  const PacketKeys keys = Keys("aes256-ctr");
  const Messages messages = {"\x5e" + RandomBytes(100), "\x5e" + RandomBytes(100)};
  const Str wire = Link(keys).Seal(messages);
  const std::size_t second = Link(keys).Seal({messages[0]}).size();
  constexpr std::string_view kMismatch = "SSH packet verification failed: HMAC mismatch";
  const struct {
    std::vector<std::size_t> flipped;  // In counter mode a bit flips where it lies.
    std::size_t delivered;
    int code;
    std::string_view text;
  } kCases[] = {
      {{wire.size() - 1}, 1, kDecryptionFailed, kMismatch},
      {{second}, 1, kInvalidPacketLength, "Invalid SSH packet length."},  // Its top bit.
      {{second - 1, second}, 0, kDecryptionFailed, kMismatch},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    Str changed = wire;
    for (const std::size_t i : c.flipped) changed.mutable_bytes()[i] ^= i == second ? 0x80 : 1;
    Link link(keys);
    EXPECT_EQ(link.Open(changed).size(), c.delivered);
    EXPECT_EQ(link.code, c.code);
    EXPECT_EQ(link.error.text(), c.text);
  }
}

TEST(Packets, ArePaddedToWholeBlocks) {
  const Str clear = Link().Seal({"x"});
  EXPECT_EQ(clear.size(), 16);
  EXPECT_EQ(ToHex(clear.bytes().first(6)), "0000000c0a78");

  const Messages ten_bytes = {"0123456789"};
  EXPECT_EQ(Link(Keys("aes128-ctr", "hmac-md5-96")).Seal(ten_bytes).size(), 32 + 12);
  const Str gcm = Link(Keys("aes128-gcm@openssh.com")).Seal(ten_bytes);
  EXPECT_EQ(gcm.size(), 4 + 32 + 16);
  EXPECT_EQ(ToHex(gcm.bytes().first(4)), "00000020");
}

TEST(Packets, NoChangedByteGetsThrough) {
  for (const char* cipher : {"aes128-ctr", "aes128-cbc", "aes128-gcm@openssh.com"}) {
    const PacketKeys keys = Keys(cipher, "hmac-sha1-96");
    const Str wire = Link(keys).Seal({RandomBytes(40)});
    for (std::size_t i = 0; i < wire.size(); ++i) {
      Str changed = wire;
      changed.mutable_bytes()[i] ^= 1;
      Link link(keys);
      EXPECT_THAT(link.Open(changed), ElementsAre()) << cipher << ", byte " << i;
      if (i < 16) continue;  // A changed length may be refused, or waited for.
      EXPECT_EQ(link.code, kDecryptionFailed);
      EXPECT_THAT(
          std::string(link.error.text()),
          StartsWith(keys.mac == &kNoMac ? "Packet Decryption failed: 0x"
                                         : "SSH packet verification failed: HMAC mismatch"));
    }
  }
}

TEST(Packets, LengthsThatLieAreRefused) {
  const char* const kStarts[] = {
      "0000000000", "0000000d04",  // No whole blocks.
      "0000000cff", "0000000c0b",  // The padding leaves no payload.
      "0010000404", "fffffffc04",  // Too large.
  };
  for (const std::string_view start : kStarts) {
    Str wire = FromHex(start);
    wire.Resize(16);
    Link link;
    link.Open(wire);
    EXPECT_EQ(link.code, kInvalidPacketLength) << start;
    EXPECT_EQ(link.error.text(), "Invalid SSH packet length.");
  }
  for (const char* length : {"00000014", "00000000"}) {
    Link gcm(Keys("aes256-gcm@openssh.com"));
    gcm.Open(FromHex(length));
    EXPECT_EQ(gcm.code, kInvalidPacketLength) << length;
  }
}

TEST(Compression, AMessageMayBeAsLargeAsAChannelHasAnnouncedAndNoLarger) {
  const PacketKeys keys = Keys("aes128-ctr", "hmac-sha1", CompressionStart::kWithKeys);
  Link link(keys);
  const Messages largest = {RandomBytes(65536)};
  EXPECT_EQ(link.Open(link.Seal(largest)), largest);
  link.Open(link.Seal({std::string(65537, 'x')}));
  EXPECT_EQ(link.code, kCompressionFailed);
  EXPECT_EQ(link.error.text(), "Could not decompress packet");

  Link roomy(keys);
  roomy.opener.AllowChannelPackets(400'000);
  const Messages large = {RandomBytes(400'009)};
  EXPECT_EQ(roomy.Open(roomy.Seal(large), 50'000), large);
}

TEST(Compression, BadStreamsAreRefused) {
  const std::pair<const char*, const char*> kCases[] = {
      {"799c", "Unsupported compression algorithm, or stream is not in zlib format."},
      {"881c", "Unsupported LZ77 window size."},
      {"78bb", "Dictionaries are not supported."},
      {"789d", "FCHECK value is incorrect."},
      {"789cffffffff", "Could not decompress packet"},
      {"789c030000000001aa", "Could not decompress packet"},  // It goes on after its end.
  };
  for (const auto& [stream, text] : kCases) {
    ByteView message;
    ErrorText error;
    EXPECT_EQ(Inflater().Decompress(FromHex(stream), 100, message, error), kCompressionFailed);
    EXPECT_EQ(error.text(), text);
  }
}

// The texts of a bad header are for the first stream since the object was reset. After a re-key,
// or in a later connection, zlib alone finds it.
TEST(Compression, TheHeaderIsCheckedOnlyInTheFirstStream) {
  const PacketKeys zlib = Keys("aes128-ctr", "hmac-sha1", CompressionStart::kWithKeys);
  PacketKeys plain = zlib;
  plain.compression = CompressionStart::kNever;
  const Messages bad_header = {std::string(FromHex("789d0300").bytes().text())};
  enum class Before { kNothing, kRekey, kEarlierConnection };
  for (const Before before : {Before::kNothing, Before::kRekey, Before::kEarlierConnection}) {
    SCOPED_TRACE(static_cast<int>(before));
    bool checked = false;
    if (before == Before::kEarlierConnection) {
      Link earlier(zlib);
      earlier.opener.ShareZlibHeaderCheck(checked);
      EXPECT_THAT(earlier.Open(earlier.Seal({"x"})), ElementsAre("x"));
    }
    Link link(zlib);
    link.opener.ShareZlibHeaderCheck(checked);
    if (before == Before::kRekey) {
      EXPECT_THAT(link.Open(link.Seal({"x"})), ElementsAre("x"));
      ASSERT_EQ(link.opener.SetKeys(zlib, link.error), kOk);
    }
    ASSERT_EQ(link.sealer.SetKeys(plain, link.error), kOk);
    link.Open(link.Seal(bad_header));
    EXPECT_EQ(link.code, kCompressionFailed);
    EXPECT_EQ(link.error.text(),
              std::string_view(before != Before::kNothing ? "Could not decompress packet"
                                                          : "FCHECK value is incorrect."));
  }
}

TEST(Compression, TheDelayedKindBeginsAtAuthenticationAndAfreshWithEachKey) {
  const Messages text = {std::string(1000, 'x')};
  const PacketKeys keys = Keys("aes128-ctr", "hmac-sha1", CompressionStart::kAfterAuthentication);
  Link link(keys);
  EXPECT_GT(link.Seal(text).size(), 1000);

  link.sealer.NoteAuthenticated();
  link.opener.NoteAuthenticated();
  link.Seal(text);
  link.SetKeys(Keys("aes128-gcm@openssh.com", "", keys.compression));
  const Str wire = link.Seal(text);
  EXPECT_LT(wire.size(), 100);
  EXPECT_EQ(link.Open(wire), text);
}

struct Stream {
  TransportSettings settings;
  StatusQueue status;
  ErrorText error;
  PacketStream packets{settings, status, error};
};

TEST(PacketStream, HeldMessagesFollowTheKeyExchangeInOrderAndSurvivePartialSends) {
  Stream stream;
  stream.packets.Hold();
  ASSERT_EQ(stream.packets.Send({"fir", "st"}), kOk);
  ASSERT_EQ(stream.packets.SendKex("kex"), kOk);
  ASSERT_EQ(stream.packets.Send(ByteView("second")), kOk);
  ASSERT_EQ(stream.packets.Release(), kOk);
  ASSERT_EQ(stream.packets.SealWaiting(), kOk);

  Str wire;
  while (!stream.packets.backlog().empty()) {
    wire.AppendBytes(stream.packets.backlog().first(1));
    stream.packets.NoteSent(1);
  }
  EXPECT_THAT(Link().Open(wire), ElementsAre("kex", "first", "second"));
}

// Packets wait unencrypted until they are sealed, and meanwhile none of them may leave.
TEST(PacketStream, BuiltPacketsLeaveOnlyOnceTheyAreSealedAndKeepTheirOrder) {
  const Messages messages = {RandomBytes(32768), "\x5e",
                             RandomBytes(32768), RandomBytes(2000),
                             RandomBytes(40000), RandomBytes(3)};
  for (const char* cipher : {"aes256-ctr", "aes128-cbc", "aes256-gcm@openssh.com"}) {
    for (const char* mac : {"hmac-sha1", "hmac-sha2-512"}) {
      const PacketKeys keys = Keys(cipher, mac);
      Stream stream;
      ASSERT_EQ(stream.packets.Release(), kOk);
      ASSERT_EQ(stream.packets.SetSealingKeys(keys, stream.error), kOk);
      Str wire;
      for (const std::string& message : messages) {
        ASSERT_EQ(stream.packets.Send(ByteView(message)), kOk);
        EXPECT_TRUE(stream.packets.backlog().empty());
        EXPECT_FALSE(stream.packets.all_sent());
        if (message.size() == 1) {
          ASSERT_EQ(stream.packets.SealWaiting(), kOk);
          wire.AppendBytes(stream.packets.backlog());
          stream.packets.NoteSent(stream.packets.backlog().size());
        }
      }
      ASSERT_EQ(stream.packets.SealWaiting(), kOk);
      wire.AppendBytes(stream.packets.backlog());
      stream.packets.NoteSent(stream.packets.backlog().size());
      EXPECT_TRUE(stream.packets.all_sent());
      OnBothCpuPaths([&] { EXPECT_EQ(Link(keys).Open(wire), messages) << cipher << " " << mac; });
    }
  }
}

// The packets that are waiting when the keys change are sealed with the old ones.
TEST(PacketStream, NewKeysLeaveTheWaitingPacketsUnderTheOldOnes) {
  const PacketKeys old_keys = Keys("aes256-ctr");
  const PacketKeys new_keys = Keys("aes128-ctr", "hmac-sha2-256");
  Stream stream;
  ASSERT_EQ(stream.packets.Release(), kOk);
  ASSERT_EQ(stream.packets.SetSealingKeys(old_keys, stream.error), kOk);
  ASSERT_EQ(stream.packets.Send(ByteView(RandomBytes(5000))), kOk);
  ASSERT_EQ(stream.packets.SendKex("\x15"), kOk);
  ASSERT_EQ(stream.packets.SetSealingKeys(new_keys, stream.error), kOk);
  ASSERT_EQ(stream.packets.Send(ByteView("after")), kOk);
  ASSERT_EQ(stream.packets.SealWaiting(), kOk);

  Str wire;
  wire.AppendBytes(stream.packets.backlog());
  Link link(old_keys);
  MutableBytes input = wire.mutable_bytes();
  ByteView message;
  for (int i = 0; i < 2; ++i) ASSERT_EQ(link.opener.Open(input, message, link.error), kOk);
  EXPECT_EQ(message.text(), "\x15");
  EXPECT_EQ(link.opener.SetKeys(new_keys, link.error), kOk);
  ASSERT_EQ(link.opener.Open(input, message, link.error), kOk);
  EXPECT_EQ(message.text(), "after");
}

TEST(PacketStream, WhatIsNotSentDoesNotPileUpForEver) {
  const std::string message(100'000, 'x');
  for (const bool held : {true, false}) {
    Stream stream;
    EXPECT_EQ(held ? kOk : stream.packets.Release(), kOk);
    int code = kOk;
    for (int i = 0; i < 100 && code == kOk; ++i) code = stream.packets.Send({message});
    EXPECT_EQ(code, kProtocolViolation);
  }
}

TEST(PacketLog, NamesAndDumpsAMessage) {
  const Str message = StrCat("\x14", "0123456789abcde\x7f");
  EXPECT_EQ(PacketLogLine(PacketDirection::kIncoming, message),
            "[SSH] Incoming packet type (20)SSH_MSG_KEXINIT.");
  EXPECT_EQ(PacketLogLine(PacketDirection::kOutgoing, "\xc8"),
            "[SSH] Outgoing packet type (200)Unknown.");
  EXPECT_EQ(PacketLogDump(PacketDirection::kIncoming, message),
            "\r\n00000000  14 30 31 32 33 34 35 36 37 38 39 61 62 63 64 65   .0123456789abcde"
            "\r\n00000010  7F                                                .               ");
}

TEST(PacketLog, MasksSecretsAndNothingElse) {
  WireBuffer change = SshPacketBegin(SSH_MSG_USERAUTH_REQUEST);
  for (const char* field : {"u", "s", "password"}) WireBufWriteString(change, field);
  WireBufWriteByte(change, true);
  WireBufWriteString(change, "~~~");
  WireBufWriteString(change, "~~");

  WireBuffer answers = SshPacketBegin(SSH_MSG_USERAUTH_INFO_RESPONSE);
  WireBufWriteUint32(answers, 2);
  WireBufWriteString(answers, "~~~");
  WireBufWriteString(answers, "~~");

  for (const WireBuffer& message : {change, answers}) {
    Str masked = message;
    std::ranges::replace(masked.mutable_bytes(), '~', '*');
    EXPECT_EQ(PacketLogDump(PacketDirection::kOutgoing, message),
              PacketLogDump(PacketDirection::kIncoming, masked));
    // The host can write any bytes in custom authentication.
    const ByteView cut = message.bytes().first(message.size() - 1);
    EXPECT_THAT(std::string(PacketLogDump(PacketDirection::kOutgoing, cut)), Not(HasSubstr("~")));
  }
}

}  // namespace
}  // namespace corvane::test
