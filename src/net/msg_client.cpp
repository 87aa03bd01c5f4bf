#include "net/msg_client.h"

#include "platform/clock.h"

namespace corvane {

int MsgClient::Config(const ConfigItem& item, Str& answer) {
  const Setting settings[] = {
      NumberSetting("ConnectionTimeout", connection_timeout_),
      FlagSetting("UseExtendedDST", use_extended_dst_),
      QuerySetting("TransferText", [] { return ""; }),
  };
  if (const Setting* row = FindSetting(settings, item)) return row->Apply(item, answer);
  return TlsClient::Config(item, answer);
}

int MsgClient::ConnectToHost(std::string_view host, std::int32_t port) {
  RETURN_IF_ERROR(SetRemoteHost(host));
  RETURN_IF_ERROR(SetRemotePort(port));
  return ConnectAndWait();
}

int MsgClient::ConnectAndWait() {
  ClearInterruptRequest();
  if (IsConnected()) return kOk;
  reply_text_.Clear();
  connect_status_ = kOk;
  RETURN_IF_ERROR(SetConnected(true));
  SetAcceptData(false);

  if (connection_timeout_ > 0) {
    return WithTimeout(connection_timeout_, [this] { return WaitUntilConnected(); });
  }
  StartTimeout();
  return WaitUntilConnected();
}

int MsgClient::WaitUntilConnected() {
  int code = kOk;
  while (code == kOk && !IsConnected()) {
    code = WaitForEvents();
    if (code == kOk && connect_status_ != kOk) code = Fail(connect_status_, connect_status_text_);
    // The peer hung up, or the host did from an event, before there was anything to report.
    if (code == kOk && !socket().is_open()) code = FillErrorText(platform::kSocketNotConnected);
  }
  // Only a proxy's refusal by status leaves a connection up, and that is the caller's to close.
  if (code != kOk && !IsConnected()) KeepingErrorText([this] { IgnoreError(SetConnected(false)); });
  SetAcceptData(true);
  return code;
}

void MsgClient::ReportConnected(int code) {
  connect_status_ = code;
  connect_status_text_ = error_text();
  TlsClient::ReportConnected(code);
}

int MsgClient::DisconnectAndWait() {
  ClearInterruptRequest();
  IgnoreError(FlushOutput());
  return SetConnected(false);
}

int MsgClient::SendSome(ByteView bytes, std::size_t& sent) {
  const std::int64_t now = platform::TickMillis();
  const int code = Send(bytes.first(throttle().Allowance(bytes.size(), now)), sent);
  throttle().CountSent(sent, now);
  return code == kOk && sent < bytes.size() ? platform::kSocketWouldBlock : code;
}

int MsgClient::SendBlocking(ByteView bytes) {
  ClearInterruptRequest();
  if (bytes.empty()) return kOk;
  // With TLS, the last record may be waiting still when no bytes are left.
  while (true) {
    std::size_t sent = 0;
    const int code = SendSome(bytes, sent);
    if (code != platform::kSocketWouldBlock) return code;
    bytes = bytes.subspan(sent);
    RETURN_IF_ERROR(WaitForEvents());
  }
}

int MsgClient::WaitForMessage() {
  ClearInterruptRequest();
  reply_text_.Clear();
  const ScopedValue waiting(waiting_for_line_, true);
  SetAcceptData(true);
  while (waiting_for_line_) {
    if (!IsConnected()) return kInterrupted;
    RETURN_IF_ERROR(WaitForEvents());
  }
  NoteActivity();
  return kOk;
}

int MsgClient::SendCommandAndWait(std::string_view command, std::string_view arguments,
                                  std::string_view terminator) {
  SetAcceptData(false);
  if (!command.empty()) {
    const Str line = StrCat(command, arguments.empty() ? "" : " ", arguments, terminator);
    if (const int code = SendBlocking(line)) {
      SetAcceptData(true);
      return code;
    }
  }
  return WaitForMessage();
}

void MsgClient::DataIn(MutableBytes bytes, bool line_complete) {
  reply_text_.AppendBytes(bytes);
  if (!line_complete && reply_text_.size() <= kMaxReplyLength) return;
  waiting_for_line_ = false;
  if (line_mode_) SetAcceptData(false);
}

}  // namespace corvane
