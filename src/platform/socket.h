// TCP and name resolution. Every int here is 0 or an error code of Windows Sockets.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/message_window.h"
#include "platform/unique_handle.h"

namespace corvane::platform {

inline constexpr int kSocketInterrupted = 10004;
inline constexpr int kSocketWouldBlock = 10035;
inline constexpr int kSocketNotASocket = 10038;
inline constexpr int kSocketAborted = 10053;
inline constexpr int kSocketReset = 10054;
inline constexpr int kSocketNotConnected = 10057;
inline constexpr int kSocketsNotStarted = 10093;

enum class AddressFamily { kIpv4, kIpv6 };

struct IpAddress {
  AddressFamily family = AddressFamily::kIpv4;
  std::array<std::uint8_t, 16> bytes{};  // In network order; IPv4 uses the first four.
  std::uint32_t scope_id = 0;

  // All zeros: no address, or to Bind any.
  bool empty() const { return bytes == decltype(bytes){}; }
};

struct Endpoint {
  IpAddress address;
  std::uint16_t port = 0;
};

// The address that a dotted quad spells out.
std::optional<IpAddress> ParseIpv4(const char* text);
// The first address of a name: through getaddrinfo, and through the older gethostbyname.
[[nodiscard]] int GetAddressInfo(const char* name, AddressFamily family, IpAddress& address);
[[nodiscard]] int GetHostByName(const char* name, IpAddress& address);
// Empty on failure.
std::string NumericHostText(const IpAddress& address);
[[nodiscard]] int GetHostName(std::string& name);

enum class SocketOption {
  kReceiveBuffer,
  kSendBuffer,
  kKeepAlive,
  kNoDelay,
  kReuseAddress,
  kOobInline,
};

struct Readiness {
  bool read = false;
  bool write = false;
  bool failed = false;  // An attempt to connect has.
};

void CloseSocketHandle(NativeHandle handle) noexcept;

class Socket {
 public:
  [[nodiscard]] int Open(AddressFamily family);
  void Close() noexcept { handle_.reset(); }

  bool is_open() const { return static_cast<bool>(handle_); }
  NativeHandle handle() const { return handle_.get(); }

  [[nodiscard]] int Bind(const Endpoint& local);
  [[nodiscard]] int Connect(const Endpoint& remote);
  [[nodiscard]] int Send(std::span<const std::uint8_t> bytes, std::size_t& sent);
  // No bytes without an error mean that the peer has closed.
  [[nodiscard]] int Receive(std::span<std::uint8_t> buffer, std::size_t& received);
  // Whether a byte waits, which stays there: `waiting` is 0 or 1, and read as in Receive.
  [[nodiscard]] int Peek(std::size_t& waiting) const;

  [[nodiscard]] int SetOption(SocketOption option, int value);
  [[nodiscard]] int SetLinger(bool on, std::uint16_t seconds);
  [[nodiscard]] int SetKeepAliveTimes(std::uint32_t idle_millis, std::uint32_t interval_millis);
  [[nodiscard]] int SetNonBlocking();

  // Makes the socket non-blocking and has these events posted to the window; 0 stops that. A read
  // event is not repeated before the next Receive, nor a write event before a Send would block.
  [[nodiscard]] int PostEventsTo(const MessageWindow& window, std::uint32_t events);

  // Waits for the first of the states in `watched`, and leaves there those that hold.
  [[nodiscard]] int Select(Readiness& watched, std::uint32_t millis) const;

  std::optional<Endpoint> LocalEndpoint() const;
  bool HasPeer() const;
  // How the attempt to connect has ended.
  int PendingError() const;

 private:
  UniqueHandle<CloseSocketHandle, ~NativeHandle{0}> handle_;
};

}  // namespace corvane::platform
