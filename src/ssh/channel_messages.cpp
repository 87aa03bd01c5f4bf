// SshTransport: what the server says about channels (RFC 4254).

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/scope_guard.h"
#include "ssh/packet/packet_log.h"
#include "ssh/ssh_connection.h"
#include "ssh/ssh_transport.h"

namespace corvane {
namespace {

// Our end of a channel that the server opens.
constexpr std::int64_t kAcceptedWindow = 0x100000;
constexpr std::uint32_t kAcceptedMaxPacket = 16384;

constexpr std::int64_t kLargestWindow = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t SSH_OPEN_CONNECT_FAILED = 2;

WireBuffer OpenFailure(const ChannelEnd& remote) {
  WireBuffer message = SshPacketBegin(SSH_MSG_CHANNEL_OPEN_FAILURE);
  WireBufWriteUint32(message, remote.id);
  WireBufWriteUint32(message, SSH_OPEN_CONNECT_FAILED);
  WireBufWriteString(message, "Connection denied by software.");
  WireBufWriteString(message, "");  // The language.
  return message;
}

// For a message that ends before one of its fields.
int CutShort(ErrorText& error, const WireReader& fields) {
  const int number = WireBufPeekFirstByte(fields.all());
  return error.Fail(kEndOfData, "Could not read the server's ", SshMessageName(number), ".");
}

}  // namespace

int SshTransport::ProcessChannelMessage(SshConnection& connection, ByteView message) {
  WireReader fields = SshMessageFields(message);
  if (message.front() == SSH_MSG_CHANNEL_OPEN) return ProcessChannelOpen(connection, fields);

  std::uint32_t recipient = 0;
  if (WireBufReadUint32(fields, recipient) != kOk) return CutShort(error(), fields);
  const SshChannelPtr channel = connection.channels.Find(recipient);
  if (!channel) {
    if (settings_.ignore_invalid_packets) return kOk;
    return Fail(kUnknownChannel, "Received channel message with an invalid channel id.");
  }
  switch (message.front()) {
    case SSH_MSG_CHANNEL_OPEN_CONFIRMATION:
      return ProcessOpenConfirmation(connection, *channel, fields);
    case SSH_MSG_CHANNEL_WINDOW_ADJUST:
      return ProcessWindowAdjust(connection, *channel, fields);
    case SSH_MSG_CHANNEL_DATA:
      return ProcessData(connection, *channel, fields);
    case SSH_MSG_CHANNEL_EXTENDED_DATA:
      return ProcessExtendedData(connection, *channel, fields);
    case SSH_MSG_CHANNEL_EOF:
      FireStatusText("Reached end of data channel [", recipient, "].");
      if (IsUp(connection)) OnChannelEof(*channel);
      return kOk;
    case SSH_MSG_CHANNEL_REQUEST:
      return ProcessChannelRequest(connection, *channel, fields);
    default:
      return ProcessChannelEnd(connection, *channel, message.front());
  }
}

int SshTransport::ProcessChannelOpen(SshConnection& connection, WireReader fields) {
  const ChannelEnd local = {.id = connection.channels.NextId(),
                            .window = kAcceptedWindow,
                            .max_packet = kAcceptedMaxPacket};
  std::string_view type;
  ChannelEnd remote;
  if (WireBufReadString(fields, type) != kOk || ReadChannelEnd(fields, remote) != kOk) {
    return CutShort(error(), fields);
  }
  bool accept = false;
  OnChannelOpenRequest(StrCat(local.id), type, fields.rest(), accept);
  if (!accept || !IsUp(connection)) return connection.packets.Send(OpenFailure(remote));

  const SshChannelPtr channel = connection.channels.Add(type, local);
  channel->remote = remote;
  channel->state = SshChannel::State::kOpen;
  WireBuffer confirmation = ChannelMessageBegin(SSH_MSG_CHANNEL_OPEN_CONFIRMATION, *channel);
  WriteChannelEnd(confirmation, local);
  RETURN_IF_ERROR(connection.packets.Send(confirmation));
  OnChannelOpened(*channel);
  NotifyChannelReady(connection, *channel);
  return kOk;
}

int SshTransport::ProcessOpenConfirmation(SshConnection& connection, SshChannel& channel,
                                          WireReader fields) {
  if (channel.state != SshChannel::State::kOpening) return kOk;
  if (ReadChannelEnd(fields, channel.remote) != kOk) return CutShort(error(), fields);
  channel.state = SshChannel::State::kOpen;
  FireStatusText("Successfully opened \"", channel.type, "\" channel [", channel.local.id, "].");
  if (IsUp(connection)) OnChannelOpened(channel);
  return channel.close_pending ? CloseChannel(channel) : kOk;
}

// For SSH_MSG_CHANNEL_OPEN_FAILURE and SSH_MSG_CHANNEL_CLOSE. A close that comes before the
// confirmation ends the channel, and the open goes on waiting: for an answer, which then names a
// channel that is gone, or for the end of the connection or the timeout.
int SshTransport::ProcessChannelEnd(SshConnection& connection, SshChannel& channel, int number) {
  if (number != SSH_MSG_CHANNEL_CLOSE) {
    if (channel.state != SshChannel::State::kOpening) return kOk;
    channel.state = SshChannel::State::kOpenFailed;
    connection.channels.Remove(channel);
    return kOk;
  }
  RETURN_IF_ERROR(CloseChannel(channel));
  connection.channels.Remove(channel);
  FireStatusText("SSH channel [", channel.local.id, "] closed.");
  if (IsUp(connection)) OnChannelClosed(channel);
  return kOk;
}

int SshTransport::ProcessWindowAdjust(SshConnection& connection, SshChannel& channel,
                                      WireReader fields) {
  std::uint32_t amount = 0;
  if (WireBufReadUint32(fields, amount) != kOk) return CutShort(error(), fields);
  channel.remote.window = std::min(channel.remote.window + amount, kLargestWindow);
  if (channel.remote.window > 0 && GetTimeout() == 0) NotifyChannelReady(connection, channel);
  return kOk;
}

int SshTransport::ProcessData(SshConnection& connection, SshChannel& channel, WireReader fields) {
  ByteView data;
  RETURN_IF_ERROR(ReadData(connection, channel, fields, data));
  if (channel.records.length() <= 0 && !channel.delivering_records) {
    return OnChannelData(channel, data);
  }
  channel.records.Append(data);
  return DeliverRecords(connection, channel);
}

int SshTransport::ProcessExtendedData(SshConnection& connection, SshChannel& channel,
                                      WireReader fields) {
  std::uint32_t type = 0;
  ByteView data;
  if (WireBufReadUint32(fields, type) != kOk) return CutShort(error(), fields);
  RETURN_IF_ERROR(ReadData(connection, channel, fields, data));
  OnChannelExtendedData(channel, type, data);
  return kOk;
}

int SshTransport::ReadData(SshConnection& connection, SshChannel& channel, WireReader& fields,
                           ByteView& data) {
  if (WireBufReadString(fields, data) != kOk) return CutShort(error(), fields);
  channel.local.window -= std::ssize(data);
  return channel.local.window > 0 ? kOk : SendWindowAdjust(connection, channel);
}

int SshTransport::SendWindowAdjust(SshConnection& connection, SshChannel& channel) const {
  const std::int64_t amount = settings_.max_window_size - channel.local.window;
  if (amount <= 0 || !channel.is_open()) return kOk;

  WireBuffer adjust = ChannelMessageBegin(SSH_MSG_CHANNEL_WINDOW_ADJUST, channel);
  WireBufWriteUint32(adjust, static_cast<std::uint32_t>(amount));
  channel.local.window += amount;
  return connection.packets.Send(adjust);
}

int SshTransport::DeliverRecords(SshConnection& connection, SshChannel& channel) {
  if (channel.delivering_records) return kOk;
  const ScopedValue delivering(channel.delivering_records, true);
  Str record;
  while (IsUp(connection) && channel.records.Take(record)) {
    RETURN_IF_ERROR(OnChannelData(channel, record));
  }
  return kOk;
}

int SshTransport::ProcessChannelRequest(SshConnection& connection, SshChannel& channel,
                                        WireReader fields) {
  std::string_view type;
  bool want_reply = false;
  if (WireBufReadString(fields, type) != kOk || WireBufReadBool(fields, want_reply) != kOk) {
    return CutShort(error(), fields);
  }

  const bool is_keep_alive = EqualsIgnoringCase(type, kKeepAliveRequest);
  bool handled = is_keep_alive;
  if (!is_keep_alive) OnChannelRequest(channel, type, fields.all(), handled);
  // Also after our SSH_MSG_CHANNEL_CLOSE, as the server may wait for the answer before it closes
  // its side. Before the confirmation there is no channel of the server's to address it to.
  if (want_reply && channel.state != SshChannel::State::kOpening) {
    const auto answer = handled ? SSH_MSG_CHANNEL_SUCCESS : SSH_MSG_CHANNEL_FAILURE;
    RETURN_IF_ERROR(connection.packets.Send(ChannelMessageBegin(answer, channel)));
  }
  if (handled && !is_keep_alive && IsUp(connection)) {
    OnChannelRequested(channel, type, fields.all());
  }
  return kOk;
}

void SshTransport::NotifyChannelsReady(SshConnection& connection) {
  for (const SshChannelPtr& channel : connection.channels.Snapshot()) {
    NotifyChannelReady(connection, *channel);
  }
}

void SshTransport::NotifyChannelReady(SshConnection& connection, SshChannel& channel) {
  if (Flush(connection) != kOk || !connection.packets.all_sent()) return;
  if (IsUp(connection) && channel.is_open()) OnChannelReadyToSend(channel);
}

}  // namespace corvane
