// Lets a host read and write the fields of SSH messages, by name for those of
// SSH_MSG_CHANNEL_REQUEST (RFC 4254 section 6).

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"

namespace corvane {

// Gives the payload followed by one more field. The type is "s" (string), "sb" (string, with the
// value in hexadecimal), "l" (uint64), "i" (uint32), "b" (byte) or "f" (boolean), in any case; any
// other fails with kUnknownRequestField. The arguments may lie inside `result`.
[[nodiscard]] int AppendRequestField(ByteView payload, std::string_view type,
                                     std::string_view value, Str& result, ErrorText& error);

// Gives one field of a payload that begins with its message number. The name is "sshCommand" for
// that number; "channelId", "requestType", "wantsReply" or the name of a field of a well-known
// channel request; or a format such as "%s,i", which lists the types of the fields up to the wanted
// one. Numbers are in decimal: a byte and a uint64 as they are, a uint32 and the channel id with a
// sign. `result` is empty after a failure. The arguments may lie inside it.
[[nodiscard]] int ReadRequestField(ByteView payload, std::string_view name, Str& result,
                                   ErrorText& error);

}  // namespace corvane
