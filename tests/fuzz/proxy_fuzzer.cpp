// The input is all that a proxy says. Each kind of tunnel gets it whole and in pieces, and has to
// come to the same end.

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "fuzz/fuzzer.h"
#include "net/proxy/proxy_override.h"
#include "net/proxy/tunnel_factory.h"
#include "support/native/random.h"

namespace corvane::test {
namespace {

using enum FirewallType;

struct Outcome {
  ProxyTunnel::State state{};
  std::string sent;
  std::string failure;
  std::size_t taken = 0;  // Where the server's bytes begin, once the tunnel is open.

  bool operator==(const Outcome&) const = default;
};

struct RecordingLink final : TunnelLink {
  int SendRaw(ByteView bytes, ByteView traced, std::size_t& sent) override {
    Require(traced.size() == bytes.size(), "the trace is as long as the request");
    requests += bytes.text();
    sent = bytes.size();
    return kOk;
  }

  std::string requests;
};

Outcome Converse(FirewallType type, ByteView replies, std::size_t piece_size) {
  FirewallSettings firewall;
  firewall.SetType(static_cast<std::int32_t>(type));
  firewall.SetUser("user");
  firewall.SetPassword("secret");
  RecordingLink link;
  const auto tunnel = MakeProxyTunnel(link, firewall, {.use_system_sspi = false}, "10.0.0.1", 22);
  tunnel->Start();

  std::size_t taken = 0;
  while (tunnel->state() == ProxyTunnel::State::kInProgress && taken < replies.size()) {
    taken += tunnel->OnDataIn(replies.subspan(taken, std::min(piece_size, replies.size() - taken)));
  }
  const bool failed = tunnel->state() == ProxyTunnel::State::kFailed;
  Require(tunnel->failure().text.empty() != failed, "a failure has a text");
  return {tunnel->state(), link.requests, std::string(tunnel->failure().text), failed ? 0 : taken};
}

// What a challenge holds must not become a line of the next request.
void CheckLines(std::string_view requests) {
  Require(std::ranges::count(requests, '\r') == std::ranges::count(requests, '\n'),
          "a proxy adds no line break to a request");
}

void ReadReplies(ByteView replies) {
  const ScopedRandomSource same_nonces([](MutableBytes buffer) {
    std::ranges::fill(buffer, 'n');
    return true;
  });
  for (const FirewallType type : {kSocks4, kSocks5, kHttp, kHttpNtlm, kHttpDigest}) {
    const Outcome whole = Converse(type, replies, replies.size());
    for (const std::size_t piece_size : {1, 7}) {
      Require(Converse(type, replies, piece_size) == whole, "cuts make no difference");
    }
    if (type != kSocks4 && type != kSocks5) CheckLines(whole.sent);
  }
  ProxyOverrideMatches(replies.text(), "files.example", 22);
}

}  // namespace
}  // namespace corvane::test

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::test::ReadReplies({data, size});
  return 0;
}
