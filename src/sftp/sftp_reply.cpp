#include "sftp/sftp_reply.h"

#include <iterator>

namespace corvane {
namespace {

// By status code. Servers send a message of their own only from version 3.
constexpr std::string_view kSftpStatusTexts[] = {
    "OK",          "end of file reached", "no such file",    "permission denied", "general failure",
    "bad message", "no connection",       "connection lost", "unsupported",
};

std::string_view StatusMessage(SftpReply& reply, int version) {
  if (version >= 3) return WireBufReadStringRef(reply.fields);
  const std::int32_t status = *reply.status;
  return status >= 0 && status < std::ssize(kSftpStatusTexts) ? kSftpStatusTexts[status] : "";
}

}  // namespace

int OpenReply(ByteView packet, std::uint32_t id, SftpReply& reply, ErrorText& error) {
  reply = {.fields = WireReader(packet)};
  IgnoreError(WireBufReadByte(reply.fields, reply.type));
  if (reply.type == SSH_FXP_VERSION) return kOk;

  const auto expected = static_cast<std::int32_t>(id);
  const std::int32_t received = WireBufReadIntOr(reply.fields, -1);
  if (received == expected) return kOk;
  return FailInvalidReply(error, "expected response id ", expected, "; received ", received);
}

int CheckReply(SftpReply& reply, const ExpectedReply& expected, int version, ErrorText& error) {
  if (reply.type != SSH_FXP_STATUS) return RequireType(reply, expected.type, error);

  reply.status = WireBufReadIntOr(reply.fields, -1);
  if (reply.status == SSH_FX_OK || reply.status == expected.accepted) return kOk;
  const std::string_view message = StatusMessage(reply, version);
  return error.Fail(kSftpRequestFailed, expected.operation, " failed [", *reply.status, "]",
                    message.empty() ? "" : ": ", message, message.ends_with('.') ? "" : ".");
}

int RequireType(const SftpReply& reply, SftpMessage type, ErrorText& error) {
  if (reply.type == type) return kOk;
  return FailInvalidReply(error, "expected response type ", int{type}, "; received ", reply.type);
}

int ReadReplyString(SftpReply& reply, SftpMessage type, std::string_view& out, ErrorText& error) {
  RETURN_IF_ERROR(RequireType(reply, type, error));
  if (WireBufReadString(reply.fields, out) == kOk) return kOk;
  return FailInvalidReply(error, "the response is cut short");
}

}  // namespace corvane
