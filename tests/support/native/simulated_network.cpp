/*
 * Gives each connected socket a BytePeer that lives in this process and answers on the calling
 * thread. Connect makes the peer, the other calls look it up by descriptor, and Close drops it; a
 * lookup throws for a descriptor that has no peer. Time is a counter that Receive and Poll advance
 * through Pass, which ends the process at the limit.
 */
#include "support/native/simulated_network.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/bytes.h"
#include "core/scope_guard.h"
#include "platform/socket.h"

namespace corvane::test {
namespace {

// Four simulated hours, 14,400,000 ms, however little real time they take.
constexpr std::int64_t kLongestSimulationMillis = 4 * 3'600'000;
// So that a peer which never falls silent cannot stop the clock.
constexpr std::int64_t kMillisPerCall = 1;

thread_local SimulatedNetwork* current = nullptr;
thread_local bool peer_is_running = false;

// A peer that has hung up counts as ready for both reading and writing, so a waiting caller wakes
// and learns of it from its next call.
int StateOf(BytePeer& peer) {
  if (peer.hung_up()) return POLLIN | POLLOUT | POLLRDHUP;
  return (peer.NextPiece().empty() ? 0 : POLLIN) | (peer.room() > 0 ? POLLOUT : 0);
}

}  // namespace

SimulatedNetwork::SimulatedNetwork(Accept accept) : accept_(std::move(accept)) { current = this; }

SimulatedNetwork::~SimulatedNetwork() { current = nullptr; }

SimulatedNetwork* SimulatedNetwork::Current() { return current; }

bool SimulatedNetwork::PeerIsRunning() { return peer_is_running; }

int SimulatedNetwork::Connect(int socket) {
  const ScopedValue running(peer_is_running, true);
  peers_[socket] = accept_();
  // The peer is there already, yet the caller is told to wait, as with a real non-blocking
  // connect. The next Poll finds the socket writable if the peer has room.
  return platform::kSocketWouldBlock;
}

int SimulatedNetwork::Send(int socket, std::span<const std::uint8_t> bytes, std::size_t& sent) {
  const ScopedValue running(peer_is_running, true);
  BytePeer& peer = *peers_.at(socket);
  sent = 0;
  if (peer.hung_up()) return platform::kSocketReset;
  sent = std::min(bytes.size(), peer.room());
  if (sent == 0) return platform::kSocketWouldBlock;
  peer.Receive(ByteView(bytes.first(sent)).text());
  return 0;
}

int SimulatedNetwork::Receive(int socket, std::span<std::uint8_t> buffer, std::size_t& received) {
  const ScopedValue running(peer_is_running, true);
  Pass(kMillisPerCall);
  BytePeer& peer = *peers_.at(socket);
  const std::string_view piece = peer.NextPiece().substr(0, buffer.size());
  std::ranges::copy(ByteView(piece), buffer.begin());
  received = piece.size();
  peer.NoteSent(received);
  // No bytes with code 0 mean the end of the stream; no bytes from a live peer mean that the
  // caller should try again.
  return received > 0 || peer.hung_up() ? 0 : platform::kSocketWouldBlock;
}

int SimulatedNetwork::Peek(int socket, std::size_t& waiting) {
  const ScopedValue running(peer_is_running, true);
  BytePeer& peer = *peers_.at(socket);
  waiting = peer.NextPiece().empty() ? 0 : 1;
  return waiting > 0 || peer.hung_up() ? 0 : platform::kSocketWouldBlock;
}

void SimulatedNetwork::Poll(std::span<pollfd> sockets, int millis) {
  const ScopedValue running(peer_is_running, true);
  bool any = false;
  for (pollfd& socket : sockets) {
    socket.revents = 0;
    // As poll does, skips a negative descriptor, for which there is no peer to find.
    if (socket.fd < 0) continue;
    socket.revents = static_cast<short>(socket.events & StateOf(*peers_.at(socket.fd)));
    any = any || socket.revents != 0;
  }
  // With nothing ready the whole timeout passes at once: a wait of 500 ms moves the clock by 501.
  Pass(kMillisPerCall + (any ? 0 : millis));
}

void SimulatedNetwork::Close(int socket) noexcept {
  const ScopedValue running(peer_is_running, true);
  peers_.erase(socket);
}

void SimulatedNetwork::Pass(std::int64_t millis) {
  now_millis_ += millis;
  if (now_millis_ - kStartMillis < kLongestSimulationMillis) return;
  std::fputs("A wait on the simulated network does not end.\n", stderr);
  std::abort();
}

}  // namespace corvane::test
