#include "net/proxy/socks_tunnel.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/error_text.h"
#include "net/resolver.h"

namespace corvane {
namespace {

constexpr char kSocks4 = 4;
constexpr char kSocks5 = 5;
constexpr char kPasswordVersion = 1;
constexpr char kConnect = 1;
constexpr char kReserved = 0;

constexpr char kNoAuthentication = 0;
constexpr char kUserAndPassword = 2;
constexpr std::uint8_t kNoAcceptableMethod = 255;

constexpr char kNoAddress = 0;
constexpr char kIpv4Address = 1;
constexpr char kDomainName = 3;
constexpr char kIpv6Address = 4;

constexpr std::uint8_t kSocks4Granted = 90;
constexpr std::uint8_t kSocks5Succeeded = 0;

// Every reply begins with a version and a result.
constexpr std::size_t kResultAt = 1;
constexpr std::size_t kShortReplySize = 2;
constexpr std::size_t kSocks4ReplySize = 8;
constexpr std::size_t kAddressTypeAt = 3;
constexpr std::size_t kAddressAt = 4;
constexpr std::size_t kIpv4Size = 4;
constexpr std::size_t kIpv6Size = 16;
constexpr std::size_t kPortSize = 2;
constexpr std::size_t kMaxNameLength = 255;

struct Refusal {
  std::uint8_t result;
  std::string_view text;
};

constexpr Refusal kSocks4Refusals[] = {
    {91, "firewall request rejected or failed"},
    {92, "firewall request rejected because identd is not available"},
    {93, "firewall request rejected because identd reports different user"},
};

constexpr Refusal kSocks5Refusals[] = {
    {1, "general SOCKS server failure"}, {2, "connection not allowed by ruleset"},
    {3, "network unreachable"},          {4, "host unreachable"},
    {5, "connection refused"},           {6, "TTL expired"},
    {7, "command not supported"},        {8, "address type not supported"},
};

Str RefusalText(std::span<const Refusal> known, std::uint8_t result) {
  const auto row = std::ranges::find(known, result, &Refusal::result);
  if (row != known.end()) return Str(row->text);
  return StrCat("unknown firewall error: ", static_cast<std::int8_t>(result));
}

// Needs the address type (RFC 1928, section 6). Nothing for a type that is not known; for a name,
// at least its length byte until that byte is there.
std::optional<std::size_t> BoundAddressSize(ByteView reply) {
  switch (reply[kAddressTypeAt]) {
    case kNoAddress:  // From a proxy that leaves all but the version zero.
    case kIpv4Address:
      return kIpv4Size;
    case kDomainName:
      return 1 + (reply.size() > kAddressAt ? reply[kAddressAt] : 0);
    case kIpv6Address:
      return kIpv6Size;
    default:
      return std::nullopt;
  }
}

char LengthByte(std::string_view field) { return static_cast<char>(field.size()); }

}  // namespace

std::size_t SocksTunnel::Read(ByteView bytes) {
  const std::size_t count = std::min(bytes.size(), ReplySize(reply_) - reply_.size());
  reply_.AppendBytes(bytes.first(count));
  if (reply_.size() == ReplySize(reply_)) OnReply(std::exchange(reply_, Str()));
  return count;
}

bool SocksTunnel::ResolveRemoteIpv4(MaskedText& request) {
  platform::IpAddress address;
  if (const int code = ResolveIpv4(order().host, address)) {
    Fail(SocketErrorText(code));
    return false;
  }
  request.Append(ByteView(address.bytes.data(), kIpv4Size).text());
  return true;
}

void SocksTunnel::AppendPort(MaskedText& request) const {
  std::uint8_t port[kPortSize];
  StoreBigEndian(port, static_cast<std::uint16_t>(order().port));
  request.Append(ByteView(port, kPortSize).text());
}

void Socks4Tunnel::Start() {
  MaskedText request;
  request.Append(kSocks4, kConnect);
  AppendPort(request);
  if (!ResolveRemoteIpv4(request)) return;
  request.Append(order().user, '\0');
  Send(request);
}

std::size_t Socks4Tunnel::ReplySize(ByteView /*start*/) const { return kSocks4ReplySize; }

void Socks4Tunnel::OnReply(ByteView reply) {
  if (reply[kResultAt] == kSocks4Granted) return Succeed();
  Fail(RefusalText(kSocks4Refusals, reply[kResultAt]));
}

void Socks5Tunnel::Start() {
  Str methods = StrCat(kNoAuthentication);
  if (!order().user.empty() && !order().password.empty()) StrAppend(methods, kUserAndPassword);
  MaskedText greeting;
  greeting.Append(kSocks5, LengthByte(methods), methods);
  Send(greeting);
}

// A refusal is taken at its result, since not every proxy sends the rest, and a reply whose address
// type is not known at that type, since nothing tells where it would end.
std::size_t Socks5Tunnel::ReplySize(ByteView start) const {
  if (sent_ != Sent::kConnect || start.size() < kShortReplySize ||
      start[kResultAt] != kSocks5Succeeded) {
    return kShortReplySize;
  }
  if (start.size() <= kAddressTypeAt) return kAddressAt;
  const std::optional<std::size_t> address = BoundAddressSize(start);
  return kAddressAt + (address ? *address + kPortSize : 0);
}

void Socks5Tunnel::OnReply(ByteView reply) {
  const std::uint8_t result = reply[kResultAt];
  switch (sent_) {
    case Sent::kGreeting:
      return OnMethodChosen(result);
    case Sent::kCredentials:
      if (result == kSocks5Succeeded) return SendSocks5Connect();
      return Fail(StrCat("firewall authentication failed: ", static_cast<std::int8_t>(result)));
    case Sent::kConnect:
      return OnConnectReply(reply);
  }
}

void Socks5Tunnel::OnMethodChosen(std::uint8_t method) {
  switch (method) {
    case kNoAuthentication:
      return SendSocks5Connect();
    case kUserAndPassword:
      return SendCredentials();
    case kNoAcceptableMethod:
      return Fail("no acceptable firewall authentication methods");
    default:
      return Fail("unknown firewall authentication method");
  }
}

void Socks5Tunnel::OnConnectReply(ByteView reply) {
  const std::uint8_t result = reply[kResultAt];
  if (result != kSocks5Succeeded) return Fail(RefusalText(kSocks5Refusals, result));
  if (BoundAddressSize(reply)) return Succeed();
  Fail(StrCat("unknown firewall address type: ", reply[kAddressTypeAt]));
}

void Socks5Tunnel::SendCredentials() {
  MaskedText request;
  request.Append(kPasswordVersion, LengthByte(order().user), order().user,
                 LengthByte(order().password));
  request.AppendSecret(order().password);
  sent_ = Sent::kCredentials;
  Send(request);
}

void Socks5Tunnel::SendSocks5Connect() {
  MaskedText request;
  request.Append(kSocks5, kConnect, kReserved);
  if (const std::string_view host = order().host; host.starts_with('*')) {
    const std::string_view name = host.substr(1);
    if (name.size() > kMaxNameLength) return Fail("host name too long for the firewall");
    request.Append(kDomainName, LengthByte(name), name);
  } else {
    request.Append(kIpv4Address);
    if (!ResolveRemoteIpv4(request)) return;
  }
  AppendPort(request);
  sent_ = Sent::kConnect;
  Send(request);
}

}  // namespace corvane
