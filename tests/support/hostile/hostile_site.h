#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/byte_peer.h"
#include "support/hostile/conduct.h"
#include "support/hostile/sftp_server.h"

namespace corvane::test {

// Carries the connections that are made to its port, one at a time, each to a peer of its own.
class Carrier {
 public:
  using Accept = std::function<std::unique_ptr<BytePeer>()>;

  // For the DLL this is a thread on loopback. Natively it is the simulated network, with random
  // bytes that are the same each time and make the client's key exchange cheap.
  static std::unique_ptr<Carrier> Start(Accept accept);

  // The client must have closed its connection by then.
  virtual ~Carrier() = default;
  virtual int port() const = 0;
};

// A place where hostile servers answer, with the files that outlast their connections.
class HostileSite {
 public:
  HostileSite();

  int port() const { return carrier_->port(); }

  // For the next connection. Those after it get an honest server again.
  void Expect(Conduct conduct);

  MemoryFiles files() const;
  void set_files(MemoryFiles files);

  // Of the latest connection.
  std::size_t bytes_sent() const;
  std::size_t open_handles() const;
  // What the servers have complained of, on all connections so far.
  std::vector<std::string> complaints() const;

 private:
  class Visit;

  mutable std::mutex mutex_;
  MemoryFiles files_;
  Conduct next_conduct_;
  std::size_t bytes_sent_ = 0;
  std::size_t open_handles_ = 0;
  std::vector<std::string> complaints_;
  std::unique_ptr<Carrier> carrier_;
};

}  // namespace corvane::test
