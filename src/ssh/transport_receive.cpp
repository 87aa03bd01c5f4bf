// SshTransport: the receive path, from bytes to the handler of each message.

#include "core/scope_guard.h"
#include "ssh/ssh_connection.h"
#include "ssh/ssh_transport.h"

namespace corvane {

void SshTransport::DataIn(MutableBytes bytes, bool /*line_complete*/) {
  const auto connection = connection_;
  // A failure here has no caller: it is kept in the connection, under a text of its own.
  const ScopedValue<ErrorText> own_text(error(), {});
  const bool had_keys = connection->has_keys();

  while (!bytes.empty() && IsUp(*connection)) {
    const int code = connection->server_version.done() ? ReceivePacket(*connection, bytes)
                                                       : ReceiveVersion(*connection, bytes);
    if (DropOnError(*connection, code) != kOk) return;
    DeliverStatus(*connection);
  }
  // Logon flushes by itself. Left to it, our first SSH_MSG_NEWKEYS shares a segment with the
  // request behind it, which would otherwise wait for an acknowledgement that the server delays.
  if (had_keys) IgnoreError(Flush(*connection));
}

int SshTransport::ReceiveVersion(SshConnection& connection, MutableBytes& bytes) {
  RETURN_IF_ERROR(connection.server_version.Read(bytes, error()));
  if (!connection.server_version.done()) return kOk;

  const std::string_view version = connection.server_version.version();
  if (const int code = SshCheckVersionLine(version, error())) {
    if (settings_.fail_on_bad_version) return code;
    FireBackgroundError(code, Str(error_text()));
    error().Clear();
  }
  connection.status.Add("Read remote version string: \"", version, "\".");
  connection.kex.SetServerVersion(version);
  connection.status.Add("Beginning key exchange");
  return connection.kex.SendKexInit();
}

int SshTransport::ReceivePacket(SshConnection& connection, MutableBytes& bytes) {
  ByteView message;
  RETURN_IF_ERROR(connection.packets.Receive(bytes, message));
  if (message.empty()) return kOk;
  if (debug_log().enabled()) LogPacketSteps(connection);
  DeliverStatus(connection);
  if (!IsUp(connection)) return kOk;

  const int number = message.front();
  if (number != SSH_MSG_IGNORE) {
    connection.unanswered_keep_alives = 0;
    PostponeKeepAlive(connection);
  }
  if (IsKexMessage(number)) return ProcessKexMessage(connection, message);
  RETURN_IF_ERROR(ProcessMessage(connection, message));
  return RekeyIfDue(connection);
}

void SshTransport::LogPacketSteps(SshConnection& connection) {
  const PacketProtection& protection = connection.packets.opener().protection();
  const std::string_view mac_line = protection.mac_algorithm().debug_line;
  if (!mac_line.empty()) LogTextLine(debug_log(), mac_line);
  if (protection.compressed()) LogTextLine(debug_log(), "DO_ZLIB");
}

int SshTransport::ProcessKexMessage(SshConnection& connection, ByteView message) {
  const auto catch_up = [&] {
    DeliverStatus(connection);
    return CheckUp(connection, {});
  };
  const HostKeyChecks checks = {
      .accept =
          [&](std::string_view algorithm, ByteView blob, Str& key) {
            RETURN_IF_ERROR(catch_up());
            return AcceptHostKey(algorithm, blob, key);
          },
      .verify =
          [&](std::string_view algorithm, ByteView key, ByteView hash, ByteView signature) {
            RETURN_IF_ERROR(catch_up());
            return VerifyHostKeySignature(algorithm, key, hash, signature);
          },
  };
  const bool is_last = message.front() == SSH_MSG_NEWKEYS;
  RETURN_IF_ERROR(connection.kex.DispatchKexMessage(message, checks));
  if (is_last && catch_up() == kOk) NotifyChannelsReady(connection);
  return kOk;
}

int SshTransport::ProcessMessage(SshConnection& connection, ByteView message) {
  const int number = message.front();
  if (number == SSH_MSG_DISCONNECT) return ProcessDisconnect(connection, SshMessageFields(message));
  if (number == SSH_MSG_IGNORE) return kOk;
  if (!connection.has_keys()) {
    // Anybody on the way could have sent it.
    if (number == SSH_MSG_UNIMPLEMENTED || number == SSH_MSG_DEBUG) return kOk;
    return Fail(kProtocolViolation, "Received unexpected message ", number,
                " before the key exchange was complete.");
  }
  if (number >= SSH_MSG_CHANNEL_OPEN && number <= SSH_MSG_CHANNEL_REQUEST) {
    return ProcessChannelMessage(connection, message);
  }
  if (number == SSH_MSG_GLOBAL_REQUEST) {
    return ProcessGlobalRequest(connection, SshMessageFields(message));
  }
  // The very next packet may be compressed.
  if (number == SSH_MSG_USERAUTH_SUCCESS) connection.packets.StartCompression();

  const int code = DispatchMessage(message);
  if (code != kNotHandled) return code;
  connection.replies.Push(message);
  return kOk;
}

int SshTransport::ProcessDisconnect(SshConnection& connection, WireReader fields) {
  const std::int32_t reason = WireBufReadIntOr(fields, -1);
  FireStatusText("Disconnected: [", reason, "] ", WireBufReadStringRef(fields));
  Drop(connection);
  return kOk;
}

int SshTransport::ProcessGlobalRequest(SshConnection& connection, WireReader fields) {
  if (!EqualsIgnoringCase(WireBufReadStringRef(fields), kKeepAliveRequest)) return kOk;
  bool want_reply = false;
  IgnoreError(WireBufReadBool(fields, want_reply));
  return want_reply ? connection.packets.Send(SshPacketBegin(SSH_MSG_REQUEST_FAILURE)) : kOk;
}

int SshTransport::RekeyIfDue(SshConnection& connection) {
  const std::int64_t threshold = settings_.key_renegotiation_threshold;
  if (threshold <= 0 || connection.packets.bytes_under_keys() < threshold) return kOk;
  if (!connection.kex.complete()) return kOk;
  connection.status.Add("Key renegotiation threshold passed. Beginning key renegotiation.");
  return connection.kex.SendKexInit();
}

}  // namespace corvane
