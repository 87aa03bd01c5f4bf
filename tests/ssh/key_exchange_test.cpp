// The version line, negotiation and the key exchange, fed with a server's messages by hand.

#include "ssh/kex/key_exchange.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ssh/kex/version_reader.h"
#include "support/printers.h"

namespace corvane::test {
namespace {

using testing::Contains;

TEST(VersionReader, KeepsTheIdentificationLineAloneAndLeavesWhatFollows) {
  for (const std::size_t piece_size : {1, 1000}) {
    Str greeting = "This is an ssh-server.\r\nssh-2.0-Not\n\nSSH-2.0-It a comment\r\nrest";
    VersionReader reader;
    ErrorText error;
    MutableBytes rest = greeting.mutable_bytes();
    while (!reader.done()) {
      MutableBytes piece = rest.first(std::min(piece_size, rest.size()));
      const std::size_t offered = piece.size();
      ASSERT_EQ(reader.Read(piece, error), kOk);
      rest = rest.subspan(offered - piece.size());
    }
    EXPECT_EQ(reader.version(), "SSH-2.0-It a comment");
    EXPECT_EQ(ByteView(rest).text(), "rest");
  }
  EXPECT_EQ(SshFindVersionStart("an ssh-client\r\nSSH-2.0-Mine"), "SSH-2.0-Mine");
}

TEST(VersionReader, GivesUpAfterAMebibyte) {
  for (const char filler : {'x', '\n'}) {
    Str flood;
    flood.Append(1024 * 1024 + 1, filler);
    MutableBytes input = flood.mutable_bytes();
    ErrorText error;
    EXPECT_EQ(VersionReader().Read(input, error), kBadServerVersion);
  }
}

TEST(Negotiation, TheClientsOrderDecidesAndCaseCounts) {
  EXPECT_EQ(NegotiateAlgorithm("a,b,c", "c,,b"), "b");
  EXPECT_EQ(NegotiateAlgorithm("A,ab", "a,abc,"), "");
}

struct Offer {
  std::string kex = "diffie-hellman-group1-sha1";
  std::string host_key = "ssh-rsa";
  std::string client_cipher = "aes128-ctr";
  std::string client_mac = "hmac-sha1";
  bool guess_follows = false;
};

const Offer kGroupExchange = {.kex = "diffie-hellman-group-exchange-sha256"};

WireBuffer KexInit(const Offer& offer = {}) {
  WireBuffer message = SshPacketBegin(SSH_MSG_KEXINIT);
  message.Append(16, 'c');
  for (const std::string& list :
       std::vector<std::string>{offer.kex, offer.host_key, offer.client_cipher, "aes128-ctr",
                                offer.client_mac, "hmac-md5", "none", "none", "", ""}) {
    WireBufWriteString(message, list);
  }
  WireBufWriteByte(message, offer.guess_follows);
  WireBufWriteUint32(message, 0);
  return message;
}

WireBuffer Group(const BigInt& p, const BigInt& g) {
  WireBuffer message = SshPacketBegin(SSH_MSG_KEX_DH_GEX_GROUP);
  SshPacketWriteMpint(message, p);
  SshPacketWriteMpint(message, g);
  return message;
}

WireBuffer Reply(const BigInt& f = 5, std::string_view host_key = "key",
                 SshMessageNumber number = SSH_MSG_KEXDH_REPLY) {
  WireBuffer message = SshPacketBegin(number);
  WireBufWriteString(message, host_key);
  SshPacketWriteMpint(message, f);
  WireBufWriteString(message, "signature");
  return message;
}

WireBuffer NewKeys() { return SshPacketBegin(SSH_MSG_NEWKEYS); }

WireBuffer Cut(WireBuffer message, std::size_t count) {
  message.Resize(message.size() - count);
  return message;
}

// A client that has sent its SSH_MSG_KEXINIT, and believes any signature.
struct Client {
  Client() { EXPECT_EQ(kex.SendKexInit(), kOk); }

  // Returns the first failure.
  int Receive(const std::vector<WireBuffer>& messages) {
    const HostKeyChecks checks = {
        .accept = [&](auto&&...) { return ++keys_shown, kOk; },
        .verify = [&](auto&&...) { return ++signatures_checked, kOk; },
    };
    for (const WireBuffer& message : messages) {
      RETURN_IF_ERROR(kex.DispatchKexMessage(message, checks));
    }
    return kOk;
  }

  std::vector<std::string> TakeStatus() {
    std::vector<std::string> lines;
    while (!status.empty()) lines.emplace_back(status.Take().text);
    return lines;
  }

  TransportSettings settings;
  StatusQueue status;
  ErrorText error;
  PacketStream packets{settings, status, error};
  KeyExchange kex{settings, packets, status, error};
  int keys_shown = 0;
  int signatures_checked = 0;
};

TEST(KeyExchange, RefusesWhatIsOutOfTurnOrUnsound) {
  const BigInt p = FixedDhGroup(DhGroupKind::kOakley2).p;
  const WireBuffer gex = KexInit(kGroupExchange);
  const WireBuffer gex_reply = Reply(5, "key", SSH_MSG_KEX_DH_GEX_REPLY);
  const struct {
    std::vector<WireBuffer> messages;
    int code;
    std::string_view text;
  } kCases[] = {
      {{KexInit({.client_cipher = "rot13,none"})},
       kNoCommonAlgorithm,
       "Could not negotiate client encryption algorithm. Remote host supports the following "
       "algorithms: \"rot13,none\"."},
      {{Cut(KexInit(), 5)}, kEndOfData, ""},
      {{Reply()}, kProtocolViolation, "SSH_MSG_KEXDH_REPLY from server."},
      {{KexInit(), KexInit()}, kProtocolViolation, "SSH_MSG_KEXINIT during kex exchange."},
      {{KexInit(), NewKeys()}, kProtocolViolation, "unexpected message SSH_MSG_NEWKEYS."},
      {{KexInit(), Reply(), Reply()}, kProtocolViolation, "SSH_MSG_KEXDH_REPLY from server."},
      {{KexInit(), Reply(5, "")}, kMalformedMessage, ""},
      {{KexInit(), Cut(Reply(), 1)}, kMalformedMessage, ""},
      {{KexInit(), Reply(0)}, kProtocolViolation, "out of range"},
      {{KexInit(), Reply(1)}, kProtocolViolation, "out of range"},
      {{KexInit(), Reply(p - 1)}, kProtocolViolation, "out of range"},
      {{KexInit(), Reply(p + 2)}, kProtocolViolation, "out of range"},
      {{gex, gex_reply}, kProtocolViolation, "SSH_MSG_KEX_DH_GEX_REPLY from server."},
      {{gex, Group(p, 2), Group(p, 2)},
       kProtocolViolation,
       "SSH_MSG_KEX_DH_GEX_GROUP from server."},
      {{gex, Cut(Group(p, 2), 1)}, kMalformedMessage, "Could not set diffie-hellman group."},
      {{gex, Group(p >> 1, 2)}, kProtocolViolation, "1023 bits"},
      {{gex, Group(BigInt::PowerOfTwo(8192) + 1, 2)}, kProtocolViolation, "8193 bits"},
      {{gex, Group(p - 1, 2)}, kProtocolViolation, "group is invalid"},
      {{gex, Group(p, 1)}, kProtocolViolation, "group is invalid"},
      {{gex, Group(p, p - 1)}, kProtocolViolation, "group is invalid"},
      {{KexInit(), Reply(), NewKeys(), KexInit(), Reply(5, "another key")},
       kHostKeyRejected,
       "Server's host key was different during key renegotiation."},
      {{KexInit(), Reply(2), NewKeys(), KexInit(), Reply(p - 2), NewKeys()}, kOk, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    Client client;
    EXPECT_EQ(client.Receive(c.messages), c.code);
    EXPECT_THAT(std::string(client.error.text()), testing::HasSubstr(c.text));
  }
}

TEST(KeyExchange, ARekeyChecksTheSignatureWithoutAskingAndKeepsTheSessionId) {
  Client client;
  ASSERT_EQ(client.Receive({KexInit(), Reply(), NewKeys()}), kOk);
  const Str session_id(client.kex.session_id().text());
  ASSERT_EQ(client.Receive({KexInit(), Reply(), NewKeys()}), kOk);
  EXPECT_EQ(client.kex.completed_count(), 2);
  EXPECT_EQ(client.kex.session_id(), session_id.bytes());
  EXPECT_EQ(client.keys_shown, 1);
  EXPECT_EQ(client.signatures_checked, 2);
}

TEST(KeyExchange, OnlyAWrongGuessIsDropped) {
  const WireBuffer junk = SshPacketBegin(SSH_MSG_KEXDH_REPLY);
  const Offer wrong_kex = {.kex = "other,diffie-hellman-group1-sha1", .guess_follows = true};
  const Offer wrong_host_key = {.host_key = "ssh-dss,ssh-rsa", .guess_follows = true};
  EXPECT_EQ(Client().Receive({KexInit(wrong_kex), junk, Reply(), NewKeys()}), kOk);
  EXPECT_EQ(Client().Receive({KexInit(wrong_host_key), junk, Reply(), NewKeys()}), kOk);
  EXPECT_EQ(Client().Receive({KexInit({.guess_follows = true}), Reply(), NewKeys()}), kOk);
}

TEST(KeyExchange, GcmNeedsNoMacInItsOwnDirection) {
  Client client;
  ASSERT_EQ(
      client.Receive({KexInit({.client_cipher = "aes128-gcm@openssh.com", .client_mac = "?"})}),
      kOk);
  EXPECT_THAT(client.TakeStatus(), Contains("Selected server MAC algorithm: \"hmac-md5\"."));
}

}  // namespace
}  // namespace corvane::test
