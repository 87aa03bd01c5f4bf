#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/tls_client.h"

namespace corvane {

// Makes blocking operations of the connection's events, for the protocols above. Each of them
// first forgets an old interrupt request, and fails with kInterrupted when a wait step does.
class MsgClient : public TlsClient {
 public:
  [[nodiscard]] int Config(const ConfigItem& item, Str& answer) override;

 protected:
  // A reply line that grows beyond this counts as complete, for its reader to refuse.
  static constexpr std::size_t kMaxReplyLength = 1 << 20;

  // Return when the connection is up, through a proxy's tunnel if need be, or has failed. A failed
  // connect is closed, except when a proxy turned the tunnel down by its reply's status: then the
  // connection to the proxy stays up, and the caller closes it.
  [[nodiscard]] int ConnectToHost(std::string_view host, std::int32_t port);
  [[nodiscard]] int ConnectAndWait();
  int DisconnectAndWait();

  // One send call, of no more than MaxTransferRate allows; kSocketWouldBlock when not all was
  // taken. No event tells when the throttle allows more: try again after each wait step.
  [[nodiscard]] int SendSome(ByteView bytes, std::size_t& sent);
  // Sends all of the bytes, which must stay as they are while events run.
  [[nodiscard]] int SendBlocking(ByteView bytes);

  // Waits for the next line, which reply_text() then holds. A connection that goes down meanwhile
  // gives kInterrupted too.
  [[nodiscard]] int WaitForMessage();
  // Sends a line first, unless the command is empty.
  [[nodiscard]] int SendCommandAndWait(std::string_view command, std::string_view arguments,
                                       std::string_view terminator);
  const Str& reply_text() const { return reply_text_; }

  // In line mode delivery stops after each line, until the next wait or SetAcceptData, so that the
  // bytes behind it can be read in another way.
  bool line_mode() const { return line_mode_; }
  void SetLineMode(bool on) { line_mode_ = on; }

  void DataIn(MutableBytes bytes, bool line_complete) override;
  void ReportConnected(int code) override;

 private:
  [[nodiscard]] int WaitUntilConnected();

  std::int32_t connection_timeout_ = 0;
  bool use_extended_dst_ = true;  // Only stored.

  int connect_status_ = kOk;
  Str connect_status_text_;
  Str reply_text_;
  bool waiting_for_line_ = false;
  bool line_mode_ = true;
};

}  // namespace corvane
