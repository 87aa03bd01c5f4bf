/*
 * Turns SSH messages into log text: a line with the direction, number and name, and a hex dump in
 * rows of 16 bytes. Outgoing messages are copied before they are dumped, and the secrets are
 * overwritten in the copy, so the message itself goes out unchanged. Masking walks the fields with
 * a reader and fills the same bytes through a mutable view.
 */
#include "ssh/packet/packet_log.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/str_cat.h"
#include "core/wire_buffer.h"
#include "ssh/messages.h"

namespace corvane {
namespace {

struct MessageName {
  int number;
  std::string_view name;
};

// The search takes the first row with a number, so numbers that several messages share have one
// row. For 31 that is SSH_MSG_KEXDH_REPLY, also when the message is SSH_MSG_KEX_DH_GEX_GROUP.
constexpr MessageName kMessageNames[] = {
    {SSH_MSG_DISCONNECT, "SSH_MSG_DISCONNECT"},
    {SSH_MSG_IGNORE, "SSH_MSG_IGNORE"},
    {SSH_MSG_UNIMPLEMENTED, "SSH_MSG_UNIMPLEMENTED"},
    {SSH_MSG_DEBUG, "SSH_MSG_DEBUG"},
    {SSH_MSG_SERVICE_REQUEST, "SSH_MSG_SERVICE_REQUEST"},
    {SSH_MSG_SERVICE_ACCEPT, "SSH_MSG_SERVICE_ACCEPT"},
    {SSH_MSG_KEXINIT, "SSH_MSG_KEXINIT"},
    {SSH_MSG_NEWKEYS, "SSH_MSG_NEWKEYS"},
    {SSH_MSG_KEXDH_INIT, "SSH_MSG_KEXDH_INIT"},
    {SSH_MSG_KEXDH_REPLY, "SSH_MSG_KEXDH_REPLY"},
    {SSH_MSG_KEX_DH_GEX_INIT, "SSH_MSG_KEX_DH_GEX_INIT"},
    {SSH_MSG_KEX_DH_GEX_REPLY, "SSH_MSG_KEX_DH_GEX_REPLY"},
    {SSH_MSG_KEX_DH_GEX_REQUEST, "SSH_MSG_KEX_DH_GEX_REQUEST"},
    {SSH_MSG_USERAUTH_REQUEST, "SSH_MSG_USERAUTH_REQUEST"},
    {SSH_MSG_USERAUTH_FAILURE, "SSH_MSG_USERAUTH_FAILURE"},
    {SSH_MSG_USERAUTH_SUCCESS, "SSH_MSG_USERAUTH_SUCCESS"},
    {SSH_MSG_USERAUTH_BANNER, "SSH_MSG_USERAUTH_BANNER"},
    {SSH_MSG_USERAUTH_PK_OK, "SSH_MSG_USERAUTH_PK_OK or SSH_MSG_USERAUTH_INFO_REQUEST"},
    {SSH_MSG_USERAUTH_INFO_RESPONSE, "SSH_MSG_USERAUTH_INFO_RESPONSE"},
    {SSH_MSG_USERAUTH_GSSAPI_EXCHANGE_COMPLETE, "SSH_MSG_USERAUTH_GSSAPI_EXCHANGE_COMPLETE"},
    {SSH_MSG_USERAUTH_GSSAPI_ERROR, "SSH_MSG_USERAUTH_GSSAPI_ERROR"},
    {SSH_MSG_USERAUTH_GSSAPI_ERRTOK, "SSH_MSG_USERAUTH_GSSAPI_ERRTOK"},
    {SSH_MSG_USERAUTH_GSSAPI_MIC, "SSH_MSG_USERAUTH_GSSAPI_MIC"},
    {SSH_MSG_GLOBAL_REQUEST, "SSH_MSG_GLOBAL_REQUEST"},
    {SSH_MSG_REQUEST_SUCCESS, "SSH_MSG_REQUEST_SUCCESS"},
    {SSH_MSG_REQUEST_FAILURE, "SSH_MSG_REQUEST_FAILURE"},
    {SSH_MSG_CHANNEL_OPEN, "SSH_MSG_CHANNEL_OPEN"},
    {SSH_MSG_CHANNEL_OPEN_CONFIRMATION, "SSH_MSG_CHANNEL_OPEN_CONFIRMATION"},
    {SSH_MSG_CHANNEL_OPEN_FAILURE, "SSH_MSG_CHANNEL_OPEN_FAILURE"},
    {SSH_MSG_CHANNEL_WINDOW_ADJUST, "SSH_MSG_CHANNEL_WINDOW_ADJUST"},
    {SSH_MSG_CHANNEL_DATA, "SSH_MSG_CHANNEL_DATA"},
    {SSH_MSG_CHANNEL_EXTENDED_DATA, "SSH_MSG_CHANNEL_EXTENDED_DATA"},
    {SSH_MSG_CHANNEL_EOF, "SSH_MSG_CHANNEL_EOF"},
    {SSH_MSG_CHANNEL_CLOSE, "SSH_MSG_CHANNEL_CLOSE"},
    {SSH_MSG_CHANNEL_REQUEST, "SSH_MSG_CHANNEL_REQUEST"},
    {SSH_MSG_CHANNEL_SUCCESS, "SSH_MSG_CHANNEL_SUCCESS"},
    {SSH_MSG_CHANNEL_FAILURE, "SSH_MSG_CHANNEL_FAILURE"},
};

constexpr std::size_t kRowSize = 16;
constexpr std::uint8_t kMask = '*';

// Moves the reader to the strings that are secret, and returns false if the message has none.
bool FindSecrets(WireReader& fields) {
  // The reader already stands behind the message number, so the number is taken from the whole
  // message.
  switch (WireBufPeekFirstByte(fields.all())) {
    case SSH_MSG_USERAUTH_REQUEST:
      WireBufReadStringRef(fields);  // The user.
      WireBufReadStringRef(fields);  // The service.
      // The boolean after the method name is skipped, and the strings left are the password and,
      // when it is being changed, the new one. Requests with other methods are shown as they are.
      return WireBufReadStringRef(fields) == "password" && WireBufSkip(fields, 1) == kOk;
    case SSH_MSG_USERAUTH_INFO_RESPONSE:
      // Skips the count of the answers; each answer is then a string of its own.
      return WireBufSkip(fields, sizeof(std::uint32_t)) == kOk;
    default:
      return false;
  }
}

// What cannot be read as a string is masked to the end. That hides a GSS-API token too, which has
// the number of SSH_MSG_USERAUTH_INFO_RESPONSE.
void MaskSecrets(MutableBytes message) {
  WireReader fields = SshMessageFields(message);
  if (!FindSecrets(fields)) return;
  while (!fields.at_end()) {
    // Taken before the read, which moves the reader. It covers the same bytes as the reader's
    // rest, but can be written to.
    const MutableBytes rest = message.last(fields.rest().size());
    ByteView secret;
    if (WireBufReadString(fields, secret) != kOk) {
      std::ranges::fill(rest, kMask);
      return;
    }
    // The four bytes of the length stay as they are: 00 00 00 03 "abc" becomes 00 00 00 03 "***".
    std::ranges::fill(rest.subspan(sizeof(std::uint32_t), secret.size()), kMask);
  }
}

void AppendRow(Str& out, std::size_t offset, ByteView row) {
  // A row must not be longer than kRowSize, or this unsigned difference would wrap round.
  const std::size_t missing = kRowSize - row.size();
  StrAppend(out, "\r\n", UpperHex(offset, 8), "  ");
  for (const std::uint8_t byte : row) StrAppend(out, UpperHex(byte, 2), ' ');
  // A byte takes three columns in hex, so the padding keeps the text column in line. A row of 5
  // bytes has 15 columns of hex and gets 35 spaces, which makes 50, the same as 48 and 2 for a
  // full row.
  out.Append(3 * missing + 2, ' ');
  for (const std::uint8_t byte : row) out.AppendByte(byte >= ' ' && byte <= '~' ? byte : '.');
  out.Append(missing, ' ');
}

}  // namespace

std::string_view SshMessageName(int number) {
  const auto* row = std::ranges::find(kMessageNames, number, &MessageName::number);
  return row != std::end(kMessageNames) ? row->name : "Unknown";
}

Str PacketLogLine(PacketDirection direction, ByteView message) {
  const int number = WireBufPeekFirstByte(message);
  // For an outgoing 20 this gives "[SSH] Outgoing packet type (20)SSH_MSG_KEXINIT."
  return StrCat("[SSH] ", PacketDirectionName(direction), " packet type (", number, ")",
                SshMessageName(number), ".");
}

Str PacketLogDump(PacketDirection direction, ByteView message) {
  Str shown(message.text());
  if (direction == PacketDirection::kOutgoing) MaskSecrets(shown.mutable_bytes());

  Str rows;
  // An empty message gives no rows, and the last row may be shorter than the others. Each row
  // begins with its own line break, so the dump can follow directly on the log line.
  for (std::size_t offset = 0; offset < shown.size(); offset += kRowSize) {
    AppendRow(rows, offset, shown.view().substr(offset, kRowSize));
  }
  return rows;
}

}  // namespace corvane
