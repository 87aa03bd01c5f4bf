// How the hostile server behaves on one connection. Left as it is, it is honest.

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace corvane::test {

class HostileServer;

enum class Layer { kGreeting, kSsh, kSftp };

// What an honest server is about to send.
struct Utterance {
  Layer layer;
  int number;         // An SSH message's own; for an SFTP reply, the type of its request.
  std::string bytes;  // From the number or the type on. Nothing is sent when they are empty.
};

// May change what is about to be sent, and have the server do other things first.
using Mischief = std::function<void(HostileServer&, Utterance&)>;

struct Conduct {
  static constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

  Mischief mischief;

  std::size_t hang_up_after = kNoLimit;  // In bytes sent.
  std::size_t piece_size = kNoLimit;     // Of what is sent, or taken, at once.

  std::uint32_t window = 1 << 21;
  // Of 0 it names none, and the client is then to keep to the maximum that it announced itself.
  std::uint32_t max_packet = 32768;

  bool reverses_replies = false;  // Those to SFTP requests that have arrived together.
  std::size_t longest_read = kNoLimit;
  std::size_t largest_file = 1 << 24;  // Beyond it the disk is full.
};

}  // namespace corvane::test
