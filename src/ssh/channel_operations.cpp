// SshTransport: what the levels above do with channels (RFC 4254).

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "ssh/ssh_connection.h"
#include "ssh/ssh_transport.h"

namespace corvane {
namespace {

constexpr std::string_view kNotConnected = "Action impossible while not connected.";
constexpr std::string_view kClosedWhileSending =
    "Cannot send channel data: remote end disconnected before adjusting window.";

// A sender of data waits while the socket has yet to take this much. It is more than the 256 KiB
// that a transfer has in flight by default, so that those and their headers leave in one send.
constexpr std::size_t kDataBacklogLimit = 320 * 1024;

bool IsOpen(const SshChannelPtr& channel) { return channel && channel->is_open(); }

ByteView TakeFront(ByteView& bytes, std::size_t at_most) {
  const ByteView front = bytes.first(std::min(at_most, bytes.size()));
  bytes = bytes.subspan(front.size());
  return front;
}

}  // namespace

int SshTransport::OpenChannel(std::string_view type, SshChannelPtr& channel) {
  const auto connection = connection_;
  RETURN_IF_ERROR(CheckUp(*connection, kNotConnected));
  const SshChannelPtr opening = connection->channels.Add(
      type, {.id = connection->channels.NextId(),
             .window = settings_.max_window_size,
             .max_packet = static_cast<std::uint32_t>(settings_.max_packet_size)});
  channel = opening;
  connection->packets.opener().AllowChannelPackets(opening->local.max_packet);
  connection->status.Add("Attempting to open \"", type, "\" channel [", opening->local.id, "].");

  WireBuffer request = SshPacketBegin(SSH_MSG_CHANNEL_OPEN);
  WireBufWriteString(request, type);
  WriteChannelEnd(request, opening->local);
  RETURN_IF_ERROR(Enqueue(*connection, {request}));
  if (const int code = WaitUntil(*connection, kClosedWhileWaiting,
                                 [&] { return opening->state != SshChannel::State::kOpening; })) {
    opening->close_pending = true;
    return code;
  }
  if (opening->state == SshChannel::State::kOpenFailed) {
    return Fail(kChannelOpenFailed, "Could not open channel.");
  }
  return CheckUp(*connection, kClosedWhileWaiting);
}

int SshTransport::SendChannelRequest(SshChannelPtr channel, std::string_view type,
                                     std::string_view argument) {
  const Str service =
      type == "subsystem" && !argument.empty() ? StrCat(argument, " ", type) : Str(type);
  RETURN_IF_ERROR(CheckChannelOpen(channel, kClosedWhileWaiting));
  const Str subject = StrCat("\"", service, "\" on channel [", channel->local.id, "].");
  FireStatusText("Attempting to start service ", subject);
  RETURN_IF_ERROR(CheckChannelOpen(channel, kClosedWhileWaiting));

  WireBuffer message = ChannelMessageBegin(SSH_MSG_CHANNEL_REQUEST, *channel);
  WireBufWriteString(message, type);
  WireBufWriteByte(message, true);  // Want a reply.
  if (!argument.empty()) WireBufWriteString(message, argument);
  DrainQueuedMessages();
  RETURN_IF_ERROR(
      SendAndWait(message, {SSH_MSG_CHANNEL_SUCCESS, SSH_MSG_CHANNEL_FAILURE}, message));
  if (WireBufPeekFirstByte(message) == SSH_MSG_CHANNEL_FAILURE) {
    return Fail(kChannelRequestFailed, "Channel request failed: could not start \"", service,
                "\".");
  }
  FireStatusText("Successfully started service ", subject);
  return kOk;
}

int SshTransport::SendWindowChange(SshChannelPtr channel, std::uint32_t width, std::uint32_t height,
                                   TerminalUnit unit) {
  RETURN_IF_ERROR(CheckChannelOpen(channel, kNotConnected));
  const Str subject = StrCat("terminal size for channel [", channel->local.id, "].");
  FireStatusText("Attempting to update ", subject);
  RETURN_IF_ERROR(CheckChannelOpen(channel, kNotConnected));

  WireBuffer message = ChannelMessageBegin(SSH_MSG_CHANNEL_REQUEST, *channel);
  WireBufWriteString(message, "window-change");
  WireBufWriteByte(message, false);  // Want no reply.
  for (const TerminalUnit field : {TerminalUnit::kCharacters, TerminalUnit::kPixels}) {
    WireBufWriteUint32(message, field == unit ? width : 0);
    WireBufWriteUint32(message, field == unit ? height : 0);
  }
  RETURN_IF_ERROR(SendPacket(message));
  FireStatusText("Succesfully updated ", subject);
  return kOk;
}

int SshTransport::CloseChannel(SshChannel& channel) {
  if (channel.state == SshChannel::State::kOpening) channel.close_pending = true;
  if (!channel.is_open()) return kOk;

  const auto connection = connection_;
  const WireBuffer eof = ChannelMessageBegin(SSH_MSG_CHANNEL_EOF, channel);
  const WireBuffer close = ChannelMessageBegin(SSH_MSG_CHANNEL_CLOSE, channel);
  channel.state = SshChannel::State::kClosed;
  if (settings_.send_eof_before_close) RETURN_IF_ERROR(Enqueue(*connection, {eof}));
  RETURN_IF_ERROR(Enqueue(*connection, {close}));
  return Flush(*connection);
}

int SshTransport::QueueChannelData(SshChannelPtr channel, ByteView head, ByteView body) {
  const auto connection = connection_;
  const std::size_t total = head.size() + body.size();
  while (const std::size_t left = head.size() + body.size()) {
    std::size_t size = 0;
    if (const int code = WaitForRoom(*connection, channel, left, size)) {
      return left == total ? code : DropOnError(*connection, code);
    }
    std::array<std::uint8_t, 1 + 2 * sizeof(std::uint32_t)> fields = {SSH_MSG_CHANNEL_DATA};
    StoreBigEndian(&fields[1], channel->remote.id);
    StoreBigEndian(&fields[1 + sizeof(std::uint32_t)], static_cast<std::uint32_t>(size));
    const ByteView of_head = TakeFront(head, size);
    const ByteView of_body = TakeFront(body, size - of_head.size());
    channel->remote.window -= static_cast<std::int64_t>(size);
    RETURN_IF_ERROR(Enqueue(*connection, {fields, of_head, of_body}));
  }
  return kOk;
}

int SshTransport::SendChannelData(SshChannelPtr channel, ByteView data) {
  RETURN_IF_ERROR(QueueChannelData(std::move(channel), data));
  return FlushSendBacklog();
}

int SshTransport::WaitForRoom(SshConnection& connection, const SshChannelPtr& channel,
                              std::size_t wanted, std::size_t& size) {
  const auto has_room = [&] {
    if (!IsOpen(channel)) return true;
    const bool path_is_clear =
        connection.kex.complete() && connection.packets.unsent_size() < kDataBacklogLimit;
    return channel->remote.window > 0 && (path_is_clear || receiving());
  };
  if (!has_room()) RETURN_IF_ERROR(WaitUntil(connection, kClosedWhileSending, has_room));
  RETURN_IF_ERROR(CheckUp(connection, kClosedWhileSending));
  RETURN_IF_ERROR(CheckChannelOpen(channel, kClosedWhileSending));

  size = SshChannelSendSize(*channel, wanted, settings_.max_packet_size);
  if (size > 0) return kOk;
  return Fail(kProtocolViolation, "The channel's maximum packet size leaves no room for data.");
}

int SshTransport::CheckChannelOpen(const SshChannelPtr& channel, std::string_view closed_text) {
  RETURN_IF_ERROR(CheckUp(*connection_, closed_text));
  return IsOpen(channel) ? kOk : Fail(kDisconnected, closed_text);
}

}  // namespace corvane
