// A network and a clock that exist only in memory: a connection needs no thread, runs the same way
// each time, and a timeout costs nothing.

#pragma once

#include <poll.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include "support/byte_peer.h"

namespace corvane::test {

// While it exists, each socket that its thread connects gets a peer from `accept`, wherever it
// connects to. That thread's clocks move only with its calls on sockets, and jump where it would
// sleep. A simulation that goes on for hours has hung, and ends the process.
class SimulatedNetwork {
 public:
  using Accept = std::function<std::unique_ptr<BytePeer>()>;

  explicit SimulatedNetwork(Accept accept);
  SimulatedNetwork(const SimulatedNetwork&) = delete;
  SimulatedNetwork& operator=(const SimulatedNetwork&) = delete;
  ~SimulatedNetwork();

  // The calling thread's, or null.
  static SimulatedNetwork* Current();
  // Whether the calling thread is playing a peer's part.
  static bool PeerIsRunning();

  std::int64_t now_millis() const { return now_millis_; }

  // For the stand-in's sockets, with their results.
  int Connect(int socket);
  int Send(int socket, std::span<const std::uint8_t> bytes, std::size_t& sent);
  int Receive(int socket, std::span<std::uint8_t> buffer, std::size_t& received);
  int Peek(int socket, std::size_t& waiting);
  void Poll(std::span<pollfd> sockets, int millis);
  void Close(int socket) noexcept;

 private:
  static constexpr std::int64_t kStartMillis = 1'700'000'000'000;

  void Pass(std::int64_t millis);

  Accept accept_;
  std::map<int, std::unique_ptr<BytePeer>> peers_;
  std::int64_t now_millis_ = kStartMillis;
};

}  // namespace corvane::test
