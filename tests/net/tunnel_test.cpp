#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "core/hex.h"
#include "net/proxy/tunnel_factory.h"
#include "net/test_client.h"
#include "support/files.h"
#include "support/loopback.h"
#include "support/printers.h"
#ifdef _WIN32
#include "support/internet_setting.h"
#endif

namespace corvane {
namespace {

using enum FirewallType;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;

std::string Bytes(std::string_view hex) { return std::string(FromHex(hex).view()); }

const std::string kOpen = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nVia: gate\r\n\r\n";
const std::string kNtlmToken = "TlRMTVNTUAACAAAAAAAAAAAAAAABAggAASNFZ4mrze8=";
const std::string kWantsNtlm = "HTTP/1.1 407 Who\r\nProxy-Authenticate: NTLM " + kNtlmToken +
                               "\r\nProxy-Authenticate: Basic realm=x\r\n";
const std::string kWantsDigest =
    "HTTP/1.1 407 Who\r\nproxy-authenticate:\tDigest realm=\"r\", nonce=\"n\"\r\n";
const std::string kPlainBody = "Content-Length: 6\r\n\r\na\nb\n\nc";
const std::string kChunkedBody =
    "Transfer-Encoding: chunked\r\n\r\nA;x=y\r\n0\r\n\r\n45678\r\n1\r\n\n\r\n0\r\nA: b\r\n\r\n";

// A tunnel without a socket. Its link takes three bytes at a time, or fails with `send_error`.
class Dialogue final : private TunnelLink {
 public:
  explicit Dialogue(FirewallType type, std::string_view host = "10.0.0.1",
                    std::string_view user = "me", int error = kOk)
      : send_error(error) {
    platform::SocketStaticInit(nullptr);
    FirewallSettings firewall;
    firewall.SetType(static_cast<int>(type));
    firewall.SetUser(user);
    firewall.SetPassword("secret");
    tunnel_ = MakeProxyTunnel(*this, firewall, {.use_system_sspi = false}, host, 22);
    tunnel_->Start();
  }

  // The text of the failure, after "by status: " for a refusal that keeps the connection, or "open"
  // and what the tunnel has left of the bytes.
  std::string Hear(std::string_view bytes, std::size_t piece_size = SIZE_MAX) {
    std::vector<std::string_view> pieces;
    for (; !bytes.empty(); bytes.remove_prefix(pieces.back().size())) {
      pieces.push_back(bytes.substr(0, piece_size));
    }
    return Hear(pieces);
  }

  // The same, with the bytes as they arrive.
  std::string Hear(const std::vector<std::string_view>& pieces) {
    std::string rest;
    for (std::string_view piece : pieces) {
      if (tunnel_->state() == ProxyTunnel::State::kInProgress) {
        piece.remove_prefix(tunnel_->OnDataIn(piece));
      }
      rest += piece;
    }
    while (std::exchange(blocked_, false)) tunnel_->Flush();
    if (tunnel_->state() == ProxyTunnel::State::kOpen) return "open" + rest;
    const TunnelFailure& failure = tunnel_->failure();
    return (failure.by_status ? "by status: " : "") + std::string(failure.text);
  }

  int send_error;
  std::string sent;
  std::string traced;

 private:
  int SendRaw(ByteView bytes, ByteView shown, std::size_t& count) override {
    count = 0;
    if (send_error != kOk) return send_error;
    count = std::min<std::size_t>(bytes.size(), 3);
    sent += bytes.text().substr(0, count);
    traced += shown.text().substr(0, count);
    blocked_ = count < bytes.size();
    return blocked_ ? platform::kSocketWouldBlock : kOk;
  }

  std::unique_ptr<ProxyTunnel> tunnel_;
  bool blocked_ = false;
};

TEST(Tunnel, EndsAlikeHoweverTheRepliesAreCut) {
  const std::string opened = "open\nSSH";
  const std::string too_long = "Firewall error. The reply is too long.";
  const std::string forbidden = "HTTP/1.0 403 Not you\r\n";
  const struct {
    FirewallType type;
    std::string replies;
    std::string outcome;
  } cases[] = {
      {kHttp, kOpen, opened},
      {kHttp, "HTTP/1.0  200\n\n", opened},
      {kHttp, forbidden, "by status: Firewall error. HTTP/1.0 403 Not you."},
      {kHttp, "HTTP/1.0 200 " + std::string(65536 - 15, 'x') + "\n\n", opened},
      {kHttp, "HTTP/1.0 200 " + std::string(65536 - 14, 'x') + "\n\n", too_long},
      {kHttpNtlm, kOpen, opened},
      {kHttpNtlm, kWantsNtlm + "\r\n" + kOpen, opened},
      {kHttpNtlm, kWantsNtlm + kPlainBody + kOpen, opened},
      {kHttpNegotiate, "HTTP/1.1 401 Who\nProxy-Authenticate: Negotiate AAAA\n\n",
       "Could not process server's NTLM authentication token: invalid signature."},
      {kHttpNtlm, kWantsNtlm + kChunkedBody + kOpen, opened},
      {kHttpNtlm, forbidden,
       "by status: Firewall error while attempting NTLM authentication. Expected 401 or 407 but "
       "got: 403 Not you"},
      {kHttpNtlm, kWantsNtlm + "\r\n" + kWantsNtlm,
       "by status: Firewall error after NTLM authentication. Expected a status code beginning with "
       "2 but got: 407 Who"},
      {kHttpDigest, kOpen, opened},
      {kHttpDigest, forbidden,
       "by status: Firewall error while attempting digest authentication. Expected 401 or 407 but "
       "got: 403 Not you"},
      {kHttpDigest, kWantsDigest + "\r\n" + kWantsDigest,
       "by status: Firewall error after digest authentication. Expected a status code beginning "
       "with 2 but got: 407 Who"},
      {kHttpDigest, kWantsDigest + kChunkedBody + "HTTP/1.1 201 Made\r\nA: b\r\n\r\n", opened},
      {kHttpDigest, kWantsDigest + "Content-Length: 70000\n\n" + std::string(70000, 'x') + kOpen,
       opened},
      {kHttpDigest, kWantsDigest + "Transfer-Encoding: chunked" + std::string(70000, '\n'),
       too_long},
      {kSocks4, Bytes("005a000000000000"), opened},
      {kSocks4, Bytes("005b000000000000"), "firewall request rejected or failed"},
      {kSocks4, Bytes("00c8000000000000"), "unknown firewall error: -56"},
      {kSocks5, Bytes("0500050000017f0000010016"), opened},
      {kSocks5, Bytes("0502010005000001000000000000"), opened},
      {kSocks5, Bytes("05ff"), "no acceptable firewall authentication methods"},
      {kSocks5, Bytes("0501"), "unknown firewall authentication method"},
      {kSocks5, Bytes("050201ff"), "firewall authentication failed: -1"},
      {static_cast<FirewallType>(7), kOpen, ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece_size : {1, 2, 7, 1 << 20}) {
      EXPECT_EQ(Dialogue(c.type).Hear(c.replies + "\nSSH", piece_size), c.outcome)
          << testing::PrintToString(c.replies.substr(0, 200)) << " in pieces of " << piece_size;
    }
  }
}

// RFC 1928, section 6: the address that the proxy binds is as long as its type says, and the
// server's first bytes may come right behind it.
TEST(Tunnel, ReadsTheReplyToASocks5ConnectToTheEndOfItsAddress) {
  const std::string behind = "SSH-2.0-x\r\n";
  const std::string name(255, 'n');
  const struct {
    std::string reply;
    std::string outcome;
  } cases[] = {
      {Bytes("05000000000000000000"), "open"},
      {Bytes("050000017f0000010016"), "open"},
      {Bytes("05000003000016"), "open"},
      {Bytes("0500000304") + "gate" + Bytes("0016"), "open"},
      {Bytes("05000003ff") + name + Bytes("0016"), "open"},
      {Bytes("0500000400000000000000000000000000000001cb84"), "open"},
      // A refusal counts from its result, whether the proxy sends the rest or closes.
      {Bytes("0505"), "connection refused"},
      {Bytes("05050001000000000000"), "connection refused"},
      {Bytes("050400030a") + "localhost6" + Bytes("94ed"), "host unreachable"},
      {Bytes("05c8"), "unknown firewall error: -56"},
      // Nothing tells where a reply of another type ends.
      {Bytes("05000009"), "unknown firewall address type: 9"},
  };
  for (const auto& c : cases) {
    for (const std::string& tail : {std::string(), behind}) {
      const std::string bytes = c.reply + tail;
      const std::string_view all = bytes;
      // Each outcome, and how the bytes were cut for it.
      std::map<std::string, std::vector<std::string>> heard;
      for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        heard[Dialogue(kSocks5).Hear({Bytes("0500"), all.substr(0, cut), all.substr(cut)})]
            .push_back("at " + std::to_string(cut));
      }
      heard[Dialogue(kSocks5).Hear(Bytes("0500") + bytes, 1)].emplace_back("bytewise");
      EXPECT_THAT(heard, ElementsAre(Key(c.outcome == "open" ? "open" + tail : c.outcome)))
          << testing::PrintToString(bytes);
    }
  }
  // Short of its end, a reply that grants the tunnel is waited for.
  for (const std::string& reply :
       {Bytes("050000"), Bytes("0500000304") + "gat", Bytes("05000004") + std::string(17, '\0')}) {
    EXPECT_EQ(Dialogue(kSocks5).Hear(Bytes("0500") + reply), "") << testing::PrintToString(reply);
  }
}

TEST(Tunnel, SendsItsRequestsWholeAndTracesNoSecret) {
  const std::string connect = "CONNECT 10.0.0.1:22 HTTP/1.0\r\n";
  const std::string digest = connect +
                             "Host: 10.0.0.1:22\r\nContent-Length: 0\r\n"
                             "Proxy-Connection: Keep-Alive\r\nPragma: no-cache\r\n";
  const struct {
    FirewallType type;
    std::string replies;
    std::string before, secret, after;
  } cases[] = {
      {kHttp, "", connect + "Proxy-Authorization: Basic ", "bWU6c2VjcmV0", "\r\n\r\n"},
      {kSocks4, "", Bytes("040100160a0000016d6500"), "", ""},
      {kSocks5, Bytes("05020100"), Bytes("0502000201026d6506"), "secret",
       Bytes("050100010a0000010016")},
      {kHttpNtlm, "", connect + "Proxy-Authorization: NTLM ",
       "TlRMTVNTUAABAAAAB4IIogAAAAAAAAAAAAAAAAAAAAAAAAAAAAAADw==",
       "\r\nProxy-Connection: Keep-Alive\r\n\r\n"},
      {kHttpDigest, kWantsDigest + "\r\n",
       digest + "\r\n" + digest +
           R"(Proxy-Authorization: Digest username="me", realm="r", nonce="n", )"
           R"(uri="10.0.0.1:22", response=")",
       "f6bc8e121d9e47b6af99d0bacf4ece4e", "\"\r\n\r\n"},
  };
  for (const auto& c : cases) {
    Dialogue dialogue(c.type);
    dialogue.Hear(c.replies);
    EXPECT_EQ(dialogue.sent, c.before + c.secret + c.after);
    EXPECT_EQ(dialogue.traced, c.before + std::string(c.secret.size(), '*') + c.after);
  }
}

// The client nonce of a Digest dialogue in which the proxy asks for qop "auth".
std::string DigestClientNonce() {
  Dialogue dialogue(kHttpDigest);
  dialogue.Hear(
      "HTTP/1.1 407 Who\r\nProxy-Authenticate: Digest realm=\"r\", nonce=\"n\", "
      "qop=\"auth\"\r\n\r\n");
  std::smatch match;
  EXPECT_TRUE(std::regex_search(
      dialogue.sent, match, std::regex(R"re(qop="auth", nc=00000001, cnonce="([0-9a-f]{8})")re")))
      << dialogue.sent;
  return match[1];
}

TEST(Tunnel, EndsAtOnceWithTheSocketsTextWhenARequestCannotBeSent) {
  const std::string reset = "[10054] Connection reset by peer";
  for (const FirewallType type : {kHttp, kSocks4, kSocks5, kHttpNtlm, kHttpDigest}) {
    EXPECT_EQ(Dialogue(type, "10.0.0.1", "me", platform::kSocketReset).Hear(""), reset);
  }
  // The SOCKS5 credentials, and the CONNECT after them.
  for (const auto& [before, reply] : {std::pair("", "0502"), std::pair("0502", "0100")}) {
    Dialogue dialogue(kSocks5);
    dialogue.Hear(Bytes(before));
    dialogue.send_error = platform::kSocketReset;
    EXPECT_EQ(dialogue.Hear(Bytes(reply)), reset) << reply;
  }
}

TEST(Tunnel, DrawsADigestClientNonceAnewForEachDialogue) {
  EXPECT_NE(DigestClientNonce(), DigestClientNonce());
}

TEST(Tunnel, RefusesNamesThatDoNotFitItsRequest) {
  for (const FirewallType type : {kHttp, kHttpNtlm, kHttpDigest}) {
    for (const auto& [host, user] : {std::pair("a\rb", "me"), std::pair("host", "a\nb")}) {
      Dialogue dialogue(type, host, user);
      EXPECT_THAT(dialogue.Hear(""), HasSubstr("line break"));
      EXPECT_EQ(dialogue.sent, "");
    }
  }
  const std::string name(255, 'n');
  Dialogue longest(kSocks5, "*" + name, "");
  EXPECT_EQ(longest.Hear(Bytes("0500")), "");
  EXPECT_EQ(longest.sent, Bytes("05010005010003ff") + name + Bytes("0016"));
  EXPECT_EQ(Dialogue(kSocks5, "*n" + name).Hear(Bytes("0500")),
            "host name too long for the firewall");
}

// Runs with window messages, and by polling.
class ThroughProxy : public testing::TestWithParam<bool> {
 protected:
  ThroughProxy() {
    client_.Apply(StrCat("UseWindowsMessages=", GetParam()));
    client_.Apply("FirewallType=1");
    client_.Apply("FirewallHost=127.0.0.1");
    client_.Apply(StrCat("FirewallPort=", listener_.port()));
    client_.Apply("FirewallPassword=secret");
    client_.SetLineMode(false);
  }

  // The proxy hangs up behind its reply.
  int Connect(std::string_view reply) {
    const std::jthread proxy([&] {
      test::Connection connection = listener_.Accept();
      request_ = connection.ReceiveThrough("\r\n\r\n");
      connection.Send(reply);
    });
    return client_.ConnectToHost("no.such.host", 22);
  }

  test::TestClient client_;
  test::Listener listener_;
  std::string request_;
};

INSTANTIATE_TEST_SUITE_P(Waiting, ThroughProxy, testing::Bool());

TEST_P(ThroughProxy, IsUpOnlyOnceTheTunnelIsAndDeliversWhatFollowsTheReply) {
  const test::TempDir dir;
  client_.Apply("LogDebugFile=" + dir / "log");
  client_.Apply("RecordToString=on");
  client_.Apply("UseIPv6=true");
  client_.on_link_step = [&] {
    if (client_.log.size() > 1) return;
    EXPECT_EQ(client_.SendBlocking("x"), platform::kSocketNotConnected);
    client_.Apply("FirewallType=3");
    client_.Apply("FirewallPassword=other");
    EXPECT_EQ(client_.WaitForEvents(), kOk);
  };
  ASSERT_EQ(Connect(kOpen + "SSH-2.0\r\n"), kOk);
  EXPECT_EQ(client_.WaitUntil([&] { return !client_.IsConnected(); }), kOk);

  EXPECT_EQ(client_.data, "SSH-2.0\r\n");
  EXPECT_THAT(
      client_.log,
      ElementsAre("Firewall connection complete.", "Remote host connection complete.", "up 0 OK",
                  "Firewall host disconnected.", "Remote host disconnected.", "down 0 OK"));
  EXPECT_THAT(request_, HasSubstr("Basic OnNlY3JldA==\r\n"));
  EXPECT_THAT(client_.Apply("RecordToString"), HasSubstr("Basic ************\r\n"));
  EXPECT_THAT(test::ReadFile(dir / "log"), HasSubstr("Basic ************\r\n"));
}

TEST_P(ThroughProxy, FailsWithItsTextWhateverTheHostDoesMeanwhile) {
  client_.on_link_step = [&] { client_.Apply("TcpNoDelay=1"); };
  EXPECT_EQ(Connect("HTTP/1.0 403 No.\r\n\r\n"), kFirewallFailed);
  EXPECT_EQ(client_.error_text(), "Firewall error. HTTP/1.0 403 No.");
  EXPECT_THAT(
      client_.log,
      ElementsAre("Firewall connection complete.", "error 118 HTTP/1.0 403 No.\r\n\r\n",
                  "Remote host connection failed.", "up 118 Firewall error. HTTP/1.0 403 No."));
  // A refusal by status leaves the connection to the proxy to the caller.
  EXPECT_NE(client_.Apply("SocketHandle"), "-1");
  client_.log.clear();
  client_.DisconnectAndWait();
  EXPECT_THAT(client_.log,
              ElementsAre("Firewall host disconnected.", "Remote host disconnected.", "down 0 OK"));
  EXPECT_EQ(client_.Apply("SocketHandle"), "-1");

  for (const char* reply : {"", "HTTP/1.0 200 OK\r\n"}) {
    EXPECT_EQ(Connect(reply), kFirewallFailed);
    EXPECT_EQ(client_.error_text(), "Firewall error. The firewall closed the connection.");
    EXPECT_EQ(client_.Apply("SocketHandle"), "-1");
  }
  for (const std::size_t step : {1, 2}) {
    client_.log.clear();
    client_.on_link_step = [&] {
      if (client_.log.size() == step) client_.DisconnectAndWait();
    };
    EXPECT_EQ(Connect(kOpen), platform::kSocketNotConnected);
    EXPECT_EQ(client_.log.back(), "down 0 OK");
  }
  client_.on_link_step = [] {};
  EXPECT_EQ(Connect(kOpen), kOk);
}

TEST_P(ThroughProxy, NamesAProxyThatIsNotThere) {
  client_.Apply(StrCat("FirewallPort=", test::Listener().port()));
  EXPECT_GT(client_.ConnectToHost("no.such.host", 22), 10000);
  EXPECT_THAT(client_.log, ElementsAre("Firewall connection failed.",
                                       "Remote host connection failed.", HasSubstr("up 100")));
}

#ifdef _WIN32

using test::ScopedInternetSetting;

TEST(AutoDetect, TakesTheUsersSocksProxyAndItsExceptions) {
  test::TestClient client;
  const auto detect = [&] {
    client.Apply("FirewallAutoDetect=true");
    return client.Apply("FirewallType") + " " + client.Apply("FirewallHost") + ":" +
           client.Apply("FirewallPort");
  };
  const ScopedInternetSetting server("ProxyServer", "http=web:80;socks=localhost:1081;ftp=f:21");
  const ScopedInternetSetting disabled("ProxyEnable", REG_DWORD, Bytes("00000000"));
  EXPECT_EQ(detect(), "0 :0");
  const ScopedInternetSetting enabled("ProxyEnable", REG_DWORD, Bytes("01000000"));
  {
    const ScopedInternetSetting without_port("ProxyServer", "socks=localhost");
    EXPECT_EQ(detect(), "0 :0");
  }
  EXPECT_EQ(detect(), "3 127.0.0.1:1081");

  const ScopedInternetSetting exceptions("ProxyOverride", "*.example; LOCAL*");
  const test::Listener target;
  EXPECT_EQ(client.ConnectToHost("localhost", target.port()), kOk);
  EXPECT_THAT(client.log, ElementsAre("Remote host connection complete.", "up 0 OK"));
  EXPECT_EQ(client.Apply("FirewallType"), "0");

  // A name without an address is told like any other.
  client.DisconnectAndWait();
  EXPECT_EQ(detect(), "3 127.0.0.1:1081");
  EXPECT_EQ(client.ConnectToHost("no.such.example", target.port()), kInvalidAddress);
  EXPECT_EQ(client.error_text(), "The RemoteHost address is invalid (0.0.0.0).");
  EXPECT_EQ(client.Apply("FirewallType"), "0");
}

#endif

}  // namespace
}  // namespace corvane
