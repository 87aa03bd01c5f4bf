// Holds a reply to what its request expects.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/errors.h"
#include "core/wire_buffer.h"
#include "sftp/protocol.h"

namespace corvane {

// A good reply has the type, or is a status that is accepted or SSH_FX_OK.
struct ExpectedReply {
  std::string_view operation;  // Begins the text of a refusal.
  SftpMessage type = SSH_FXP_STATUS;
  SftpStatus accepted = SSH_FX_OK;
};

// The operations that several workers share.
inline constexpr ExpectedReply kStatReply{"Get file properties", SSH_FXP_ATTRS};
inline constexpr ExpectedReply kSetStatReply{"Set file properties"};
inline constexpr ExpectedReply kOpenReply{"Open remote file", SSH_FXP_HANDLE};
inline constexpr ExpectedReply kCloseReply{"Close file handle"};

// A view of a reply.
struct SftpReply {
  std::uint8_t type = 0;
  std::optional<std::int32_t> status;  // Of an SSH_FXP_STATUS.
  WireReader fields;                   // After the id, or after the status code.
};

// Reads the type and the id of a packet that has lost its length. Fails with kSftpInvalidReply when
// it answers another request; an SSH_FXP_VERSION has no id and answers any.
[[nodiscard]] int OpenReply(ByteView packet, std::uint32_t id, SftpReply& reply, ErrorText& error);

// Fails with kSftpRequestFailed for a refusal, and with kSftpInvalidReply for another type.
[[nodiscard]] int CheckReply(SftpReply& reply, const ExpectedReply& expected, int version,
                             ErrorText& error);

// Fails with kSftpInvalidReply for any other type: a bare "OK" is no answer to a question.
[[nodiscard]] int RequireType(const SftpReply& reply, SftpMessage type, ErrorText& error);

// The string with which a reply of that type goes on, or kSftpInvalidReply.
[[nodiscard]] int ReadReplyString(SftpReply& reply, SftpMessage type, std::string_view& out,
                                  ErrorText& error);

// Sets the text of kSftpInvalidReply, and returns that code.
template <typename... Pieces>
[[nodiscard]] int FailInvalidReply(ErrorText& error, const Pieces&... what) {
  return error.Fail(kSftpInvalidReply, "Received invalid response from server (", what..., ").");
}

}  // namespace corvane
