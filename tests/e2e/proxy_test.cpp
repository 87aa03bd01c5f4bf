// Every kind of proxy, against the real thing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/host.h"
#include "support/files.h"

namespace corvane::test {
namespace {

using testing::HasSubstr;
using testing::Not;

struct ProxyKind {
  const char* name;
  int type;
  const char* peer;
  const char* scheme = nullptr;
  const char* refusal = nullptr;  // The text for a wrong password, if the proxy asks for one.
  const char* setting = nullptr;
  const char* target = "127.0.0.1";
};

void PrintTo(const ProxyKind& kind, std::ostream* out) { *out << kind.name; }

constexpr char kNtlmRefusal[] =
    "Firewall error after NTLM authentication. Expected a status code beginning with 2 but got: "
    "407 Proxy Authentication Required";
constexpr char kOwnNtlm[] = "UseSystemSSPI=false";

constexpr ProxyKind kKinds[] = {
    {"Http", CORVANESSH_FIREWALL_HTTP, "squid", "none"},
    {"Basic", CORVANESSH_FIREWALL_HTTP, "squid", "basic",
     "Firewall error. HTTP/1.1 407 Proxy Authentication Required."},
    {"Digest", CORVANESSH_FIREWALL_HTTP_DIGEST, "squid", "digest",
     "Firewall error after digest authentication. Expected a status code beginning with 2 but got: "
     "407 Proxy Authentication Required"},
    {"OwnNtlm", CORVANESSH_FIREWALL_HTTP_NTLM, "squid", "ntlm", kNtlmRefusal, kOwnNtlm},
    {"OwnNegotiate", CORVANESSH_FIREWALL_HTTP_NEGOTIATE, "squid", "negotiate", kNtlmRefusal,
     kOwnNtlm},
#ifdef _WIN32
    {"SspiNtlm", CORVANESSH_FIREWALL_HTTP_NTLM, "squid", "ntlm", kNtlmRefusal},
    {"SspiNegotiate", CORVANESSH_FIREWALL_HTTP_NEGOTIATE, "squid", "negotiate", kNtlmRefusal},
#endif
    {"Socks4", CORVANESSH_FIREWALL_SOCKS4, "dante"},
    {"Socks5", CORVANESSH_FIREWALL_SOCKS5, "dante"},
    {"Socks5WithPassword", CORVANESSH_FIREWALL_SOCKS5, "microsocks", nullptr,
     "firewall authentication failed: 2"},
    {.name = "Socks5ByName",
     .type = CORVANESSH_FIREWALL_SOCKS5,
     .peer = "dante",
     .target = "*localhost"},
};

class Proxy : public testing::TestWithParam<ProxyKind> {};

INSTANTIATE_TEST_SUITE_P(Real, Proxy, testing::ValuesIn(kKinds), testing::PrintToStringParamName());

TEST_P(Proxy, LetsThroughOnlyTheRightPassword) {
  const ProxyKind& kind = GetParam();
  const Peer server = StartPeer("openssh");
  const Peer proxy =
      StartPeer(kind.peer, kind.scheme ? PeerValues{{"scheme", kind.scheme}} : PeerValues{});
  const bool has_domain = kind.refusal == kNtlmRefusal;
  const TempDir dir;

  Host host;
  host.Set(CORVANESSH_PROPERTY_FIREWALL_TYPE, kind.type);
  host.Set(CORVANESSH_PROPERTY_FIREWALL_HOST, "127.0.0.1");
  host.Set(CORVANESSH_PROPERTY_FIREWALL_PORT, proxy.port());
  host.PointAt(server);
  host.Set(CORVANESSH_PROPERTY_SSH_HOST, kind.target);
  host.Apply("LogDebugFile=" + dir / "log");
  if (kind.setting) host.Apply(kind.setting);

  if (kind.refusal) {
    host.Set(CORVANESSH_PROPERTY_FIREWALL_USER,
             (has_domain ? proxy["domain"] + "\\" : "") + proxy.user());
    host.Set(CORVANESSH_PROPERTY_FIREWALL_PASSWORD, "mistaken");
    EXPECT_EQ(host.LogOn(), CORVANESSH_ERROR_FIREWALL_FAILED);
    EXPECT_EQ(host.error_text(), kind.refusal);
    EXPECT_THAT(ReadFile(dir / "log"), Not(HasSubstr("mistaken")));
    host.Set(CORVANESSH_PROPERTY_FIREWALL_PASSWORD, proxy.password());
  }
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  EXPECT_TRUE(MovesAFile(host, server));
}

}  // namespace
}  // namespace corvane::test
