// Trusting the server, authenticating the user, and logging on again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/hex.h"
#include "core/wire_buffer.h"
#include "e2e/host.h"
#include "support/files.h"

namespace corvane::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

constexpr int kResponseSlot = 3;
constexpr int kAcceptSlot = 6;

Peer AsyncSsh(const std::string& auth) {
  return StartPeer("asyncssh", {{"auth", auth}, {"banner", "Welcome"}});
}

// An object that points at a server, and notes the prompts that it gets.
class Client : public Host {
 public:
  explicit Client(const Peer& server) { PointAt(server); }

  bool IsLoggedOn() { return GetInt(CORVANESSH_PROPERTY_IS_LOGGED_ON) != 0; }
  void TrustNobody() { Apply("SSHAcceptAnyServerHostKey=false"); }

  // Answers each prompt that comes without a response.
  void AnswerPrompts(const std::string& answer) {
    answer_ = answer;
    On(CORVANESSH_EVENT_AUTH_PROMPT, [this](Event& event) {
      prompts.push_back(event.Text(0) + "|" + event.Text(1) + "|" + event.Text(2) + "|" +
                        std::to_string(event.Int(4)));
      if (event.Text(kResponseSlot).empty()) event.Answer(kResponseSlot, answer_.c_str());
    });
  }

  void ServiceEvents(int times) {
    while (times-- > 0) Do(CORVANESSH_METHOD_SERVICE_EVENTS);
  }

  std::vector<std::string> prompts;  // As "name|instruction|prompt|echo".

 private:
  std::string answer_;
};

TEST(UserAuth, NoneIsEnoughForSomeServers) {
  Client client(AsyncSsh("none"));
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  EXPECT_THAT(client.status_texts,
              testing::IsSupersetOf(
                  {"Service request \"ssh-userauth\" accepted.", "Userauth banner: Welcome",
                   "Successfully authenticated user for service \"ssh-connection\"."}));
  EXPECT_THAT(client.status_texts, Not(Contains(HasSubstr("authentication succeeded"))));
}

TEST(UserAuth, AWrongPasswordLeavesAnObjectThatCanLogOn) {
  const Peer server = StartPeer("openssh");
  Client client(server);
  client.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "wrong");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  EXPECT_EQ(client.error_text(),
            "Password authentication failed. The following authentication methods are available "
            "for this user: publickey,password.");
  EXPECT_FALSE(client.IsLoggedOn());

  client.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  EXPECT_THAT(client.error_text(), StartsWith("Cannot authenticate with provided credentials."));

  // A host may wait with the password until it has seen the key.
  client.On(CORVANESSH_EVENT_HOST_KEY_CHECK,
            [&](Event&) { client.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, server.password()); });
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_ALREADY_CONNECTED);
  EXPECT_TRUE(MovesAFile(client, server));
}

TEST(UserAuth, AnExpiredPasswordIsReplacedOnlyByOneThatTheServerTakes) {
  const Peer server = AsyncSsh("password_change");
  Client client(server);
  client.AnswerPrompts("too simple");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  EXPECT_THAT(client.prompts, ElementsAre("|Please enter a new password.|New password: |0"));
  EXPECT_EQ(client.GetText(CORVANESSH_PROPERTY_LOGON_PASSWORD), server.password());

  client.AnswerPrompts(server["new_password"]);
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
  EXPECT_EQ(client.GetText(CORVANESSH_PROPERTY_LOGON_PASSWORD), server["new_password"]);
}

TEST(UserAuth, KeyboardInteractive) {
  Client client(AsyncSsh("prompts"));
  client.AnswerPrompts("123456");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_AUTHENTICATION_FAILED);
  EXPECT_THAT(client.error_text(), StartsWith("Keyboard-interactive authentication failed."));
  EXPECT_THAT(client.prompts,
              ElementsAre("Logon|Answer both.|Password: |0", "Logon|Answer both.|Token: |1"));

  client.Apply("PasswordPrompt=pass*:");
  EXPECT_TRUE(client.Succeeds(client.LogOn()));

  Client unasked(AsyncSsh("no_prompts"));
  EXPECT_TRUE(unasked.Succeeds(unasked.LogOn()));
}

TEST(UserAuth, APartialSuccessLeadsToTheNextMethod) {
  const Peer server =
      StartPeer("openssh", {{"keyboard_interactive", "yes"},
                            {"config", "AuthenticationMethods password,keyboard-interactive"}});
  Client client(server);
  client.Set(CORVANESSH_PROPERTY_SSH_COMPRESSION_ALGORITHMS, "zlib@openssh.com");
  client.AnswerPrompts(server.password());
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  EXPECT_THAT(client.status_texts,
              testing::IsSupersetOf({"Password authentication succeeded.",
                                     "Keyboard-interactive authentication succeeded."}));
  EXPECT_TRUE(MovesAFile(client, server));
}

TEST(UserAuth, TheHostWritesThePacketsOfCustomAuthentication) {
  const Peer server = StartPeer("openssh");
  for (const std::string& password : {server.password(), std::string("wrong")}) {
    WireBuffer request = "\x32";
    WireBufWriteString(request, server.user());
    WireBufWriteString(request, "ssh-connection");
    WireBufWriteString(request, "password");
    WireBufWriteByte(request, 0);
    WireBufWriteString(request, password);
    const Str hex = ToHex(request);

    Client client(server);
    client.Set(CORVANESSH_PROPERTY_USER_AUTH_MODE, CORVANESSH_AUTH_CUSTOM);
    client.On(CORVANESSH_EVENT_AUTH_PACKET, [&](Event& event) {
      EXPECT_THAT(event.Text(0), StartsWith("33"));
      event.Answer(0, hex.c_str());
    });
    EXPECT_EQ(client.LogOn() == CORVANESSH_OK, password == server.password());
    if (!client.IsLoggedOn()) {
      EXPECT_THAT(client.error_text(), StartsWith("anonymous authentication failed."));
    }
  }
}

// The text without its blanks, line ends and capitals, so that a hex dump reads straight on.
std::string Squeezed(std::string text) {
  std::erase_if(text, [](unsigned char c) { return std::isspace(c) != 0; });
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(UserAuth, NoSecretReachesTheLogs) {
  for (const std::string auth : {"password", "password_change", "prompts"}) {
    SCOPED_TRACE(auth);
    const Peer server = AsyncSsh(auth);
    const TempDir dir;
    Client client(server);
    client.Apply("LogSSHPackets=true");
    client.Apply("LogDebugFile=" + dir / "log");
    client.Apply("PasswordPrompt=Password:");
    client.AnswerPrompts(auth == "prompts" ? "123456" : server["new_password"]);
    ASSERT_TRUE(client.Succeeds(client.LogOn()));
    EXPECT_THAT(client.status_texts, Contains(HasSubstr("SSH_MSG_USERAUTH_REQUEST")));

    std::string logs = ReadFile(dir / "log");
    for (const std::string& text : client.status_texts) logs += text;
    logs = Squeezed(logs);
    for (const std::string& secret : {server.password(), server["new_password"]}) {
      // A dump breaks its lines, but leaves one end or the other whole.
      const std::size_t half = secret.size() / 2;
      for (const std::string& end : {secret.substr(0, half), secret.substr(secret.size() - half)}) {
        EXPECT_EQ(logs.find(Squeezed(end)), std::string::npos) << end;
        EXPECT_EQ(logs.find(ToHex(end)), std::string::npos) << end;
      }
    }
  }
}

#ifdef _WIN32
// Wine takes no password for a user who is named as user@realm, so only the ticket is tried here.
TEST(UserAuth, KerberosNeedsOnlyTheUsersTicket) {
  const Peer server = StartPeer("openssh", {{"kerberos", "yes"}});
  const std::string realm = server["realm"];
  for (const auto& setting : {"KerberosRealm=" + realm, "KerberosSPN=host/localhost@" + realm}) {
    SCOPED_TRACE(setting);
    Client client(server);
    client.Set(CORVANESSH_PROPERTY_USER_AUTH_MODE, CORVANESSH_AUTH_GSSAPI);
    client.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
    client.Apply(setting);
    EXPECT_TRUE(MovesAFile(client, server));
    EXPECT_THAT(client.status_texts, Contains("GSS-API with MIC authentication succeeded."));
  }

  Client client(server);
  client.Set(CORVANESSH_PROPERTY_USER_AUTH_MODE, CORVANESSH_AUTH_GSSAPI);
  client.Set(CORVANESSH_PROPERTY_LOGON_PASSWORD, "");
  client.Apply("KerberosSPN=host/unknown@" + realm);
  EXPECT_NE(client.LogOn(), CORVANESSH_OK);
  EXPECT_THAT(client.error_text(), StartsWith("Error consuming security token (0x"));
}
#endif

TEST(HostKey, TheHostHasTheLastWord) {
  const Peer server = StartPeer("openssh");
  Client client(server);
  client.On(CORVANESSH_EVENT_HOST_KEY_CHECK, [&](Event& event) {
    EXPECT_THAT(event.Bytes(0), HasSubstr("ssh-rsa"));
    EXPECT_EQ(event.Text(1), server["rsa.md5"]);
    EXPECT_EQ(event.Text(2), "ssh-rsa");
    event.Answer(kAcceptSlot, 1 - event.Int(kAcceptSlot));
  });
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_HOST_KEY_REJECTED);
  EXPECT_EQ(client.error_text(), "Server's host key has been rejected by user.");
  EXPECT_THAT(client.status_texts, Not(Contains(HasSubstr("Requesting service"))));

  client.TrustNobody();
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}

TEST(HostKey, IsKnownByItsFingerprint) {
  const struct {
    std::string key;
    std::string setting = "UsePlatformDSAProvider=false";
  } cases[] = {
      {"rsa2000"},
      {"dsa"},
#ifndef _WIN32  // Wine's provider rejects good signatures.
      {"dsa", "UsePlatformDSAProvider=true"},
#endif
  };
  for (const auto& [key, setting] : cases) {
    SCOPED_TRACE(key + " " + setting);
    const Peer server = StartPeer("openssh", {{"host_keys", key}});
    Client client(server);
    client.TrustNobody();
    client.Apply(setting);
    client.Apply("SSHAcceptServerHostKeyFingerPrint=" + server["ca.md5"]);
    EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_HOST_KEY_REJECTED);

    std::string fingerprint = server[key + ".md5"];
    std::ranges::transform(fingerprint, fingerprint.begin(), ::toupper);
    client.Apply("SSHAcceptServerHostKeyFingerPrint=" + fingerprint);
    EXPECT_TRUE(client.Succeeds(client.LogOn()));
  }
}

TEST(HostKey, ASignatureThatDoesNotVerifyFailsWhoeverAcceptsTheKey) {
  Client client(StartPeer("openssh"));
  client.Apply("ExpectRawSignature=true");
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_HOST_KEY_UNVERIFIED);
  EXPECT_EQ(client.error_text(), "Cannot verify server host key.");
}

TEST(HostKey, ATrustedKeyShutsOutAllOthers) {
  const std::string certificate = ReadFile(FixturePath("e2e/data/host-rsa2000.crt"));
  Client client(StartPeer("openssh"));
  ASSERT_TRUE(client.Succeeds(client.Set(CORVANESSH_PROPERTY_TRUSTED_HOST_KEY, certificate)));
  EXPECT_THAT(client.GetBytes(CORVANESSH_PROPERTY_TRUSTED_HOST_KEY),
              StartsWith("-----BEGIN CERTIFICATE-----\r\n"));
  EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_HOST_KEY_REJECTED);

  client.PointAt(StartPeer("openssh", {{"host_keys", "rsa2000"}}));
  client.TrustNobody();
  EXPECT_TRUE(client.Succeeds(client.LogOn()));
}

TEST(HostKey, ACaVouchesOnlyForThisHostAndForNow) {
  const struct {
    PeerValues options;
    const char* ca;
    int code;
  } cases[] = {
      {{{"principals", "other,127.0.0.1"}}, "ca.pub", CORVANESSH_OK},
      {{}, "ca.pub", CORVANESSH_OK},
      {{}, "rsa2000.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
      {{{"principals", "other"}}, "ca.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
      {{{"validity", "-2w:-1w"}}, "ca.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
      {{{"validity", "+1w:+2w"}}, "ca.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
      {{{"critical_option", "name=value"}}, "ca.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
      {{{"certificate", "user"}}, "ca.pub", CORVANESSH_ERROR_HOST_KEY_REJECTED},
  };
  for (auto [options, ca, code] : cases) {
    SCOPED_TRACE(testing::PrintToString(options) + ca);
    options.insert({{"certificate", "host"}, {"host_keys", "rsa2000"}});
    const Peer server = StartPeer("openssh", options);
    Client client(server);
    client.TrustNobody();
    client.Apply("SSHAcceptServerCAKey=" + ReadFile(server[ca]) + " comment");
    EXPECT_EQ(client.LogOn(), code) << client.error_text();
    if (code == CORVANESSH_OK) client.Apply("SSHKeyRenegotiate");

    if (options.contains("validity")) {
      EXPECT_THAT(client.status_texts, Contains(StartsWith("The server host key is expired.")));
      client.Apply("SSHAcceptAnyServerHostKey=true");
      EXPECT_EQ(client.LogOn(), CORVANESSH_ERROR_HOST_KEY_UNVERIFIED);
    }
  }
}

// Validity times are whole seconds. The server signs its certificate before it listens, so the
// certificate has run out once the span and one second more have passed since the start of the
// second in which it listened.
TEST(HostKey, ACertificateThatRunsOutEndsTheNextRekey) {
  using std::chrono::seconds;
  constexpr seconds kSpan(6);  // Room for a logon on a busy machine.
  const Peer server =
      StartPeer("openssh", {{"certificate", "host"},
                            {"host_keys", "rsa2000"},
                            {"validity", "-1m:+" + std::to_string(kSpan.count()) + "s"}});
  const auto expired =
      std::chrono::floor<seconds>(std::chrono::system_clock::now()) + kSpan + seconds(1);
  Client client(server);
  client.TrustNobody();
  client.Apply("SSHAcceptServerCAKey=" + ReadFile(server["ca.pub"]) + " comment");
  ASSERT_TRUE(client.Succeeds(client.LogOn())) << "Did it take longer than the span?";

  std::this_thread::sleep_until(expired);
  EXPECT_EQ(client.Do(CORVANESSH_METHOD_APPLY_SETTING, {"SSHKeyRenegotiate"}),
            CORVANESSH_ERROR_HOST_KEY_UNVERIFIED);
  EXPECT_THAT(client.error_text(), StartsWith("The server host key is expired.(valid after: "));
  EXPECT_FALSE(client.IsLoggedOn());
}

TEST(HostKey, TheCertificateIsAskedForOnlyWhileThereIsACa) {
  Host host;
  host.Apply("SSHPublicKeyAlgorithms=ssh-dss,ssh-rsa");
  host.Apply("SSHAcceptServerCAKey=first");
  host.Apply("SSHAcceptServerCAKey=second");
  EXPECT_EQ(host.Apply("SSHPublicKeyAlgorithms"), "ssh-rsa-cert-v01@openssh.com,ssh-dss,ssh-rsa");
  host.Apply("SSHAcceptServerCAKey=");
  EXPECT_EQ(host.Apply("SSHPublicKeyAlgorithms"), "ssh-dss,ssh-rsa");
}

TEST(Reconnection, FollowsALossButNotALogOff) {
  const Peer server = StartPeer("asyncssh", {{"fault", "drop"}, {"limit", "1"}});
  Client client(server);
  client.Apply("AutoReconnect=1");
  client.Apply("RetryInterval=0");
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  EXPECT_FALSE(MovesAFile(client, server));
  EXPECT_FALSE(client.IsLoggedOn());
  client.ServiceEvents(1);
  EXPECT_TRUE(client.IsLoggedOn());

  client.Do(CORVANESSH_METHOD_LOG_OFF);
  client.ServiceEvents(2);
  EXPECT_FALSE(client.IsLoggedOn());

  // A host that logs off after a loss, before it has serviced events, stays logged off as well.
  const std::function<void()> log_offs[] = {
      [&] { client.Do(CORVANESSH_METHOD_LOG_OFF); },
      [&] { client.Set(CORVANESSH_PROPERTY_IS_LOGGED_ON, 0); },
  };
  for (const auto& log_off : log_offs) {
    ASSERT_TRUE(client.Succeeds(client.LogOn()));
    EXPECT_FALSE(MovesAFile(client, server));
    log_off();
    client.ServiceEvents(2);
    EXPECT_FALSE(client.IsLoggedOn()) << &log_off - log_offs;
  }
}

TEST(Reconnection, StopsAtTheLimitUntilTheNextLogon) {
  const Peer server = StartPeer("openssh");
  const int closed_port = StartPeer("refusing").port();
  Client client(server);
  for (const char* item : {"AutoReconnect=2", "MaxRetryCount=2", "RetryInterval=0"}) {
    client.Apply(item);
  }
  EXPECT_NE(client.Do(CORVANESSH_METHOD_LOG_ON, {"127.0.0.1", closed_port}), CORVANESSH_OK);
  client.ServiceEvents(4);
  const auto refused = StartsWith("10061 ");
  EXPECT_THAT(client.background_errors,
              ElementsAre(refused, refused, refused,
                          "1037 Reconnection attempts stopped. MaxRetryCount reached."));

  EXPECT_NE(client.Do(CORVANESSH_METHOD_LOG_ON, {"127.0.0.1", closed_port}), CORVANESSH_OK);
  client.Set(CORVANESSH_PROPERTY_SERVER_PORT, server.port());
  client.ServiceEvents(1);
  EXPECT_TRUE(client.IsLoggedOn());
}

TEST(ResetSession, ClosesTheConnectionAndForgetsTheUser) {
  const Peer server = StartPeer("openssh");
  Client client(server);
  client.Apply("AutoReconnect=1");
  ASSERT_TRUE(client.Succeeds(client.LogOn()));
  client.Do(CORVANESSH_METHOD_RESET_SESSION);
  client.ServiceEvents(1);
  EXPECT_FALSE(client.IsLoggedOn());
  EXPECT_THAT(client.background_errors, IsEmpty());
  EXPECT_EQ(client.GetText(CORVANESSH_PROPERTY_LOGON_PASSWORD), "");
  EXPECT_EQ(client.Apply("AutoReconnect"), "1");

  client.PointAt(server);
  EXPECT_TRUE(MovesAFile(client, server));
}

TEST(Reentry, TheHostMayEndALogonAtAnyMoment) {
  const Peer server = AsyncSsh("password_change");
  const std::function<void(Host&)> endings[] = {
      [](Host& host) { host.Do(CORVANESSH_METHOD_LOG_OFF); },
      [](Host& host) { host.Do(CORVANESSH_METHOD_RESET_SESSION); },
      [](Host& host) { host.Do(CORVANESSH_METHOD_ABORT); },
      [](Host& host) { host.Destroy(); },
  };
  const std::pair<int, std::string> moments[] = {
      {CORVANESSH_EVENT_HOST_KEY_CHECK, ""},
      {CORVANESSH_EVENT_STATUS_TEXT, "Requesting service"},
      {CORVANESSH_EVENT_STATUS_TEXT, "Userauth banner"},
      {CORVANESSH_EVENT_STATUS_TEXT, "Attempting password"},
      {CORVANESSH_EVENT_AUTH_PROMPT, ""},
      {CORVANESSH_EVENT_STATUS_TEXT, "Successfully authenticated"},
  };
  for (const auto& end : endings) {
    for (const auto& [event_id, text] : moments) {
      SCOPED_TRACE(std::to_string(&end - endings) + " at " + std::to_string(event_id) + " " + text);
      Client client(server);
      client.Apply("SSHKeyExchangeAlgorithms=diffie-hellman-group1-sha1");
      client.AnswerPrompts(server["new_password"]);
      client.On(event_id, [&end, &client, prefix = text](Event& event) {
        if (event.Text(0).starts_with(prefix)) end(client);
      });
      EXPECT_NE(client.LogOn(), CORVANESSH_OK);
      if (client.object() == nullptr) continue;
      EXPECT_NE(client.error_text(), "");
      EXPECT_FALSE(client.IsLoggedOn());

      client.On(event_id, [](Event&) {});
      client.AnswerPrompts(server["new_password"]);
      client.PointAt(server);
      EXPECT_TRUE(client.Succeeds(client.LogOn()));
    }
  }
}

TEST(Reentry, AnAnswerNeverGoesToAnotherServerThanTheOneThatAsked) {
  const Peer other = AsyncSsh("none");
  Client client(AsyncSsh("prompts"));
  client.On(CORVANESSH_EVENT_AUTH_PROMPT, [&](Event&) {
    client.Do(CORVANESSH_METHOD_RESET_SESSION);
    client.PointAt(other);
    client.LogOn();
    client.Apply("LogSSHPackets=true");
  });
  EXPECT_NE(client.LogOn(), CORVANESSH_OK);
  EXPECT_THAT(client.status_texts, Not(Contains(HasSubstr("[SSH] "))));
}

}  // namespace
}  // namespace corvane::test
