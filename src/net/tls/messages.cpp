#include "net/tls/messages.h"

#include <limits>

#include "core/byte_buf.h"
#include "core/errors.h"
#include "core/str_list.h"
#include "core/text.h"
#include "core/wire_buffer.h"

namespace corvane {
namespace {

constexpr std::size_t kRecordHeaderSize = 5;
constexpr std::size_t kVersionSize = 2;
constexpr std::size_t kRandomSize = 32;

constexpr std::uint32_t kHandshakeRecord = 22;
constexpr std::uint32_t kClientHello = 1;
constexpr std::uint32_t kServerHello = 2;
constexpr std::uint32_t kCertificate = 11;
constexpr std::uint32_t kAlpnExtension = 16;

// The size of a number in bytes.
enum class Width : std::size_t { k8 = 1, k16 = 2, k24 = 3 };

// A record, a handshake message or an extension.
struct Item {
  std::uint32_t type = 0;
  WireReader body;
};

int ReadNumber(WireReader& reader, Width width, std::uint32_t& out) {
  ByteView bytes;
  RETURN_IF_ERROR(reader.Take(static_cast<std::size_t>(width), bytes));
  out = 0;
  for (const std::uint8_t byte : bytes) out = out << 8 | byte;
  return kOk;
}

// A length, and that many bytes.
int ReadVector(WireReader& reader, Width width, WireReader& out) {
  std::uint32_t length = 0;
  ByteView bytes;
  RETURN_IF_ERROR(ReadNumber(reader, width, length));
  RETURN_IF_ERROR(reader.Take(length, bytes));
  out = WireReader(bytes);
  return kOk;
}

int ReadRecord(WireReader& reader, Item& record) {
  RETURN_IF_ERROR(ReadNumber(reader, Width::k8, record.type));
  RETURN_IF_ERROR(WireBufSkip(reader, kVersionSize));
  return ReadVector(reader, Width::k16, record.body);
}

int ReadMessage(WireReader& reader, Item& message) {
  RETURN_IF_ERROR(ReadNumber(reader, Width::k8, message.type));
  return ReadVector(reader, Width::k24, message.body);
}

int ReadExtension(WireReader& reader, Item& extension) {
  RETURN_IF_ERROR(ReadNumber(reader, Width::k16, extension.type));
  return ReadVector(reader, Width::k16, extension.body);
}

bool BeginsWithMessage(ByteView records, std::uint32_t type) {
  return records.size() > kRecordHeaderSize && records[0] == kHandshakeRecord &&
         records[kRecordHeaderSize] == type;
}

// Leaves `hello` behind the session id, up to which the two hellos are alike.
int OpenHello(ByteView records, WireReader& hello) {
  WireReader reader(records);
  Item record;
  Item message;
  WireReader session_id;
  RETURN_IF_ERROR(ReadRecord(reader, record));
  RETURN_IF_ERROR(ReadMessage(record.body, message));
  hello = message.body;
  RETURN_IF_ERROR(WireBufSkip(hello, kVersionSize + kRandomSize));
  return ReadVector(hello, Width::k8, session_id);
}

// Reads what follows the cipher suite of a ServerHello.
int ReadAlpn(WireReader& hello, StrList& names) {
  std::uint32_t compression = 0;
  WireReader extensions;
  RETURN_IF_ERROR(ReadNumber(hello, Width::k8, compression));
  RETURN_IF_ERROR(ReadVector(hello, Width::k16, extensions));

  Item extension;
  while (extension.type != kAlpnExtension) RETURN_IF_ERROR(ReadExtension(extensions, extension));
  WireReader list;
  RETURN_IF_ERROR(ReadVector(extension.body, Width::k16, list));
  for (WireReader name; ReadVector(list, Width::k8, name) == kOk;) {
    StrListAdd(names, name.all().text());
  }
  return kOk;
}

ByteView FirstCertificate(WireReader& message) {
  WireReader list;
  WireReader first;
  const bool found =
      ReadVector(message, Width::k24, list) == kOk && ReadVector(list, Width::k24, first) == kOk;
  return found ? first.all() : ByteView();
}

}  // namespace

std::size_t FirstRecordSize(ByteView records) {
  WireReader reader(records);
  Item record;
  return ReadRecord(reader, record) == kOk ? reader.consumed().size() : records.size();
}

std::vector<std::uint32_t> ParseClientHelloSuites(ByteView records) {
  WireReader hello;
  WireReader list;
  if (!BeginsWithMessage(records, kClientHello) || OpenHello(records, hello) != kOk ||
      ReadVector(hello, Width::k16, list) != kOk) {
    return {};
  }
  std::vector<std::uint32_t> suites;
  for (std::uint32_t suite = 0; ReadNumber(list, Width::k16, suite) == kOk;) {
    suites.push_back(suite);
  }
  return suites;
}

std::optional<ServerHello> ParseServerHello(ByteView records) {
  if (!BeginsWithMessage(records, kServerHello)) return std::nullopt;
  ServerHello parsed{.record_version = LoadBigEndian<std::uint16_t>(&records[1])};

  WireReader hello;
  std::uint32_t suite = 0;
  if (OpenHello(records, hello) != kOk || ReadNumber(hello, Width::k16, suite) != kOk) {
    return parsed;
  }
  parsed.suite = suite;
  if (StrList names; ReadAlpn(hello, names) == kOk) parsed.alpn = StrListJoinComma(names);
  return parsed;
}

ByteView FindServerCertificate(ByteView records) {
  WireReader reader(records);
  for (Item record; ReadRecord(reader, record) == kOk;) {
    if (record.type != kHandshakeRecord) continue;
    for (Item message; ReadMessage(record.body, message) == kOk;) {
      if (message.type == kCertificate) return FirstCertificate(message.body);
    }
  }
  return {};
}

Str BuildAlpnBuffer(std::string_view names) {
  constexpr std::uint32_t kAlpnNegotiation = 2;
  constexpr std::size_t kLongestName = std::numeric_limits<std::uint8_t>::max();
  constexpr std::size_t kLongestList = std::numeric_limits<std::uint16_t>::max();

  Str list;
  for (Tokenizer pieces(names, ","); !pieces.at_end();) {
    const std::string_view name = StrTrim(pieces.Next());
    if (name.empty() || name.size() > kLongestName) continue;
    if (list.size() + name.size() >= kLongestList) break;
    WriteInt(list, name.size(), sizeof(std::uint8_t));
    list.Append(name);
  }
  if (list.empty()) return {};

  ByteBuf record;
  WriteInt(record, sizeof(std::uint32_t) + sizeof(std::uint16_t) + list.size(),
           sizeof(std::uint32_t));
  WriteInt(record, kAlpnNegotiation, sizeof(std::uint32_t));
  WriteInt(record, list.size(), sizeof(std::uint16_t));
  record.Append(list);
  return record;
}

}  // namespace corvane
