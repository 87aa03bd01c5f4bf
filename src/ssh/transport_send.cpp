// SshTransport: sending and waiting.

#include <cstddef>

#include "ssh/ssh_connection.h"
#include "ssh/ssh_transport.h"

namespace corvane {

int SshTransport::SendPacket(ByteView message) {
  const auto connection = connection_;
  if (receiving()) return Enqueue(*connection, {message});
  RETURN_IF_ERROR(
      WaitUntil(*connection, kClosedWhileWaiting, [&] { return connection->kex.complete(); }));
  RETURN_IF_ERROR(Enqueue(*connection, {message}));
  return WaitUntil(*connection, kClosedWhileWaiting,
                   [&] { return connection->packets.all_sent(); });
}

int SshTransport::SendPacketNoWait(ByteView message) {
  const auto connection = connection_;
  RETURN_IF_ERROR(CheckUp(*connection, kClosedWhileWaiting));
  if (!connection->kex.complete()) return kKeyExchangeRunning;
  RETURN_IF_ERROR(Flush(*connection));
  if (!connection->packets.all_sent()) return kSendWouldBlock;
  RETURN_IF_ERROR(Enqueue(*connection, {message}));
  return Flush(*connection);
}

int SshTransport::FlushSendBacklog() {
  const auto connection = connection_;
  RETURN_IF_ERROR(CheckUp(*connection, kClosedWhileWaiting));
  return Flush(*connection);
}

int SshTransport::Enqueue(SshConnection& connection, std::initializer_list<ByteView> message) {
  RETURN_IF_ERROR(CheckUp(connection, kClosedWhileWaiting));
  RETURN_IF_ERROR(DropOnError(connection, connection.packets.Send(message)));
  DeliverStatus(connection);
  return kOk;
}

int SshTransport::Flush(SshConnection& connection) {
  if (!IsUp(connection)) return kOk;
  RETURN_IF_ERROR(DropOnError(connection, connection.packets.SealWaiting()));
  const ByteView backlog = connection.packets.backlog();
  if (backlog.empty()) return kOk;

  // What the receive path sends is what the server has stopped for, such as a window adjust.
  // Nagle's algorithm would keep it back for an acknowledgement that a silent server is slow to
  // give.
  const bool hurry = receiving() && !socket_options().no_delay();
  std::size_t sent = 0;
  if (hurry) socket_options().SetNoDelay(true);
  const int code = SendSome(backlog, sent);
  if (hurry) socket_options().SetNoDelay(false);

  connection.packets.NoteSent(sent);
  if (code == kOk || code == platform::kSocketWouldBlock) return kOk;
  return DropOnError(connection, Fail(code, SocketErrorText(code)));
}

void SshTransport::ReportReadyToSend() {
  const auto connection = connection_;
  if (Flush(*connection) == kOk) NotifyChannelsReady(*connection);
}

int SshTransport::WaitForMessage(MessageNumbers accepted, WireBuffer& reply) {
  const auto connection = connection_;
  return WaitUntil(*connection, kClosedWhileWaiting,
                   [&] { return connection->replies.Take(accepted, reply); });
}

int SshTransport::SendAndWait(ByteView message, MessageNumbers accepted, WireBuffer& reply) {
  RETURN_IF_ERROR(CheckCanWait());
  RETURN_IF_ERROR(SendPacket(message));
  return WaitForMessage(accepted, reply);
}

void SshTransport::DrainQueuedMessages() { connection_->replies.Clear(); }

int SshTransport::PumpEvents(std::string_view closed_text) {
  const auto connection = connection_;
  if (IsUp(*connection)) {
    RETURN_IF_ERROR(Flush(*connection));
    RETURN_IF_ERROR(WaitStep(*connection));
    if (connection == connection_) return kOk;
  }
  if (connection->failure != kOk) return CheckUp(*connection, closed_text);
  return Fail(kDisconnected, closed_text);
}

int SshTransport::WaitUntil(SshConnection& connection, std::string_view closed_text,
                            const std::function<bool()>& done) {
  while (!done()) {
    RETURN_IF_ERROR(CheckUp(connection, closed_text));
    RETURN_IF_ERROR(Flush(connection));
    if (done()) break;
    RETURN_IF_ERROR(WaitStep(connection));
  }
  // What was waited for is of no use on the connection that the host has made meanwhile.
  return &connection == connection_.get() ? kOk : CheckUp(connection, closed_text);
}

int SshTransport::WaitStep(SshConnection& connection) {
  RETURN_IF_ERROR(CheckCanWait());
  const int code = WaitForEvents();
  if (connection.failure != kOk) return Fail(connection.failure, connection.failure_text);
  if (code != kOk) connection.interrupted = false;
  return code;
}

int SshTransport::CheckCanWait() { return receiving() ? FailBusy() : kOk; }

}  // namespace corvane
