#pragma once

#include <cstddef>
#include <string_view>

namespace corvane::test {

// The far end of one connection, as bytes in and bytes out. It knows no socket and never waits.
class BytePeer {
 public:
  virtual ~BytePeer() = default;

  // How many bytes it takes now. A carrier with buffers of its own may hand it more, unless this is
  // 0.
  virtual std::size_t room() const = 0;
  virtual void Receive(std::string_view bytes) = 0;

  // What it sends next, in one piece. The view ends with the next call.
  virtual std::string_view NextPiece() = 0;
  virtual void NoteSent(std::size_t count) = 0;

  // Whether it has closed the connection. What it sent before that can still be taken.
  virtual bool hung_up() const = 0;
};

}  // namespace corvane::test
