#include "sftp/sftp_session.h"

#include <algorithm>
#include <utility>

#include "sftp/packet_log.h"
#include "sftp/requests.h"

namespace corvane {
namespace {

// Looks through the extensions of an SSH_FXP_VERSION.
void ReadNewline(WireReader& extensions, SmallStr& newline) {
  std::string_view name;
  std::string_view data;
  while (WireBufReadString(extensions, name) == kOk && WireBufReadString(extensions, data) == kOk) {
    if (name == "newline") return newline.Assign(data);
  }
}

}  // namespace

int SftpSession::CheckNotInterrupted() {
  return link_.IsInterrupted() ? error_.Fail(kInterrupted, "Interrupted.") : kOk;
}

void SftpSession::Clear() noexcept {
  version_ = 0;
  last_id_ = 0;
  replies_.Clear();
  breakdown_ = {};
  handles_left_open_.clear();
}

int SftpSession::Negotiate(SmallStr& newline) {
  const std::int32_t offered = settings_.protocol_version;
  SftpReply reply;
  RETURN_IF_ERROR(
      SendRequest(InitRequest(offered), {"FXP initialization", SSH_FXP_VERSION}, reply));
  RETURN_IF_ERROR(RequireType(reply, SSH_FXP_VERSION, error_));

  const std::int32_t answered = WireBufReadIntOr(reply.fields, -1);
  if (answered < 1) return FailInvalidReply(error_, "protocol version ", answered);

  version_ = std::min(offered, answered);
  if (version_ >= 4) ReadNewline(reply.fields, newline);
  return kOk;
}

void SftpSession::EndAction() {
  last_exchange_.Release();
  breakdown_ = {};
  for (const SmallStr& handle : replies_.TakeOrphanedHandles()) CloseLater(handle);
  if (handles_left_open_.empty()) return;

  for (const SmallStr& handle : std::exchange(handles_left_open_, {})) {
    Post(RequestFor(SSH_FXP_CLOSE, handle)).Release();
  }
  Flush();
  breakdown_ = {};
}

int SftpSession::OnChannelData(ByteView data) {
  if (replies_.Receive(data) == kOk) return kOk;
  return FailInvalidReply(error_, "the response is too long");
}

ReplyTicket SftpSession::Post(WireBuffer& request) {
  return Post(request, AwaitedReplyTo(request));
}

ReplyTicket SftpSession::Post(WireBuffer& request, const AwaitedReply& awaited) {
  const std::uint32_t id = IsInitPacket(request) ? 0 : ++last_id_;
  SftpPacketFinish(request, id);
  ReplyTicket ticket = replies_.Expect(id, awaited);
  if (!broken()) {
    NoteSendResult(link_.WriteToChannel(request));
    LogPacket(request.bytes().subspan(kSftpLengthSize), PacketDirection::kOutgoing);
  }
  return ticket;
}

void SftpSession::Flush() {
  if (!broken()) NoteSendResult(link_.FlushChannel());
}

// Why a connection has ended is left to the next wait to tell, in the words of its caller.
void SftpSession::NoteSendResult(int code) {
  if (link_.IsChannelUp() || code == kInterrupted) breakdown_.Note(code, error_.text());
}

int SftpSession::Wait(std::string_view closed_text) {
  RETURN_IF_ERROR(breakdown_.Restore(error_));
  // A server that has not been asked anything is not late.
  if (!replies_.waiting()) link_.RenewDeadline();
  const int code = link_.WaitForChannel(closed_text);
  breakdown_.Note(code, error_.text());
  return code;
}

int SftpSession::Await(const ReplyTicket& ticket) {
  int code = kOk;
  while (code == kOk && !ticket.answered()) code = Wait();
  if (code == kOk) return kOk;

  FirstFailure failure;
  // Outside a transfer, Abort works by closing the connection.
  if (link_.IsInterrupted() && !link_.IsChannelUp()) {
    code = error_.Fail(kDisconnected, kClosedWhileWaiting);
  }
  failure.Note(code, error_.text());
  LogPacket({}, PacketDirection::kIncoming);
  return failure.Restore(error_);
}

int SftpSession::Open(const ReplyTicket& ticket, SftpReply& reply) {
  LogPacket(ticket.reply(), PacketDirection::kIncoming);
  return OpenReply(ticket.reply(), ticket.id(), reply, error_);
}

int SftpSession::Take(const ReplyTicket& ticket, const ExpectedReply& expected, SftpReply& reply) {
  const std::int32_t version = version_;
  RETURN_IF_ERROR(Open(ticket, reply));
  // Of a reply that was cut, the type is all there is to check.
  if (ticket.overlong() && (reply.type == expected.type || reply.type == SSH_FXP_STATUS)) {
    if (reply.type == SSH_FXP_DATA) {
      return FailInvalidReply(error_, "the data is longer than was asked for");
    }
    return FailInvalidReply(error_, "a response of type ", reply.type, " is too long");
  }
  return CheckReply(reply, expected, version, error_);
}

int SftpSession::WaitForResponse(const ReplyTicket& ticket, const ExpectedReply& expected,
                                 SftpReply& reply) {
  RETURN_IF_ERROR(Await(ticket));
  return Take(ticket, expected, reply);
}

int SftpSession::SendRequest(WireBuffer request, const ExpectedReply& expected, SftpReply& reply) {
  last_exchange_.Release();
  last_exchange_ = Post(request);
  return WaitForResponse(last_exchange_, expected, reply);
}

int SftpSession::SendRequest(WireBuffer request, const ExpectedReply& expected) {
  SftpReply reply;
  return SendRequest(std::move(request), expected, reply);
}

int SftpSession::SendRawPacket(ByteView request, ByteView& reply) {
  WireBuffer packet;
  WireBufWriteUint32(packet, 0);
  WireBufWriteBytes(packet, request);
  if (!IsInitPacket(packet) && request.size() < 1 + sizeof(last_id_)) {
    return error_.Fail(kInvalidValue, "The packet needs a type and four bytes for its id.");
  }
  last_exchange_ = Post(packet, AwaitedReply{});
  RETURN_IF_ERROR(Await(last_exchange_));
  reply = last_exchange_.reply();
  SftpReply unused;
  return Open(last_exchange_, unused);
}

void SftpSession::CloseRemoteHandle(std::string_view handle) {
  if (broken()) return CloseLater(handle);
  ErrorText kept = error_;
  IgnoreError(SendRequest(RequestFor(SSH_FXP_CLOSE, handle), kCloseReply));
  error_ = std::move(kept);
}

void SftpSession::LogPacket(ByteView packet, PacketDirection direction) {
  if (link_.LogsPackets()) link_.HostEvents().OnStatusText(SftpFormatPacketLog(packet, direction));
}

}  // namespace corvane
