#include <gmock/gmock.h>

#include <string>

#include "core/base64.h"
#include "core/errors.h"
#include "core/hex.h"
#include "keys/formats/der_writer.h"
#include "net/auth/gss_auth_context.h"
#include "net/auth/ntlm_auth_context.h"
#include "net/auth/ntlm_responses.h"
#include "net/auth/token_dump.h"
#include "net/proxy/http_digest_auth.h"
#include "platform/process.h"
#include "support/printers.h"
#ifndef _WIN32
#include "support/native/controls.h"
#include "support/native/security_package.h"
#endif

namespace corvane {
namespace {

using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// The values of MS-NLMP, section 4.2.
const Str kServerChallenge = FromHex("0123456789abcdef");
const Str kClientChallenge = FromHex("aaaaaaaaaaaaaaaa");
const Str kTargetInfo =
    FromHex("02000c0044006f006d00610069006e0001000c0053006500720076006500720000000000");
const Str kChallengeMessage =
    StrCat(FromHex("4e544c4d53535000020000000c000c003800000037828ae2"), kServerChallenge,
           FromHex("00000000000000002400240044000000060070170000000f530065007200760065007200"),
           kTargetInfo);
constexpr std::string_view kLmResponse = "98def7b87f88aa5dafe2df779688a172def11c7d5ccdef13";
constexpr std::string_view kNtResponse = "67c43011f30298a2ad35ece64f16331c44bdbed927841f94";

ByteView FieldAt(ByteView message, std::size_t position) {
  ByteReader reader(message.subspan(position));
  return NtlmReadSecurityBuffer(reader).In(message).value_or(ByteView());
}

std::string Dump(ByteView token) {
  Str log;
  AuthTokenDump(token, log);
  return std::string(log.view());
}

TEST(Ntlm, GivesThePublishedResponses) {
  const Str hash = NtlmNtOwf(u"Password");
  EXPECT_EQ(ToHex(NtlmSessionResponse(hash, kServerChallenge, kClientChallenge)),
            "7537f803ae367128ca458204bde7caf81e97ed2683267232");

  const Str key = NtlmV2ResponseKey(hash, u"User", u"Domain");
  EXPECT_EQ(ToHex(NtlmV2Response(key, kClientChallenge, kServerChallenge)),
            "86c35097ac9cec102554764a57cccc19aaaaaaaaaaaaaaaa");
  const Str blob = NtlmV2ClientBlob(NtlmReadAvPairs(kTargetInfo), kClientChallenge, 0);
  EXPECT_EQ(NtlmV2Response(key, blob, kServerChallenge),
            StrCat(FromHex("68cd0ab851e51c96aabc927bebef6a1c"), blob));

  NtlmAuthContext uninvited;
  uninvited.SetCredentials("NTLM", "Domain\\User", "Password");
  Str token;
  ASSERT_EQ(uninvited.BuildAuthenticate(token, kChallengeMessage), kOk);
  EXPECT_EQ(ToHex(FieldAt(token, 12)), kLmResponse);
  EXPECT_EQ(ToHex(FieldAt(token, 20)), kNtResponse);
}

TEST(Ntlm, AnswersWithTheSessionResponseAndLogsNoPassword) {
  NtlmAuthContext context;
  context.SetCredentials("NTLM", "Domain\\User", "Password");
  Str token;
  ASSERT_EQ(context.GetToken(token, "server", {}), kOk);
  EXPECT_EQ(ToHex(token),
            "4e544c4d5353500001000000079208a206000600280000000000000000000000000000000000000f"
            "446f6d61696e");

  ASSERT_EQ(context.GetToken(token, "server", kChallengeMessage), kOk);
  const ByteView lm_response = FieldAt(token, 12);
  EXPECT_EQ(ToHex(lm_response.subspan(8)), std::string(32, '0'));
  EXPECT_EQ(FieldAt(token, 20),
            ByteView(NtlmSessionResponse(NtlmNtOwf(u"Password"), kServerChallenge,
                                         lm_response.first(8))));
  const std::string log(context.log().view());
  EXPECT_THAT(log, HasSubstr("\tFlags: 0xa2888205\r\n\tOS Version: Version 0.0 (Build 0); NTLM "
                             "Current Revision 15\r\n\tDomain Name: Domain\r\n\tUser: User\r\n"));
  EXPECT_THAT(log, HasSubstr("\tTarget Name: : Server\r\n\tChallenge: 0123456789abcdef\r\n\tOS "
                             "Version: Version 6.0 (Build 6000); NTLM Current Revision 15\r\n"
                             "\tTarget Information: Type: 2 (Domain name), Data: D"));
  EXPECT_THAT(log, HasSubstr("\tSupplied Domain: Domain\r\n"));
  EXPECT_THAT(log, Not(HasSubstr("Password")));
}

#ifndef _WIN32
// In a double-byte code page a character can take two bytes of the narrow text and one unit of
// UTF-16, so only the converted text knows a name's length.
TEST(Ntlm, SendsNamesAsLongAsTheirUtf16Form) {
  const test::ScopedSystemCodePage japanese(932);
  NtlmAuthContext context;
  context.SetCredentials("NTLM", "\x83\x41\x83\x43\x83\x45", "Password");
  Str token;
  ASSERT_EQ(context.BuildAuthenticate(token, kChallengeMessage), kOk);
  EXPECT_EQ(ToHex(FieldAt(token, 36)), "a230a430a630");
}
#endif

TEST(Ntlm, BindsVersion2ToTheServersCertificate) {
  NtlmAuthContext context({.workstation = "PC", .use_v2 = true, .server_certificate = "\x30\x82"});
  context.SetCredentials("NTLM", "Domain\\User", "Password");
  Str token;
  ASSERT_EQ(context.BuildNegotiate(token), kOk);
  EXPECT_EQ(ToHex(token.bytes().subspan(12, 4)), "07b208a2");
  ASSERT_EQ(context.BuildAuthenticate(token, kChallengeMessage), kOk);

  EXPECT_TRUE(FieldAt(token, 12).empty());
  const ByteView blob = FieldAt(token, 20).subspan(16);
  const Str key = NtlmV2ResponseKey(NtlmNtOwf(u"Password"), u"User", u"Domain");
  EXPECT_EQ(FieldAt(token, 20), ByteView(NtlmV2Response(key, blob, kServerChallenge)));
  EXPECT_THAT(ToHex(blob).c_str(),
              EndsWith("0a001000121355180b61450fec2203f0ef936b220000000000000000"));
}

TEST(Ntlm, RefusesAChallengeThatItCannotUse) {
  constexpr std::string_view kOutside = "a field lies outside the token.";
  const struct {
    std::size_t position;
    std::string_view bytes;
    std::string_view why;
  } cases[] = {
      {0, "58", "invalid signature."},      {8, "03", "invalid message type."},
      {20, "34", "no charset negotiated."}, {21, "8082", "no NTLM version negotiated."},
      {16, "ffffffff", kOutside},           {40, "25", kOutside},
  };
  NtlmAuthContext context;
  Str token;
  for (const auto& c : cases) {
    Str message = kChallengeMessage;
    std::ranges::copy(FromHex(c.bytes).view(), message.data() + c.position);
    EXPECT_EQ(context.BuildAuthenticate(token, message), kRefused) << c.why;
    EXPECT_EQ(context.error_text(),
              StrCat("Could not process server's NTLM authentication token: ", c.why));
  }
  for (std::size_t size = 1; size < kChallengeMessage.size(); ++size) {
    EXPECT_EQ(context.GetToken(token, "", kChallengeMessage.bytes().first(size)), kRefused) << size;
  }
}

std::string DigestHeader(std::string_view user, std::string_view challenge) {
  HttpDigestAuth digest(user, "Circle Of Life");
  digest.ParseChallenge(challenge, {0x0a, 0x4f, 0x11, 0x3b});
  digest.SetRequest("GET", "/dir/index.html", {});
  MaskedText header;
  const int code = digest.BuildHeader(header, HttpDigestAuth::AlgorithmField::kOmitted);
  return (code == kOk ? header.text() : digest.error_text()).c_str();
}

// The first is the example of RFC 2617, section 3.5.
TEST(Digest, AnswersEachKindOfChallenge) {
  const std::string base =
      R"(realm="testrealm@host.com", nonce=dcd98b7102dd2f0e8b11d0f600bfb0c093,)";
  EXPECT_EQ(DigestHeader("Mufasa", base + R"( qop="auth,auth-int",opaque="5ccc")"),
            R"(Digest username="Mufasa", realm="testrealm@host.com", )"
            R"(nonce="dcd98b7102dd2f0e8b11d0f600bfb0c093", uri="/dir/index.html", qop="auth", )"
            R"(nc=00000001, cnonce="0a4f113b", response="6629fae49393a05397450978507c4ef1", )"
            R"(opaque="5ccc")");
  EXPECT_THAT(DigestHeader("Mufasa", base),
              EndsWith(R"(html", response="670fd8c2df070c60b045671b8b24ff02")"));
  EXPECT_THAT(DigestHeader("Mufasa", base + "QOP=auth-int, algorithm=MD5-sess"),
              EndsWith(R"(response="0c9976da714ad8905eb2720abe326a63")"));
  EXPECT_THAT(DigestHeader(R"(a\"b)", base), StartsWith(R"(Digest username="a\\\"b", realm)"));
  EXPECT_EQ(DigestHeader("Mufasa", base + "qop=x"),
            "Digest authentication error: unknown qop value.");
  EXPECT_EQ(DigestHeader("", base), "");
}

template <typename... Pieces>
Str Der(std::uint8_t tag, const Pieces&... pieces) {
  Str der;
  EXPECT_EQ(DerAppendElement(der, StrCat(pieces...), tag), kOk);
  return der;
}

TEST(TokenDump, LooksThroughSpnegoIntoKerberos) {
  const auto number = [](std::uint8_t tag, char value) { return Der(tag, Der(2, value)); };
  const Str kerberos = FromHex("06092a864886f712010202");
  const Str name = Der(0x30, number(0xA0, 2), Der(0xA1, Der(0x30, Der(27, "HTTP"), Der(27, "gw"))));
  const Str ticket = Der(0x30, number(0xA0, 5), Der(0xA1, Der(27, "REALM")), Der(0xA2, name));
  const Str request =
      Der(0x30, number(0xA0, 5), number(0xA1, 14), Der(0xA2, Der(3, FromHex("0020000000"))),
          Der(0xA3, Der(0x61, ticket)), Der(0xA4, Der(0x30, number(0xA0, 18))));
  const Str inner = Der(0x60, kerberos, '\1', '\0', Der(0x6E, request));
  const Str token =
      Der(0x60, FromHex("06062b0601050502"),
          Der(0xA0, Der(0x30, Der(0xA0, Der(0x30, kerberos)), Der(0xA2, Der(4, inner)))));

  EXPECT_EQ(
      Dump(token),
      StrCat("Found GSS-API token:\r\n\tOID: 1.3.6.1.5.5.2\r\n\tFound SPNEGO token. Init token "
             "(NegTokenInit):\r\n\t\tFound mech types: \r\n\t\t\t1.2.840.113554.1.2.2\r\n"
             "\t\tFound mech token, length is ",
             inner.size(),
             ". Kerberos KRB_AP_REQ token:\r\n\t\t\tPvno : 5\r\n\t\t\tNSG Type : AP-REQ (14)\r\n"
             "\t\t\tAPOptions: use-session-key(0) mutual-required(1) \t\t\tTicket: \r\n"
             "\t\t\t\tTkt-vno: 5\r\n\t\t\t\tRealm: REALM\r\n\t\t\t\tPrincipal Name: type(2)\r\n"
             "\t\t\t\t\tName: HTTP\r\n\t\t\t\t\tName: gw\r\n"
             "\t\t\tAuthenticator Encryption Type: 18\r\n\r\n\tRaw Data: ",
             Base64Encode(token, Base64Lines::kWrapped), "\r\n")
          .c_str());
  EXPECT_THAT(Dump(inner), HasSubstr("1.2.2\r\nUnknown token OID.\tRaw Data: "));
  EXPECT_EQ(Dump({}), "Token is empty.\r\n");
  EXPECT_EQ(Dump("\xA1"), "Unknown token type.\r\n\tRaw Data: oQ==\r\n");

  for (const Str& whole : {token, kChallengeMessage}) {
    for (std::size_t i = 0; i < whole.size(); ++i) {
      for (const char value : {'\0', '\3', '\xFF'}) {
        Str damaged = whole;
        damaged.data()[i] = value;
        EXPECT_THAT(Dump(damaged), HasSubstr("\tRaw Data: "));
      }
    }
  }
}

#ifdef _WIN32

TEST(Sspi, TakesTheClientsLegsOfNtlmAndSaysWhatFails) {
  platform::SocketStaticInit(nullptr);
  SspiAuthContext context;
  EXPECT_EQ(context.SetCredentials("No such package", "", ""), kCredentialsFailed);
  EXPECT_THAT(context.error_text().c_str(),
              StartsWith("Could not acquire security credentials (0x80090305): "));

  Str token;
  ASSERT_EQ(context.SetCredentials("NTLM", "Domain\\User", "Password"), kOk);
  ASSERT_EQ(context.GetToken(token, "server", {}), kOk) << context.error_text().c_str();
  ASSERT_EQ(context.GetToken(token, "server", kChallengeMessage), kOk);
  EXPECT_THAT(Dump(token), HasSubstr("\tUser: User\r\n"));
}

#else

TEST(Sspi, FailsWithoutTheLibraryOrADomain) {
  SspiAuthContext context;
  Str text;
  EXPECT_EQ(context.GetToken(text, "server", {}), kSecurityLibraryMissing);
  EXPECT_EQ(context.error_text(), "The security library could not be loaded");
  ErrorText error;
  EXPECT_EQ(DsQueryDomainName("", text, error), 1119);
  EXPECT_EQ(error.text(), "Could not query for the Domain Controller information (0x54b)");
}

TEST(Sspi, HandsOnIdentityBindingsAndFailures) {
  test::ScriptedSecurityPackage package;
  SspiAuthContext context;
  ASSERT_EQ(context.SetCredentials("NTLM", "", ""), kOk);
  EXPECT_EQ(package.credentials, "NTLM");
  ASSERT_EQ(context.SetCredentials("Negotiate", R"(a\b\c)", "d"), kOk);
  EXPECT_EQ(package.credentials, R"(Negotiate|a|b\c|d)");
  EXPECT_EQ(package.open_handles, 1);

  Str token;
  platform::SecurityContext tls;
  tls.in_out().lower = 1;
  package.answer = "bound";
  EXPECT_EQ(context.GetToken(token, "server", "in", {true, &tls}), kOk);
  EXPECT_EQ(package.channel_bindings, "bound");

  package.answer.resize(4097);
  EXPECT_EQ(context.GetToken(token, "server", {}), kTokenTooLarge);
  package.status = static_cast<platform::SecurityStatus>(0x80090308);
  EXPECT_EQ(context.GetToken(token, "server", {}), kFirstTokenFailed);
  EXPECT_EQ(context.GetToken(token, "server", "in"), kSecurityContextFailed);
  EXPECT_EQ(context.error_text(), "Error consuming security token (0x80090308): Unknown error.");
}

TEST(Gss, GoesOnUntilThePackageIsSatisfiedAndThenSigns) {
  test::ScriptedSecurityPackage package;
  GssAuthContext context;
  ASSERT_EQ(context.AcquireCredentials(), kOk);
  const struct {
    platform::SecurityStatus status;
    const char* token;
    bool more;
    std::optional<std::string> input;
  } legs[] = {{platform::kSecurityContinueNeeded, "out", true, std::nullopt},
              {0x90313, "", true, "in"},
              {platform::kSecurityOk, "out", false, "in"}};
  package.answer = "out";
  for (const auto& leg : legs) {
    package.status = leg.status;
    Str token = "in";
    bool more = !leg.more;
    ASSERT_EQ(context.ProcessToken(token, "host/server", token, more), kOk);
    EXPECT_EQ(token, leg.token);
    EXPECT_EQ(more, leg.more);
    EXPECT_EQ(package.input, leg.input);
    EXPECT_EQ(package.requests, 0x10802U);
  }
  Str out;
  EXPECT_EQ(context.MakeSignature("data", out), kOk);
  EXPECT_EQ(ToHex(out), "000000036f7574");
  EXPECT_EQ(context.QueryUserName(out), kOk);
  EXPECT_EQ(package.attribute, platform::ContextAttribute::kNativeClientName);
}

#endif

}  // namespace
}  // namespace corvane
