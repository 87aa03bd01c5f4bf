// SshTransport: how a connection begins, is kept alive, and ends.

#include "ssh/ssh_transport.h"

#include <utility>

#include "core/date_time.h"
#include "platform/clock.h"
#include "ssh/ssh_connection.h"

namespace corvane {
namespace {

constexpr std::int32_t kSocketBufferSize = 0x20000;

}  // namespace

SshTransport::SshTransport() : connection_(std::make_shared<SshConnection>(settings_, error())) {}

void SshTransport::Init() {
  CryptoClient::Init();
  IgnoreError(socket_options().SetOutBufferSize(kSocketBufferSize));
  IgnoreError(socket_options().SetInBufferSize(kSocketBufferSize));
}

void SshTransport::Reset() {
  CloseConnection();
  static_cast<SessionSettings&>(settings_) = {};
  zlib_header_checked_ = false;
  // The host may have logged on again when it heard of the close.
  if (!IsConnected()) connection_ = std::make_shared<SshConnection>(settings_, error());
}

int SshTransport::Logon() {
  const auto connection = std::make_shared<SshConnection>(settings_, error());
  std::exchange(connection_, connection)->End();
  connection->packets.opener().ShareZlibHeaderCheck(zlib_header_checked_);
  connection->on_socket = true;
  SetEol({});
  SetAcceptData(true);

  const Str& version = settings_.client_version;
  connection->kex.SetClientVersion(SshFindVersionStart(version));
  connection->packets.SendVersion(version);
  connection->status.Add("Sending local version: \"", version, "\".");
  DeliverStatus(*connection);

  // The receive path begins the key exchange, since the server's part of it may come in one piece
  // with its version.
  const int code = WaitUntil(*connection, {}, [&] { return connection->server_version.done(); });
  if (code == kDisconnected) return FillErrorText(kInterrupted);
  RETURN_IF_ERROR(code);
  return WaitForKeyExchange(*connection, 1);
}

int SshTransport::BeginKeyExchange() {
  const auto connection = connection_;
  if (!IsUp(*connection)) {
    return Fail(platform::kSocketNotConnected, SocketErrorText(platform::kSocketNotConnected));
  }
  const std::int64_t count = connection->kex.completed_count() + 1;
  if (connection->kex.complete()) {
    connection->status.Add("Beginning key exchange");
    RETURN_IF_ERROR(DropOnError(*connection, connection->kex.SendKexInit()));
    DeliverStatus(*connection);
  }
  if (receiving()) return kOk;
  StartTimeout();
  return WaitForKeyExchange(*connection, count);
}

int SshTransport::WaitForKeyExchange(SshConnection& connection, std::int64_t count) {
  const int code = WaitUntil(connection, "Other end disconnected during key negotiation.",
                             [&] { return connection.kex.completed_count() >= count; });
  return code == kInterrupted ? FillErrorText(code) : code;
}

bool SshTransport::IsSessionReady() const {
  return IsUp(*connection_) && connection_->kex.complete();
}

ByteView SshTransport::session_id() const { return connection_->kex.session_id(); }

void SshTransport::StartCompression() { connection_->packets.StartCompression(); }

void SshTransport::ServiceEvents() {
  if (IsUp(*connection_)) IgnoreError(FlushSendBacklog());
  IgnoreError(WaitForEvents());
  if (settings_.keep_alive_interval_seconds < 1 || !IsSessionReady()) return;
  const auto connection = connection_;
  if (const int code = KeepAliveCheck(*connection)) FireBackgroundError(code, Str(error_text()));
}

int SshTransport::KeepAliveCheck(SshConnection& connection) {
  if (platform::TickMillis() <= connection.keep_alive_due) return kOk;
  PostponeKeepAlive(connection);
  const std::int32_t count_max = settings_.keep_alive_count_max;
  if (++connection.unanswered_keep_alives > count_max && count_max > 0) return CloseConnection();

  WireBuffer request = SshPacketBegin(SSH_MSG_GLOBAL_REQUEST);
  WireBufWriteString(request, kKeepAliveRequest);
  WireBufWriteByte(request, true);  // Want a reply.
  RETURN_IF_ERROR(Enqueue(connection, {request}));
  return Flush(connection);
}

void SshTransport::PostponeKeepAlive(SshConnection& connection) const {
  const std::int64_t interval = settings_.keep_alive_interval_seconds * kMillisPerSecond;
  connection.keep_alive_due = interval > 0 ? platform::TickMillis() + interval : 0;
}

void SshTransport::InterruptOperation() {
  connection_->interrupted = true;
  RequestInterrupt();
}

int SshTransport::CloseConnection() {
  connection_->End();
  return DisconnectAndWait();
}

void SshTransport::OnRemoteDisconnected(int code) {
  connection_->End();
  CryptoClient::OnRemoteDisconnected(code);
}

void SshTransport::OnOutOfMemory() noexcept {
  if (IsUp(*connection_)) {
    connection_->failure = FillErrorText(kOutOfMemory);
    connection_->failure_text = error_text();
  }
  connection_->End();
  CloseSocket();
}

bool SshTransport::IsUp(const SshConnection& connection) const {
  return connection.on_socket && connection.failure == kOk && IsConnected() && !abandoned();
}

int SshTransport::CheckUp(const SshConnection& connection, std::string_view closed_text) {
  if (IsUp(connection)) return kOk;
  if (connection.failure != kOk) return Fail(connection.failure, connection.failure_text);
  if (connection.interrupted || abandoned()) return FillErrorText(kInterrupted);
  return Fail(kDisconnected, closed_text);
}

void SshTransport::Drop(SshConnection& connection) {
  if (!connection.on_socket) return;
  connection.End();
  Disconnect();
}

int SshTransport::DropOnError(SshConnection& connection, int code) {
  if (code == kOk || !IsUp(connection)) return code;
  connection.failure = code;
  connection.failure_text = error_text();
  DeliverStatus(connection);
  if (code == kInvalidPacketLength) FireBackgroundError(code, connection.failure_text);
  Drop(connection);
  return Fail(code, connection.failure_text);
}

void SshTransport::DeliverStatus(SshConnection& connection) {
  while (!connection.status.empty() && connection.on_socket) {
    const StatusQueue::Line line = connection.status.Take();
    if (line.for_debug_log) LogTextLine(debug_log(), line.text);
    events().OnStatusText(line.text);
  }
}

}  // namespace corvane
