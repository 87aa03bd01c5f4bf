#pragma once

#include <cstdint>
#include <string_view>

#include "core/bytes.h"
#include "core/event_sink.h"

namespace corvane {

// All that the SFTP machinery needs of the class chain: a channel, a way to wait, and the host. A
// call that fails leaves its text in the component's error text.
class SftpLink {
 public:
  virtual ~SftpLink() = default;

  // False from the moment that the host or the server has ended the connection.
  virtual bool IsChannelUp() const = 0;

  // The packet leaves with the next flush or wait. This waits, and events fire, while there is no
  // room for it. Half a packet is never left behind on a channel that stays up.
  [[nodiscard]] virtual int WriteToChannel(ByteView packet) = 0;
  [[nodiscard]] virtual int FlushChannel() = 0;

  // Flushes, and sleeps until something happens or for a moment. On a channel that is down it fails
  // with what has ended the connection, or else with kDisconnected and `closed_text`.
  [[nodiscard]] virtual int WaitForChannel(std::string_view closed_text) = 0;
  // Counts the timeout from now, unless it is an absolute one.
  virtual void RenewDeadline() = 0;

  // Whether the host has aborted the running action.
  virtual bool IsInterrupted() const = 0;
  virtual bool LogsPackets() const = 0;
  virtual EventSink& HostEvents() const = 0;
  virtual std::uint32_t HostCodePage() const = 0;
};

}  // namespace corvane
