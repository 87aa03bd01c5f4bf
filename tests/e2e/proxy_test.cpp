// Every kind of proxy, against the real thing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/base64.h"
#include "core/str_cat.h"
#include "e2e/host.h"
#include "support/files.h"
#ifdef _WIN32
#include "support/internet_setting.h"
#endif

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
  const char* external = nullptr;  // The proxy's outgoing address, if not 127.0.0.1.
  bool anonymous = false;          // Sends no user and no password.
};

void PrintTo(const ProxyKind& kind, std::ostream* out) { *out << kind.name; }

constexpr char kNtlmRefusal[] =
    "Firewall error after NTLM authentication. Expected a status code beginning with 2 but got: "
    "407 Proxy Authentication Required";
constexpr char kOwnNtlm[] = "UseSystemSSPI=false";

constexpr ProxyKind kKinds[] = {
    {.name = "Http",
     .type = CORVANESSH_FIREWALL_HTTP,
     .peer = "squid",
     .scheme = "none",
     .anonymous = true},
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
    // The proxy binds an IPv6 address, which makes its reply longer.
    {.name = "Socks5ToIpv6",
     .type = CORVANESSH_FIREWALL_SOCKS5,
     .peer = "dante",
     .target = "*::1",
     .external = "::1"},
};

class Proxy : public testing::TestWithParam<ProxyKind> {};

// Neither the password nor the Basic credentials made of it may show in the debug log or in the
// recording of the last connection, whatever the kind of proxy.
void ExpectNoSecret(Host& host, const std::string& log, const std::string& user,
                    const std::string& password) {
  const Str basic = Base64Encode(StrCat(user, ':', password));
  for (const std::string& trace : {ReadFile(log), host.Apply("RecordToString")}) {
    EXPECT_THAT(trace, Not(HasSubstr(password)));
    EXPECT_THAT(trace, Not(HasSubstr(basic.c_str())));
  }
}

INSTANTIATE_TEST_SUITE_P(Real, Proxy, testing::ValuesIn(kKinds), testing::PrintToStringParamName());

TEST_P(Proxy, LetsThroughOnlyTheRightPassword) {
  const ProxyKind& kind = GetParam();
  const Peer server = StartPeer("openssh");
  if (kind.external) {
    ASSERT_EQ(server["ipv6"], "yes") << "OpenSSH does not listen on ::1";
  }
  PeerValues options;
  if (kind.scheme) options["scheme"] = kind.scheme;
  if (kind.external) options["external"] = kind.external;
  const Peer proxy = StartPeer(kind.peer, options);
  const bool has_domain = kind.refusal == kNtlmRefusal;
  const TempDir dir;

  Host host;
  host.Set(CORVANESSH_PROPERTY_FIREWALL_TYPE, kind.type);
  host.Set(CORVANESSH_PROPERTY_FIREWALL_HOST, "127.0.0.1");
  host.Set(CORVANESSH_PROPERTY_FIREWALL_PORT, proxy.port());
  host.PointAt(server);
  host.Set(CORVANESSH_PROPERTY_SSH_HOST, kind.target);
  host.Apply("LogDebugFile=" + dir / "log");
  host.Apply("RecordToString=on");
  if (kind.setting) host.Apply(kind.setting);

  const std::string user = (has_domain ? proxy["domain"] + "\\" : "") + proxy.user();
  if (!kind.anonymous) host.Set(CORVANESSH_PROPERTY_FIREWALL_USER, user);
  if (kind.refusal) {
    host.Set(CORVANESSH_PROPERTY_FIREWALL_PASSWORD, "mistaken");
    EXPECT_EQ(host.LogOn(), CORVANESSH_ERROR_FIREWALL_FAILED);
    EXPECT_EQ(host.error_text(), kind.refusal);
    EXPECT_EQ(host.Apply("SocketHandle"), "-1");
    ExpectNoSecret(host, dir / "log", user, "mistaken");
  }
  if (!kind.anonymous) host.Set(CORVANESSH_PROPERTY_FIREWALL_PASSWORD, proxy.password());
  ASSERT_TRUE(host.Succeeds(host.LogOn()));
  EXPECT_TRUE(MovesAFile(host, server));
  ExpectNoSecret(host, dir / "log", user, proxy.password());
}

// A refusal that comes whole ends the tunnel with its reason, and the connection to the proxy.
TEST(Socks5Proxy, ReportsThatTheTargetRefusedTheConnection) {
  const Peer proxy = StartPeer("dante");
  Host host;
  host.Set(CORVANESSH_PROPERTY_FIREWALL_TYPE, CORVANESSH_FIREWALL_SOCKS5);
  host.Set(CORVANESSH_PROPERTY_FIREWALL_HOST, "127.0.0.1");
  host.Set(CORVANESSH_PROPERTY_FIREWALL_PORT, proxy.port());
  host.PointAt(StartPeer("refusing"));
  host.Set(CORVANESSH_PROPERTY_TIMEOUT_SECONDS, 5);
  EXPECT_EQ(host.LogOn(), CORVANESSH_ERROR_FIREWALL_FAILED);
  EXPECT_EQ(host.error_text(), "connection refused");
  EXPECT_EQ(host.Apply("SocketHandle"), "-1");
}

// Some systems take the IPv6 address of all zeros for loopback, so it must not stand in for a
// target that has none.
TEST(Ipv6, ATargetWithoutAnAddressIsNotConnectedTo) {
  const Peer server = StartPeer("openssh");
  const auto expect_refused = [&](Host& host, const char* target) {
    host.PointAt(server);
    host.Apply("UseIPv6=true");
    host.Set(CORVANESSH_PROPERTY_SSH_HOST, target);
    EXPECT_EQ(host.LogOn(), CORVANESSH_ERROR_INVALID_ADDRESS) << target;
    EXPECT_EQ(host.error_text(), "The RemoteHost address is invalid (::).") << target;
  };
  Host plain;
  expect_refused(plain, "");
#ifdef _WIN32
  // A name that does not resolve, and that the user's exceptions send past the proxy.
  const ScopedInternetSetting enabled("ProxyEnable", REG_DWORD, std::string_view("\1\0\0\0", 4));
  const ScopedInternetSetting proxy("ProxyServer", "socks=127.0.0.1:1080");
  const ScopedInternetSetting exceptions("ProxyOverride", "*.invalid");
  Host bypassing;
  bypassing.Apply("FirewallAutoDetect=true");
  expect_refused(bypassing, "no.such.invalid");
  EXPECT_EQ(bypassing.Apply("FirewallType"), "0");
#endif
}

}  // namespace
}  // namespace corvane::test
