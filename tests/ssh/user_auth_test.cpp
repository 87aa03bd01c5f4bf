// User authentication against a scripted server, for what no real one here can be made to say.

#include "ssh/auth/user_auth.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "core/errors.h"
#include "ssh/test_keys.h"
#include "support/printers.h"

#ifndef _WIN32
#include "support/native/security_package.h"
#endif

namespace corvane::test {
namespace {

using namespace std::string_view_literals;
using testing::ElementsAre;

constexpr std::string_view kKerberosOid = "\x06\x09\x2a\x86\x48\x86\xf7\x12\x01\x02\x02";
constexpr std::string_view kNtlmOid = "\x06\x0a\x2b\x06\x01\x04\x01\x82\x37\x02\x02\x0a";

template <typename... Pieces>
Str Message(SshMessageNumber number, const Pieces&... pieces) {
  return StrCat(static_cast<char>(number), pieces...);
}

Str Success() { return Message(SSH_MSG_USERAUTH_SUCCESS); }
Str Refused(const char* methods) {
  return Message(SSH_MSG_USERAUTH_FAILURE, Strings(methods), '\0');
}
Str Partial(const char* methods) {
  return Message(SSH_MSG_USERAUTH_FAILURE, Strings(methods), '\1');
}

Str Request(const char* method, std::string_view fields) {
  return Message(SSH_MSG_USERAUTH_REQUEST, Strings("user", "service", method), fields);
}

Str InfoRequest(std::string_view count, std::string_view prompts) {
  return Message(SSH_MSG_USERAUTH_INFO_REQUEST, Strings("name", "do", ""), count, prompts);
}

class UserAuth : public testing::Test, public AuthLink, public EventSink {
 protected:
  UserAuth() {
    settings_.user = "user";
    settings_.password = "secret";
  }

  // Runs against a server that answers each message with the next of `replies`.
  int Run(std::deque<Str> replies) {
    replies_ = std::move(replies);
    sent_.clear();
    AuthExchange exchange{*this, settings_, key_, error_, "host", "service"};
    return RunUserAuth(exchange);
  }

  int Send(ByteView message) override {
    sent_.emplace_back(message.text());
    return kOk;
  }

  int SendAndWait(ByteView message, MessageNumbers accepted, WireBuffer& reply) override {
    RETURN_IF_ERROR(Send(message));
    if (replies_.empty()) return kDisconnected;
    reply = replies_.front();
    replies_.pop_front();
    return std::ranges::count(accepted, WireBufPeekFirstByte(reply)) > 0 ? kOk : kInterrupted;
  }

  ByteView session_id() const override { return "session"; }
  EventSink& events() const override { return const_cast<UserAuth&>(*this); }

  void OnAuthPrompt(const AuthPromptEvent& prompt, Str& response) override {
    prompts_.push_back(StrCat(prompt.name, '|', prompt.prompt, '|', response));
    response.Append("!");
  }

  AuthSettings settings_;
  CertHandler key_;
  ErrorText error_;
  std::deque<Str> replies_;
  std::vector<Str> sent_;
  std::vector<Str> prompts_;
};

TEST_F(UserAuth, WithoutUseNoneTheFirstRequestNamesNoMethod) {
  settings_.use_none = false;
  EXPECT_EQ(Run({Success()}), kOk);
  EXPECT_THAT(sent_, ElementsAre(Request("", "\0"sv)));
}

TEST_F(UserAuth, ARefusedKeyEndsTheLogonBeforeThePasswordIsSent) {
  LoadKey(key_, "rsa");
  EXPECT_EQ(Run({Refused("password,publickey"), Refused("password")}), kAuthenticationFailed);
  EXPECT_EQ(error_.text(),
            "Public key authentication failed. The following authentication methods are available "
            "for this user: password.");
  EXPECT_THAT(sent_, ElementsAre(Request("none", ""),
                                 Request("publickey",
                                         StrCat('\0', Strings("ssh-rsa", PublicBlob("rsa"))))));
}

TEST_F(UserAuth, AllowRejectedSignatureForgivesOnlyTheSignedRequest) {
  LoadKey(key_, "rsa");
  settings_.allow_rejected_signature = 1;
  EXPECT_EQ(Run({Refused("publickey"), Message(SSH_MSG_USERAUTH_PK_OK), Refused("")}), kOk);
  EXPECT_EQ(Run({Refused("publickey"), Refused("")}), kAuthenticationFailed);
}

TEST_F(UserAuth, AMethodIsRepeatedOnlyOnRequest) {
  const std::deque<Str> replies = {Refused("password"), Partial("password,other"), Success()};
  EXPECT_EQ(Run(replies), kAuthenticationFailed);
  EXPECT_EQ(error_.text(),
            "Cannot authenticate with provided credentials. The following authentication methods "
            "are available for this user: password,other.");

  settings_.do_not_repeat_methods = false;
  EXPECT_EQ(Run(replies), kOk);
}

TEST_F(UserAuth, PromptsAreAnsweredAsFarAsTheyGo) {
  settings_.password_prompt = "password*";
  const Str two_prompts = StrCat(Strings("  Password: "), '\0', Strings("Token"), '\1');
  EXPECT_EQ(Run({Refused("keyboard-interactive"), InfoRequest("\0\0\0\0"sv, ""),
                 InfoRequest("\xff\xff\xff\xff", two_prompts), Success()}),
            kOk);
  EXPECT_THAT(prompts_, ElementsAre("name||", "name|  Password: |secret", "name|Token|"));
  ASSERT_EQ(sent_.size(), 4);
  EXPECT_EQ(sent_[2], Message(SSH_MSG_USERAUTH_INFO_RESPONSE, "\0\0\0\0"sv));
  EXPECT_EQ(sent_[3],
            Message(SSH_MSG_USERAUTH_INFO_RESPONSE, "\0\0\0\2"sv, Strings("secret!", "!")));
}

TEST_F(UserAuth, GssApiOffersTheMechanismsOfItsSetting) {
  const Str kerberos = Strings(kKerberosOid);
  const Str ntlm = Strings(kNtlmOid);
  const Str offers[] = {StrCat("\0\0\0\2"sv, kerberos, ntlm), StrCat("\0\0\0\1"sv, kerberos),
                        StrCat("\0\0\0\1"sv, ntlm), StrCat("\0\0\0\0"sv)};
  settings_.mode = UserAuthMode::kGssApi;
  for (int setting = 0; const Str& offer : offers) {
    settings_.gssapi_mechanisms = GssApiMechanisms{setting++};
    EXPECT_EQ(Run({Refused("password,gssapi-with-mic"), Refused("")}), kAuthenticationFailed);
    EXPECT_EQ(sent_.back(), Request("gssapi-with-mic", offer));
  }
}

TEST_F(UserAuth, GssApiRefusesAMechanismThatItDidNotOffer) {
  settings_.mode = UserAuthMode::kGssApi;
  settings_.gssapi_mechanisms = GssApiMechanisms::kKerberosOnly;
  EXPECT_EQ(Run({Refused("gssapi-with-mic"),
                 Message(SSH_MSG_USERAUTH_GSSAPI_RESPONSE, Strings(kNtlmOid))}),
            kAuthenticationFailed);
  EXPECT_EQ(sent_.size(), 2);
}

#ifndef _WIN32
TEST_F(UserAuth, GssApiLogsOnWithThePasswordAndSignsTheSession) {
  const std::pair<std::string_view, const char*> cases[] = {
      {kKerberosOid, "Kerberos||user@REALM|secret"}, {kNtlmOid, "NTLM||user|secret"}};
  settings_.mode = UserAuthMode::kGssApi;
  settings_.kerberos_realm = "REALM";
  for (const auto& [oid, credentials] : cases) {
    ScriptedSecurityPackage package;
    package.answer = "token";
    EXPECT_EQ(Run({Refused("gssapi-with-mic"),
                   Message(SSH_MSG_USERAUTH_GSSAPI_RESPONSE, Strings(oid)), Success()}),
              kOk);
    EXPECT_EQ(package.credentials, credentials);
    EXPECT_EQ(package.input, StrCat(Strings("session"), Request("gssapi-with-mic", "")).view());
    ASSERT_EQ(sent_.size(), 4);
    EXPECT_EQ(sent_[2], Message(SSH_MSG_USERAUTH_GSSAPI_TOKEN, Strings("token")));
    EXPECT_EQ(sent_[3], Message(SSH_MSG_USERAUTH_GSSAPI_MIC, Strings("token")));
  }
}

// The fixture's server fails a wait with kInterrupted when it answers what the wait does not take,
// as a real wait would at its timeout.
TEST_F(UserAuth, GssApiTakesASuccessOnlyInAnswerToTheMic) {
  const Str response = Message(SSH_MSG_USERAUTH_GSSAPI_RESPONSE, Strings(kKerberosOid));
  const Str token = Message(SSH_MSG_USERAUTH_GSSAPI_TOKEN, Strings("token"));
  const struct {
    std::deque<Str> replies;
    int code;
  } cases[] = {
      {{Refused("gssapi-with-mic"), Success()}, kInterrupted},
      {{Refused("gssapi-with-mic"), response, Success()}, kInterrupted},
      {{Refused("gssapi-with-mic"), response, token, Success()}, kInterrupted},
      {{Refused("gssapi-with-mic"), response, token, Refused("")}, kAuthenticationFailed},
  };
  settings_.mode = UserAuthMode::kGssApi;
  settings_.kerberos_realm = "REALM";
  ScriptedSecurityPackage package;
  package.answer = "token";
  package.status = platform::kSecurityContinueNeeded;  // Each token asks for another.
  for (const auto& [replies, code] : cases) {
    SCOPED_TRACE(replies.size());
    EXPECT_EQ(Run(replies), code);
  }
}
#endif

TEST(GssApiError, ShowsBothStatusesWithTheirSign) {
  const Str fields = StrCat("\0\0\0\5\xff\xff\xff\xfe"sv, Strings("No ticket", "en"));
  EXPECT_EQ(DescribeGssApiError(WireReader(fields)), "(5, -2) No ticket");
}

}  // namespace
}  // namespace corvane::test
