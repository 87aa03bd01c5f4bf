#include "support/loopback.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <stdexcept>

namespace corvane::test {
namespace {

constexpr int kTimeoutMs = std::chrono::milliseconds(kLoopbackTimeout).count();

#ifdef _WIN32

using NativeSocket = SOCKET;
using IoSize = int;
constexpr int kSendFlags = 0;
constexpr DWORD kSendTimeout = kTimeoutMs;

void StartSockets() {
  static WSADATA data;
  [[maybe_unused]] static const int result = WSAStartup(MAKEWORD(2, 2), &data);
}
int Poll(pollfd& request) { return WSAPoll(&request, 1, kTimeoutMs); }
void CloseSocket(NativeSocket socket) { closesocket(socket); }

#else

using NativeSocket = int;
using IoSize = std::size_t;
constexpr int kSendFlags = MSG_NOSIGNAL;
constexpr timeval kSendTimeout = {.tv_sec = kLoopbackTimeout.count(), .tv_usec = 0};

void StartSockets() {}
int Poll(pollfd& request) { return poll(&request, 1, kTimeoutMs); }
void CloseSocket(NativeSocket socket) { close(socket); }

#endif

NativeSocket Native(const SocketHandle& socket) { return static_cast<NativeSocket>(socket.get()); }

SocketHandle Own(NativeSocket socket) { return SocketHandle(static_cast<std::intptr_t>(socket)); }

SocketHandle NewSocket() {
  StartSockets();
  return Own(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
}

template <typename Value>
void SetOption(const SocketHandle& socket, int level, int option, const Value& value) {
  setsockopt(Native(socket), level, option, reinterpret_cast<const char*>(&value), sizeof value);
}

bool WaitForInput(const SocketHandle& socket) {
  pollfd request = {.fd = Native(socket), .events = POLLIN, .revents = 0};
  return socket && Poll(request) > 0;
}

sockaddr_in LoopbackAddress(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

sockaddr* AsGeneric(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }

}  // namespace

SocketHandle::~SocketHandle() {
  if (*this) CloseSocket(Native(*this));
}

Connection::Connection(SocketHandle socket) : socket_(std::move(socket)) {
  SetOption(socket_, IPPROTO_TCP, TCP_NODELAY, 1);
  SetOption(socket_, SOL_SOCKET, SO_SNDTIMEO, kSendTimeout);
}

Connection Connection::To(int port) {
  SocketHandle socket = NewSocket();
  sockaddr_in address = LoopbackAddress(port);
  if (connect(Native(socket), AsGeneric(address), sizeof address) != 0) {
    throw std::runtime_error("Cannot connect to loopback port " + std::to_string(port));
  }
  return Connection(std::move(socket));
}

bool Connection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    auto sent = send(Native(socket_), bytes.data(), static_cast<IoSize>(bytes.size()), kSendFlags);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(sent));
  }
  return true;
}

std::string Connection::Receive(std::size_t at_most) {
  if (!WaitForInput(socket_)) {
    Close();  // So that a script does not wait again at each of its steps.
    return {};
  }
  std::string bytes(at_most, '\0');
  auto received = recv(Native(socket_), bytes.data(), static_cast<IoSize>(bytes.size()), 0);
  bytes.resize(received > 0 ? static_cast<std::size_t>(received) : 0);
  return bytes;
}

std::string Connection::ReceiveExactly(std::size_t size) {
  std::string bytes;
  while (bytes.size() < size) {
    std::string piece = Receive(size - bytes.size());
    if (piece.empty()) break;
    bytes += piece;
  }
  return bytes;
}

std::string Connection::ReceiveThrough(std::string_view terminator) {
  std::string bytes;
  while (!bytes.ends_with(terminator)) {
    std::string next = Receive(1);
    if (next.empty()) break;
    bytes += next;
  }
  return bytes;
}

void Connection::WaitForClose() {
  while (!Receive().empty()) {
  }
}

Listener::Listener() : socket_(NewSocket()) {
  sockaddr_in address = LoopbackAddress(0);
  socklen_t size = sizeof address;
  if (bind(Native(socket_), AsGeneric(address), size) != 0 ||
      listen(Native(socket_), SOMAXCONN) != 0 ||
      getsockname(Native(socket_), AsGeneric(address), &size) != 0) {
    throw std::runtime_error("Cannot listen on a loopback port");
  }
  port_ = ntohs(address.sin_port);
}

Connection Listener::Accept() {
  if (!WaitForInput(socket_)) return Connection(SocketHandle());
  return Connection(Own(accept(Native(socket_), nullptr, nullptr)));
}

}  // namespace corvane::test
