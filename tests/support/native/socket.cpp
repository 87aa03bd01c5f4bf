/*
 * Carries the platform's socket interface over POSIX sockets and turns errno values into codes of
 * Windows Sockets. Connecting, sending, receiving, peeking and polling go to the thread's
 * SimulatedNetwork if there is one. Opening, binding, options and address queries use a real
 * descriptor in either case, and its number is also the key of the simulated peer. Send and
 * Receive rearm the events that PostEventsTo asked for, and closing ends that watch.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "support/native/simulated_network.h"
#include "support/native/socket_events.h"

namespace corvane::platform {
namespace {

using test::SimulatedNetwork;

constexpr int kInvalidArgument = 10022;
constexpr int kHostNotFound = 11001;

// Call it right after the system call: errno means something only after a failure, and another
// call may overwrite it.
int CodeOf(ssize_t result) { return result < 0 ? WinsockCode(errno) : 0; }

int Descriptor(const Socket& socket) { return static_cast<int>(socket.handle()); }

int SendOn(int socket, std::span<const std::uint8_t> bytes, std::size_t& sent) {
  if (auto* network = SimulatedNetwork::Current()) return network->Send(socket, bytes, sent);
  // Without MSG_NOSIGNAL, sending on a connection that the other side has closed would raise
  // SIGPIPE, which ends the process by default. With it the caller gets EPIPE as a code.
  const ssize_t result = send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // A failure returns -1, which would be a huge count as a size_t, so it is reported as 0 bytes.
  sent = std::max<ssize_t>(result, 0);
  return CodeOf(result);
}

int NativeFamily(AddressFamily family) {
  return family == AddressFamily::kIpv6 ? AF_INET6 : AF_INET;
}

// Of either family: both keep the family and the port in the same place.
class SocketAddress {
 public:
  SocketAddress() = default;
  explicit SocketAddress(const Endpoint& endpoint) {
    storage_.sin6_family = static_cast<sa_family_t>(NativeFamily(endpoint.address.family));
    storage_.sin6_port = htons(endpoint.port);
    storage_.sin6_scope_id = endpoint.address.scope_id;
    // The family must be set before this, because Address() chooses 4 or 16 bytes by it.
    std::ranges::copy_n(endpoint.address.bytes.begin(), std::ssize(Address()), Address().begin());
  }

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage_); }
  // Serves both families: an IPv4 address fills only the start of the storage, and Linux accepts a
  // length greater than it needs.
  static constexpr socklen_t kSize = sizeof(sockaddr_in6);

  Endpoint ToEndpoint() {
    Endpoint endpoint{.port = ntohs(storage_.sin6_port)};
    if (storage_.sin6_family == AF_INET6) endpoint.address.family = AddressFamily::kIpv6;
    std::ranges::copy(Address(), endpoint.address.bytes.begin());
    return endpoint;
  }

 private:
  // The bytes of the address in place, so the span is valid only as long as this object. An IPv4
  // address starts right after the port, where sockaddr_in6 keeps its flow information, and is
  // therefore reached by its offset in sockaddr_in.
  std::span<std::uint8_t> Address() {
    if (storage_.sin6_family == AF_INET6) return storage_.sin6_addr.s6_addr;
    return {reinterpret_cast<std::uint8_t*>(&storage_) + offsetof(sockaddr_in, sin_addr), 4};
  }

  sockaddr_in6 storage_{};
};

}  // namespace

// EAGAIN and EINPROGRESS share a code because Windows also answers "would block" when a
// non-blocking connect has begun. An errno that is not in the table becomes kInvalidArgument.
int WinsockCode(int error) {
  constexpr std::pair<int, int> kCodes[] = {
      {0, 0},
      {EINTR, kSocketInterrupted},
      {EAGAIN, kSocketWouldBlock},
      {EINPROGRESS, kSocketWouldBlock},
      {EBADF, kSocketNotASocket},
      {EADDRINUSE, 10048},
      {EADDRNOTAVAIL, 10049},
      {ENETUNREACH, 10051},
      {EPIPE, kSocketAborted},
      {ECONNRESET, kSocketReset},
      {ENOTCONN, kSocketNotConnected},
      {ECONNREFUSED, 10061},
  };
  const auto* row = std::ranges::find(kCodes, error, &std::pair<int, int>::first);
  return row != std::end(kCodes) ? row->second : kInvalidArgument;
}

// Reading SO_ERROR also clears it, so the code is given once: a second call returns 0 unless
// another error has come up since.
int TakeSocketError(int socket) {
  int error = 0;
  socklen_t size = sizeof(error);
  getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size);
  return WinsockCode(error);
}

// The number of ready sockets is not passed on. A timeout and a ready socket both return 0, and
// the caller has to look at revents to tell them apart.
int PollSockets(std::span<pollfd> sockets, int millis) {
  SimulatedNetwork* const network = SimulatedNetwork::Current();
  if (network == nullptr) return CodeOf(poll(sockets.data(), sockets.size(), millis));
  network->Poll(sockets, millis);
  return 0;
}

std::optional<IpAddress> ParseIpv4(const char* text) {
  IpAddress address;
  // inet_pton returns 1 only for a complete dotted address; "1.2.3" gives 0, and so no address.
  if (inet_pton(AF_INET, text, address.bytes.data()) != 1) return std::nullopt;
  return address;
}

int GetAddressInfo(const char* name, AddressFamily family, IpAddress& address) {
  const addrinfo hints{.ai_family = NativeFamily(family), .ai_socktype = SOCK_STREAM};
  addrinfo* results = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &results) != 0) return kHostNotFound;
  SocketAddress first;
  // Copied out before freeaddrinfo releases the list. The storage has the size of an IPv6 address,
  // so a result of either family fits.
  std::memcpy(first.get(), results->ai_addr, results->ai_addrlen);
  freeaddrinfo(results);
  address = first.ToEndpoint().address;
  return 0;
}

int GetHostByName(const char* name, IpAddress& address) {
  return GetAddressInfo(name, AddressFamily::kIpv4, address);
}

std::string NumericHostText(const IpAddress& address) {
  // INET6_ADDRSTRLEN has room for the longest text of either family with its terminator. With a
  // smaller buffer inet_ntop could return null, from which no string can be made.
  char text[INET6_ADDRSTRLEN] = {};
  return inet_ntop(NativeFamily(address.family), address.bytes.data(), text, sizeof(text));
}

int GetHostName(std::string& name) {
  name = "localhost";
  return 0;
}

// The descriptor is closed last. Once closed, its number may be given to the next socket, which
// must not inherit this one's watch or simulated peer.
void CloseSocketHandle(NativeHandle handle) noexcept {
  WatchSocket(static_cast<int>(handle), 0, 0);
  if (auto* network = SimulatedNetwork::Current()) network->Close(static_cast<int>(handle));
  close(static_cast<int>(handle));
}

int Socket::Open(AddressFamily family) {
  // Non-blocking from the start, which leaves SetNonBlocking nothing to do.
  const int opened = socket(NativeFamily(family), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  handle_.reset(opened);
  return CodeOf(opened);
}

int Socket::Bind(const Endpoint& local) {
  return CodeOf(bind(Descriptor(*this), SocketAddress(local).get(), SocketAddress::kSize));
}

int Socket::Connect(const Endpoint& remote) {
  if (auto* network = SimulatedNetwork::Current()) return network->Connect(Descriptor(*this));
  return CodeOf(connect(Descriptor(*this), SocketAddress(remote).get(), SocketAddress::kSize));
}

int Socket::Send(std::span<const std::uint8_t> bytes, std::size_t& sent) {
  const int code = SendOn(Descriptor(*this), bytes, sent);
  // A short send means that there was no more room, so the write event may be posted again.
  // Sending 10 of 16 bytes rearms it; sending all 16 does not.
  if (sent < bytes.size()) RearmSocketEvent(Descriptor(*this), kSocketWrite);
  return code;
}

int Socket::Receive(std::span<std::uint8_t> buffer, std::size_t& received) {
  // Done for every call, whatever it returns, so that bytes left unread can raise another event,
  // as they do after recv on Windows.
  RearmSocketEvent(Descriptor(*this), kSocketRead);
  if (auto* network = SimulatedNetwork::Current()) {
    return network->Receive(Descriptor(*this), buffer, received);
  }
  const ssize_t result = recv(Descriptor(*this), buffer.data(), buffer.size(), 0);
  received = std::max<ssize_t>(result, 0);
  return CodeOf(result);
}

// Looks at one byte without taking it, so `waiting` is 0 or 1 and not the amount that is there.
// Code 0 with nothing waiting means the end of the stream.
int Socket::Peek(std::size_t& waiting) const {
  if (auto* network = SimulatedNetwork::Current()) return network->Peek(Descriptor(*this), waiting);
  std::uint8_t byte = 0;
  const ssize_t result = recv(Descriptor(*this), &byte, 1, MSG_PEEK);
  waiting = std::max<ssize_t>(result, 0);
  return CodeOf(result);
}

int Socket::SetOption(SocketOption option, int value) {
  // In the order of SocketOption.
  constexpr int kNames[] = {SO_RCVBUF,   SO_SNDBUF,    SO_KEEPALIVE,
                            TCP_NODELAY, SO_REUSEADDR, SO_OOBINLINE};
  // TCP_NODELAY belongs to the TCP level, and the other names in the table to the socket level.
  const int level = option == SocketOption::kNoDelay ? int{IPPROTO_TCP} : SOL_SOCKET;
  const int name = kNames[static_cast<int>(option)];
  return CodeOf(setsockopt(Descriptor(*this), level, name, &value, sizeof(value)));
}

int Socket::SetLinger(bool on, std::uint16_t seconds) {
  const linger value{on, seconds};
  return CodeOf(setsockopt(Descriptor(*this), SOL_SOCKET, SO_LINGER, &value, sizeof(value)));
}

int Socket::SetKeepAliveTimes(std::uint32_t, std::uint32_t) { return 0; }

int Socket::SetNonBlocking() { return 0; }

int Socket::PostEventsTo(const MessageWindow& window, std::uint32_t events) {
  WatchSocket(Descriptor(*this), window.handle(), events);
  return 0;
}

// `watched` is both question and answer: it names the events to wait for, and is then overwritten
// with what was found. After a timeout all its fields are false and the code is 0. On a real
// socket 0xFFFFFFFF milliseconds become -1, which poll takes as no limit.
int Socket::Select(Readiness& watched, std::uint32_t millis) const {
  const int events = (watched.read ? POLLIN : 0) | (watched.write ? POLLOUT : 0);
  pollfd polled{Descriptor(*this), static_cast<short>(events), 0};
  const int code = PollSockets({&polled, 1}, static_cast<int>(millis));
  // poll reports POLLERR without being asked, so `events` does not name it. The simulated network
  // never sets it.
  watched = {.read = (polled.revents & POLLIN) != 0,
             .write = (polled.revents & POLLOUT) != 0,
             .failed = (polled.revents & POLLERR) != 0};
  return code;
}

std::optional<Endpoint> Socket::LocalEndpoint() const {
  SocketAddress local;
  socklen_t size = SocketAddress::kSize;
  if (getsockname(Descriptor(*this), local.get(), &size) != 0) return std::nullopt;
  return local.ToEndpoint();
}

bool Socket::HasPeer() const {
  socklen_t size = SocketAddress::kSize;
  // Only success counts, and the address is thrown away. A simulated connection has no peer here,
  // because its descriptor is never really connected.
  return getpeername(Descriptor(*this), SocketAddress().get(), &size) == 0;
}

int Socket::PendingError() const { return TakeSocketError(Descriptor(*this)); }

}  // namespace corvane::platform
