#include "platform/socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mstcpip.h>

#include <algorithm>
#include <cstring>

#include "platform/windows/window_class.h"

namespace corvane::platform {
namespace {

static_assert(kSocketRead == FD_READ && kSocketWrite == FD_WRITE && kSocketConnect == FD_CONNECT &&
              kSocketClose == FD_CLOSE);

union SocketAddress {
  sockaddr_in6 ipv6;
  sockaddr_in ipv4;
  sockaddr any;

  int size() const { return any.sa_family == AF_INET6 ? sizeof(ipv6) : sizeof(ipv4); }
};

int CodeOf(int result) { return result == SOCKET_ERROR ? WSAGetLastError() : 0; }

int NativeFamily(AddressFamily family) {
  return family == AddressFamily::kIpv6 ? AF_INET6 : AF_INET;
}

IpAddress Ipv4Address(const void* four_bytes) {
  IpAddress address;
  std::memcpy(address.bytes.data(), four_bytes, sizeof(in_addr));
  return address;
}

SocketAddress ToNative(const Endpoint& endpoint) {
  SocketAddress native{};
  if (endpoint.address.family == AddressFamily::kIpv4) {
    native.ipv4 = {.sin_family = AF_INET, .sin_port = htons(endpoint.port)};
    std::memcpy(&native.ipv4.sin_addr, endpoint.address.bytes.data(), sizeof(in_addr));
  } else {
    native.ipv6 = {.sin6_family = AF_INET6, .sin6_port = htons(endpoint.port)};
    native.ipv6.sin6_scope_id = endpoint.address.scope_id;
    std::memcpy(&native.ipv6.sin6_addr, endpoint.address.bytes.data(), sizeof(in6_addr));
  }
  return native;
}

Endpoint FromNative(const SocketAddress& native) {
  if (native.any.sa_family == AF_INET) {
    return {Ipv4Address(&native.ipv4.sin_addr), ntohs(native.ipv4.sin_port)};
  }
  IpAddress address{.family = AddressFamily::kIpv6, .scope_id = native.ipv6.sin6_scope_id};
  std::memcpy(address.bytes.data(), &native.ipv6.sin6_addr, sizeof(in6_addr));
  return {address, ntohs(native.ipv6.sin6_port)};
}

template <typename Value>
int SetNativeOption(SOCKET socket, int level, int name, const Value& value) {
  return CodeOf(
      setsockopt(socket, level, name, reinterpret_cast<const char*>(&value), sizeof(value)));
}

}  // namespace

std::optional<IpAddress> ParseIpv4(const char* text) {
  const unsigned long address = inet_addr(text);
  if (address == INADDR_NONE) return std::nullopt;
  return Ipv4Address(&address);
}

int GetAddressInfo(const char* name, AddressFamily family, IpAddress& address) {
  const addrinfo hints{.ai_family = NativeFamily(family), .ai_socktype = SOCK_STREAM};
  addrinfo* results = nullptr;
  if (const int code = getaddrinfo(name, nullptr, &hints, &results)) return code;
  SocketAddress first{};
  std::memcpy(&first, results->ai_addr, std::min(sizeof(first), results->ai_addrlen));
  freeaddrinfo(results);
  address = FromNative(first).address;
  return 0;
}

int GetHostByName(const char* name, IpAddress& address) {
  const hostent* entry = gethostbyname(name);
  if (entry == nullptr) return WSAGetLastError();
  if (entry->h_addr_list[0] == nullptr) return WSANO_DATA;
  address = Ipv4Address(entry->h_addr_list[0]);
  return 0;
}

std::string NumericHostText(const IpAddress& address) {
  const SocketAddress native = ToNative({address});
  char text[INET6_ADDRSTRLEN] = {};
  getnameinfo(&native.any, native.size(), text, sizeof(text), nullptr, 0, NI_NUMERICHOST);
  return text;
}

int GetHostName(std::string& name) {
  char text[NI_MAXHOST] = {};
  const int code = CodeOf(gethostname(text, sizeof(text)));
  name = text;
  return code;
}

void CloseSocketHandle(NativeHandle handle) noexcept { closesocket(handle); }

int Socket::Open(AddressFamily family) {
  handle_.reset(socket(NativeFamily(family), SOCK_STREAM, 0));
  return is_open() ? 0 : WSAGetLastError();
}

int Socket::Bind(const Endpoint& local) {
  const SocketAddress native = ToNative(local);
  return CodeOf(bind(handle(), &native.any, native.size()));
}

int Socket::Connect(const Endpoint& remote) {
  const SocketAddress native = ToNative(remote);
  return CodeOf(connect(handle(), &native.any, native.size()));
}

int Socket::Send(std::span<const std::uint8_t> bytes, std::size_t& sent) {
  const int result = send(handle(), reinterpret_cast<const char*>(bytes.data()),
                          static_cast<int>(bytes.size()), 0);
  sent = std::max(result, 0);
  return CodeOf(result);
}

int Socket::Receive(std::span<std::uint8_t> buffer, std::size_t& received) {
  const int result =
      recv(handle(), reinterpret_cast<char*>(buffer.data()), static_cast<int>(buffer.size()), 0);
  received = std::max(result, 0);
  return CodeOf(result);
}

int Socket::Peek(std::size_t& waiting) const {
  char byte = 0;
  const int result = recv(handle(), &byte, 1, MSG_PEEK);
  waiting = std::max(result, 0);
  return CodeOf(result);
}

int Socket::SetOption(SocketOption option, int value) {
  switch (option) {
    case SocketOption::kReceiveBuffer:
      return SetNativeOption(handle(), SOL_SOCKET, SO_RCVBUF, value);
    case SocketOption::kSendBuffer:
      return SetNativeOption(handle(), SOL_SOCKET, SO_SNDBUF, value);
    case SocketOption::kKeepAlive:
      return SetNativeOption(handle(), SOL_SOCKET, SO_KEEPALIVE, value);
    case SocketOption::kNoDelay:
      return SetNativeOption(handle(), IPPROTO_TCP, TCP_NODELAY, value);
    case SocketOption::kReuseAddress:
      return SetNativeOption(handle(), SOL_SOCKET, SO_REUSEADDR, value);
    case SocketOption::kOobInline:
      return SetNativeOption(handle(), SOL_SOCKET, SO_OOBINLINE, value);
  }
  return WSAENOPROTOOPT;
}

int Socket::SetLinger(bool on, std::uint16_t seconds) {
  return SetNativeOption(handle(), SOL_SOCKET, SO_LINGER, linger{on, seconds});
}

int Socket::SetKeepAliveTimes(std::uint32_t idle_millis, std::uint32_t interval_millis) {
  tcp_keepalive values{TRUE, idle_millis, interval_millis};
  DWORD returned = 0;
  return CodeOf(WSAIoctl(handle(), SIO_KEEPALIVE_VALS, &values, sizeof(values), nullptr, 0,
                         &returned, nullptr, nullptr));
}

int Socket::SetNonBlocking() {
  u_long on = TRUE;
  return CodeOf(ioctlsocket(handle(), FIONBIO, &on));
}

int Socket::PostEventsTo(const MessageWindow& window, std::uint32_t events) {
  return CodeOf(WSAAsyncSelect(handle(), reinterpret_cast<HWND>(window.handle()),
                               kSocketWindowMessage, static_cast<long>(events)));
}

int Socket::Select(Readiness& watched, std::uint32_t millis) const {
  fd_set read{watched.read, {handle()}};
  fd_set write{watched.write, {handle()}};
  fd_set failed{watched.failed, {handle()}};
  timeval timeout{static_cast<long>(millis / 1000), static_cast<long>(millis % 1000 * 1000)};
  const int code = CodeOf(select(0, &read, &write, &failed, &timeout));
  watched = {read.fd_count != 0, write.fd_count != 0, failed.fd_count != 0};
  return code;
}

std::optional<Endpoint> Socket::LocalEndpoint() const {
  SocketAddress native{};
  int size = sizeof(native);
  if (getsockname(handle(), &native.any, &size) != 0) return std::nullopt;
  return FromNative(native);
}

bool Socket::HasPeer() const {
  SocketAddress native{};
  int size = sizeof(native);
  return getpeername(handle(), &native.any, &size) == 0;
}

int Socket::PendingError() const {
  int error = 0;
  int size = sizeof(error);
  const int result =
      getsockopt(handle(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size);
  return result == 0 ? error : WSAGetLastError();
}

}  // namespace corvane::platform
