#pragma once

#include <cstdint>
#include <vector>

#include "core/setting.h"
#include "platform/socket.h"

namespace corvane {

// The options of a TCP connection. Each is kept for the connections to come, and applied at once
// when the socket is open; a setter then returns the socket's error.
class SocketOptions {
 public:
  explicit SocketOptions(platform::Socket& socket);

  // 0 leaves the size to the system.
  int SetInBufferSize(std::int32_t size);
  int SetOutBufferSize(std::int32_t size);
  // Off makes a close abortive.
  int SetLinger(bool on);
  int SetNoDelay(bool on);
  int SetKeepAlive(bool on);
  void SetShareLocalPort(bool on);

  bool linger() const { return linger_; }
  bool no_delay() const { return no_delay_; }

  // For a new socket, before it is bound. Failures are of no consequence.
  void ApplyAll();

  std::vector<Setting> Settings();

 private:
  int SetBufferSize(platform::SocketOption option, std::int32_t& stored, std::int32_t size);
  int SetKeepAliveTiming(std::int32_t& stored, std::int32_t millis);

  platform::Socket& socket_;
  std::int32_t in_buffer_size_;
  std::int32_t out_buffer_size_;
  bool linger_ = true;
  std::uint16_t linger_seconds_ = 0;
  bool no_delay_ = false;
  bool keep_alive_ = false;
  std::int32_t keep_alive_time_ = 0;
  std::int32_t keep_alive_interval_ = 0;
  bool share_local_port_ = false;
};

}  // namespace corvane
