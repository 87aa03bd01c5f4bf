// Algorithms, re-keys and the life of a connection, against real servers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "e2e/host.h"
#include "support/files.h"

namespace corvane::test {
namespace {

using namespace std::chrono_literals;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;

constexpr char kQuickKex[] = "SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1";

// An object that points at a server.
class Client : public Host {
 public:
  explicit Client(const Peer& server) { PointAt(server); }

  bool IsLoggedOn() { return GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) != 0; }

  int CountStatus(const std::string& start) const {
    return static_cast<int>(std::ranges::count_if(
        status_texts, [&](const std::string& text) { return text.starts_with(start); }));
  }
  int KeyExchanges() const { return CountStatus("Key exchange complete."); }

  // Returns false if `done` has not come true after many seconds.
  bool ServiceEventsUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      Do(CORVANESSH_METHOD_SERVICE_EVENTS);
    }
    return done();
  }
};

struct AlgorithmKind {
  std::string setting;
  std::string status_name;
};

const AlgorithmKind kKex = {"SSHKeyExchangeAlgorithms", "key exchange"};
const AlgorithmKind kHostKey = {"SSHPublicKeyAlgorithms", "server host key"};
const AlgorithmKind kCipher = {"SSHEncryptionAlgorithms", "client encryption"};
const AlgorithmKind kMac = {"SSHMacAlgorithms", "server MAC"};
const AlgorithmKind kCompression = {"SSHCompressionAlgorithms", "client compression"};

// OpenSSH has most of them, and the other two servers run those that it lacks.
TEST(Algorithms, EachMovesAFile) {
  const struct {
    std::string peer;
    const AlgorithmKind& kind;
    std::vector<std::string> names;
  } kTable[] = {
      {"openssh",
       kKex,
       {"diffie-hellman-group1-sha1", "diffie-hellman-group14-sha1",
        "diffie-hellman-group-exchange-sha1", "diffie-hellman-group-exchange-sha256"}},
      {"asyncssh", kKex, {"diffie-hellman-group-exchange-sha256"}},
      {"proftpd", kKex, {"diffie-hellman-group-exchange-sha256"}},
      {"openssh",
       kHostKey,
       {"ssh-rsa", "ssh-dss", "ecdsa-sha2-nistp256", "ecdsa-sha2-nistp384",
#ifndef _WIN32  // Wine lacks this curve.
        "ecdsa-sha2-nistp521"
#endif
       }},
      {"openssh",
       kCipher,
       {"aes128-ctr", "aes192-ctr", "aes256-ctr", "aes128-cbc", "aes192-cbc", "aes256-cbc",
        "3des-cbc", "aes128-gcm@openssh.com", "aes256-gcm@openssh.com"}},
      {"asyncssh", kCipher, {"blowfish-cbc", "cast128-cbc", "arcfour", "arcfour128", "arcfour256"}},
      {"openssh",
       kMac,
       {"hmac-sha1", "hmac-sha1-96", "hmac-md5", "hmac-md5-96", "hmac-sha2-256", "hmac-sha2-512"}},
      {"asyncssh", kMac, {"hmac-sha2-256-96", "hmac-sha2-512-96"}},
      {"proftpd", kMac, {"hmac-ripemd160"}},
      {"openssh", kCompression, {"none", "zlib@openssh.com"}},
      {"asyncssh", kCompression, {"zlib", "zlib@openssh.com"}},
  };
  for (const auto& row : kTable) {
    const Peer server = StartPeer(row.peer);
    for (const std::string& name : row.names) {
      SCOPED_TRACE(row.peer + " with " + name);
      Client client(server);
      client.Apply(kQuickKex);
      client.Apply(row.kind.setting + "=" + name);
      EXPECT_TRUE(MovesAFile(client, server));
      EXPECT_THAT(client.status_texts,
                  Contains("Selected " + row.kind.status_name + " algorithm: \"" + name + "\"."));
    }
  }
}

TEST(Algorithms, OurDefaultsMeetThoseOfOpenSsh) {
  const Peer server = StartPeer("openssh", {{"algorithms", "default"}});
  Client client(server);
  EXPECT_TRUE(MovesAFile(client, server, 3'000'000));
  EXPECT_THAT(
      client.status_texts,
      IsSupersetOf({"Selected key exchange algorithm: \"diffie-hellman-group-exchange-sha256\".",
                    "Selected server host key algorithm: \"ecdsa-sha2-nistp256\".",
                    "Selected server encryption algorithm: \"aes256-ctr\".",
                    "Selected client MAC algorithm: \"hmac-sha1\"."}));
}

TEST(Algorithms, NoneInCommonFailsTheLogon) {
  Client client(StartPeer("openssh"));
  client.Apply("SSHEncryptionAlgorithms=3des-ctr");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_NO_COMMON_ALGORITHM);
  EXPECT_THAT(client.error_text(), HasSubstr("Could not negotiate client encryption algorithm."));
  EXPECT_FALSE(client.IsLoggedOn());
}

// The two sides key the MAC differently, so the first packet under it does not verify.
TEST(Algorithms, AMacThatDoesNotMatchEndsTheLogon) {
  Client client(StartPeer("asyncssh"));
  client.Apply("UseBugCompatibleHMAC=true");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_DECRYPTION_FAILED);
  EXPECT_EQ(client.error_text(), "SSH packet verification failed: HMAC mismatch");
  EXPECT_FALSE(client.IsLoggedOn());
}

TEST(Rekey, EitherSideMayBeginInTheMiddleOfATransfer) {
  const Peer openssh = StartPeer("openssh");
  const Peer eager_openssh = StartPeer("openssh", {{"config", "RekeyLimit 256K"}});
  const Peer eager_asyncssh = StartPeer("asyncssh", {{"rekey_bytes", "250000"}});
  const std::string threshold = "KeyRenegotiationThreshold=250000";
  const struct {
    const Peer& server;
    std::vector<std::string> settings;
  } kCases[] = {
      {openssh, {threshold}},
      {openssh, {threshold, "SSHCompressionAlgorithms=zlib@openssh.com"}},
      {openssh, {threshold, "SendLocalKeysAfterRemoteKeys=true", "UseWindowsMessages=false"}},
      {eager_openssh, {"SSHEncryptionAlgorithms=aes128-gcm@openssh.com"}},
      {eager_openssh, {threshold, "SSHCompressionAlgorithms=zlib@openssh.com"}},
      {eager_asyncssh, {"SSHCompressionAlgorithms=zlib"}},
      {eager_asyncssh, {threshold, "AsyncTransfer=false"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(&c - kCases);
    Client client(c.server);
    client.Apply(kQuickKex);
    for (const std::string& setting : c.settings) client.Apply(setting);
    EXPECT_TRUE(MovesAFile(client, c.server, 1'500'000));
    EXPECT_GE(client.KeyExchanges(), 3);
    EXPECT_THAT(client.background_errors, IsEmpty());
  }
}

TEST(Rekey, WhatIsSentCountsTowardTheThreshold) {
  const Peer server = StartPeer("openssh");
  const TempDir dir(server.directory());
  WriteFile(dir / "source", RandomBytes(2'000'000));
  Client client(server);
  client.Apply("KeyRenegotiationThreshold=500000");
  ASSERT_TRUE(client.Succeeds(client.Upload(dir / "source", dir / "remote")));
  EXPECT_GE(client.CountStatus("Key renegotiation threshold passed."), 2);
}

TEST(Rekey, OnRequestMayChangeTheAlgorithmsAndAfterEveryMessageStillGetsAhead) {
  const Peer server = StartPeer("openssh");
  Client client(server);
  client.Apply(kQuickKex);
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  client.Apply("SSHEncryptionAlgorithms=aes256-gcm@openssh.com");
  client.Apply("SSHKeyRenegotiate");
  EXPECT_EQ(client.KeyExchanges(), 2);
  client.Apply("SSHEncryptionAlgorithms=3des-cbc");
  client.Apply("KeyRenegotiationThreshold=1");
  EXPECT_TRUE(MovesAFile(client, server, 1000));
}

TEST(Connection, ASecondLogonKeepsNothingOfOneThatEndedInARekey) {
  const Peer server = StartPeer("asyncssh");
  Client client(server);
  client.Apply("SSHCompressionAlgorithms=zlib");
  ASSERT_TRUE(MovesAFile(client, server));

  client.On(CORVANESSH_EVENT_STATUS_TEXT, [&](Event& event) {
    if (event.Text(0).starts_with("Sending new key")) client.Do(CORVANESSH_METHOD_LOG_OFF);
  });
  EXPECT_EQ(client.Do(CORVANESSH_METHOD_APPLY_SETTING, {"SSHKeyRenegotiate"}),
            CORVANESSH_ERROR_DISCONNECTED);
  EXPECT_FALSE(client.IsLoggedOn());

  client.On(CORVANESSH_EVENT_STATUS_TEXT, [](Event&) {});
  client.Apply("SSHCompressionAlgorithms=none");
  EXPECT_TRUE(MovesAFile(client, server));
}

TEST(Connection, ARefusalAndASilentServerGiveTheirCodes) {
  Client refused(StartPeer("refusing"));
  EXPECT_EQ(refused.LogOn(), 10061);
  EXPECT_THAT(refused.error_text(), HasSubstr("Connection refused"));

  Client ignored(StartPeer("silent"));
  ignored.Apply("TimeoutInMilliseconds=true");
  ignored.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 300);
  EXPECT_EQ(ignored.LogOn(), CORVANESSH_ERROR_INTERRUPTED);
  EXPECT_EQ(ignored.error_text(), "Timeout.");
  EXPECT_FALSE(ignored.IsLoggedOn());
}

TEST(Connection, MaxTransferRateHolds) {
  const Peer server = StartPeer("openssh");
  Client client(server);
  client.Apply("MaxTransferRate=1000000");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(MovesAFile(client, server, 600'000));
  EXPECT_GT(std::chrono::steady_clock::now() - start, 500ms);
}

TEST(KeepAlive, RequestsAreAnsweredInBothDirections) {
  const Peer server = StartPeer("openssh", {{"config", "ClientAliveInterval 1"}});
  Client client(server);
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  client.Apply("LogSSHPackets=true");
  EXPECT_TRUE(client.ServiceEventsUntil(
      [&] { return client.CountStatus("[SSH] Outgoing packet type (99)") > 0; }));

  client.Apply("SSHKeepAliveInterval=1");
  EXPECT_TRUE(client.ServiceEventsUntil(
      [&] { return client.CountStatus("[SSH] Incoming packet type (82)") > 0; }));
  client.Apply("LogSSHPackets=false");
  EXPECT_TRUE(MovesAFile(client, server));
  EXPECT_EQ(client.KeyExchanges(), 1);
}

TEST(KeepAlive, TooManyWithoutAnAnswerCloseTheConnection) {
  const Peer server = StartPeer("asyncssh", {{"fault", "deaf"}});
  const TempDir dir(server.directory());
  Client client(server);
  ASSERT_TRUE(client.Succeeds(client.Do(CORVANESSH_METHOD_CREATE_REMOTE_DIR, {dir / "new"})));
  client.Apply("LogSSHPackets=true");
  client.Apply("SSHKeepAliveInterval=1");
  client.Apply("SSHKeepAliveCountMax=2");
  EXPECT_TRUE(client.ServiceEventsUntil([&] { return !client.IsLoggedOn(); }));
  EXPECT_EQ(client.CountStatus("[SSH] Outgoing packet type (80)"), 2);
  EXPECT_THAT(client.status_texts, Not(Contains(HasSubstr("Incoming"))));
}

}  // namespace
}  // namespace corvane::test
