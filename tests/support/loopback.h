// Blocking TCP on 127.0.0.1, for tests that script a peer on a thread of their own:
//
//   Listener listener;
//   std::jthread peer([&] { listener.Accept().Send("SSH-2.0-Scripted\r\n"); });
//   ... connect the code under test to listener.port() ...
//
// Whatever the other side does, no call throws or raises a signal, and no wait for it is endless:
// a test that goes wrong fails on its own expectations and can still join its thread.

#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace corvane::test {

// How long a call waits for the other side before it gives up.
inline constexpr std::chrono::seconds kLoopbackTimeout{60};

// Owns a socket of either operating system, or none.
class SocketHandle {
 public:
  SocketHandle() = default;
  explicit SocketHandle(std::intptr_t value) : value_(value) {}
  SocketHandle(SocketHandle&& other) noexcept : value_(std::exchange(other.value_, kNone)) {}
  SocketHandle& operator=(SocketHandle other) noexcept {
    std::swap(value_, other.value_);
    return *this;
  }
  ~SocketHandle();

  explicit operator bool() const { return value_ != kNone; }
  std::intptr_t get() const { return value_; }

 private:
  static constexpr std::intptr_t kNone = -1;

  std::intptr_t value_ = kNone;
};

// One end of a connection, for one thread at a time.
class Connection {
 public:
  // Connects to a loopback port. Throws std::runtime_error if nobody listens there.
  static Connection To(int port);

  // Sends all the bytes without delay. Returns false if the connection has ended.
  bool Send(std::string_view bytes);

  // Returns the next bytes that arrive, or none if the connection has ended.
  std::string Receive(std::size_t at_most = 65536);

  // Returns `size` bytes, or fewer if the connection ends first.
  std::string ReceiveExactly(std::size_t size);

  // Returns the bytes up to and including `terminator`, or without it if the connection ends
  // first. What follows stays unread.
  std::string ReceiveThrough(std::string_view terminator);

  // Discards input until the other side closes. Closing with input unread resets the connection,
  // which can cost the other side the last bytes that it was sent.
  void WaitForClose();

  void Close() { socket_ = {}; }

 private:
  friend class Listener;

  explicit Connection(SocketHandle socket);

  SocketHandle socket_;
};

class Listener {
 public:
  // Listens on a free port. Throws std::runtime_error if it cannot.
  Listener();

  int port() const { return port_; }

  // Returns the next connection, or one that has already ended if nobody comes.
  Connection Accept();

 private:
  SocketHandle socket_;
  int port_ = 0;
};

}  // namespace corvane::test
