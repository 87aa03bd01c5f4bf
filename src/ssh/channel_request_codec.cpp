#include "ssh/channel_request_codec.h"

#include <cstdint>
#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "core/str_list.h"
#include "core/text.h"
#include "core/wire_buffer.h"
#include "ssh/messages.h"

namespace corvane {
namespace {

struct NamedField {
  std::string_view request;
  std::string_view name;
  std::string_view format;
};

constexpr NamedField kNamedFields[] = {
    {"pty-req", "terminalType", "%s"},
    {"pty-req", "terminalWidthCharacters", "%s,i"},
    {"pty-req", "terminalHeightRows", "%s,i,i"},
    {"pty-req", "terminalWidthPixels", "%s,i,i,i"},
    {"pty-req", "terminalHeightPixels", "%s,i,i,i,i"},
    {"pty-req", "terminalModes", "%s,i,i,i,i,s"},
    {"x11-req", "singleConnection", "%f"},
    {"x11-req", "x11AuthProtocol", "%f,s"},
    {"x11-req", "x11AuthCookie", "%f,s,s"},
    {"x11-req", "x11ScreenNumber", "%f,s,s,i"},
    {"env", "variableName", "%s"},
    {"env", "variableValue", "%s,s"},
    {"exec", "command", "%s"},
    {"exit-status", "status", "%i"},
    {"exit-signal", "signalName", "%s"},
    {"exit-signal", "coreDumped", "%s,f"},
    {"exit-signal", "errorMessage", "%s,f,s"},
    {"exit-signal", "language", "%s,f,s,s"},
    {"subsystem", "subsystem", "%s"},
    {"xon-xoff", "clientCanDo", "%f"},
    {"signal", "signalName", "%s"},
};

int ReadByteField(WireReader& reader, Str& field) {
  std::uint8_t value = 0;
  if (WireBufReadByte(reader, value) != kOk) return kMalformedMessage;
  field = StrCat(value);
  return kOk;
}

int ReadFlagField(WireReader& reader, Str& field) {
  bool value = false;
  if (WireBufReadBool(reader, value) != kOk) return kMalformedMessage;
  field = value ? "true" : "false";
  return kOk;
}

// A uint32 is shown with a sign, and a uint64 as it is.
template <typename T, int (*kRead)(WireReader&, T&), typename Shown>
int ReadNumberField(WireReader& reader, Str& field) {
  T value = 0;
  RETURN_IF_ERROR(kRead(reader, value));
  field = StrCat(static_cast<Shown>(value));
  return kOk;
}

constexpr auto ReadUint32Field = ReadNumberField<std::uint32_t, WireBufReadUint32, std::int32_t>;
constexpr auto ReadUint64Field = ReadNumberField<std::uint64_t, WireBufReadUint64, std::uint64_t>;

int ReadStringField(WireReader& reader, Str& field) {
  std::string_view value;
  RETURN_IF_ERROR(WireBufReadString(reader, value));
  field = value;
  return kOk;
}

struct FieldType {
  std::string_view name;
  int (*read)(WireReader& reader, Str& field) = nullptr;
  void (*write)(WireBuffer& payload, std::string_view value) = nullptr;
};

constexpr FieldType kFieldTypes[] = {
    {"b", ReadByteField,
     [](WireBuffer& payload, std::string_view value) {
       WireBufWriteByte(payload, static_cast<std::uint8_t>(ParseNumber(value)));
     }},
    {"f", ReadFlagField,
     [](WireBuffer& payload, std::string_view value) {
       WireBufWriteByte(payload, EqualsIgnoringCase(value, "true"));
     }},
    {"i", ReadUint32Field,
     [](WireBuffer& payload, std::string_view value) {
       WireBufWriteUint32(payload, static_cast<std::uint32_t>(ParseNumber(value)));
     }},
    {"l", ReadUint64Field,
     [](WireBuffer& payload, std::string_view value) {
       WireBufWriteUint64(payload, static_cast<std::uint64_t>(ParseInt64(value)));
     }},
    {"m", ReadStringField},
    {"s", ReadStringField,
     [](WireBuffer& payload, std::string_view value) { WireBufWriteString(payload, value); }},
    {"sb", nullptr,
     [](WireBuffer& payload, std::string_view value) {
       WireBufWriteString(payload, FromHex(value));
     }},
};

// A type that can be neither read nor written when there is none of that name.
FieldType FindFieldType(std::string_view name) {
  for (const FieldType& type : kFieldTypes) {
    if (EqualsIgnoringCase(type.name, name)) return type;
  }
  return {};
}

int ReadByFormat(WireReader& reader, std::string_view format, Str& field, ErrorText& error) {
  if (!format.empty()) format.remove_prefix(1);
  for (const SmallStr& type : StrListSplitComma(format)) {
    const auto read = FindFieldType(type).read;
    if (read == nullptr) {
      return error.Fail(kUnknownRequestField, "Cannot read parameter: field type unknown.");
    }
    RETURN_IF_ERROR(read(reader, field));
  }
  return kOk;
}

// The reader stands after the message number.
int ReadChannelRequest(WireReader& reader, std::string_view name, Str& field, ErrorText& error) {
  if (ReadUint32Field(reader, field) != kOk) {
    return kMalformedMessage;
  }
  if (EqualsIgnoringCase(name, "channelId")) return kOk;

  if (ReadStringField(reader, field) != kOk) return kMalformedMessage;
  if (EqualsIgnoringCase(name, "requestType")) return kOk;
  const Str request = field;

  RETURN_IF_ERROR(ReadFlagField(reader, field));
  if (EqualsIgnoringCase(name, "wantsReply")) return kOk;

  field.Clear();
  if (name.starts_with('%')) return ReadByFormat(reader, name, field, error);
  for (const NamedField& known : kNamedFields) {
    if (EqualsIgnoringCase(known.request, request) && EqualsIgnoringCase(known.name, name)) {
      return ReadByFormat(reader, known.format, field, error);
    }
  }
  return error.Fail(kUnknownRequestField, "Cannot read parameter: field name unknown.");
}

int ReadField(ByteView payload, std::string_view name, Str& field, ErrorText& error) {
  WireReader reader(payload);
  std::uint8_t number = 0;
  if (WireBufReadByte(reader, number) != kOk) return kMalformedMessage;
  if (EqualsIgnoringCase(name, "sshCommand")) {
    field.AppendByte(number);
    return kOk;
  }
  if (number == SSH_MSG_CHANNEL_REQUEST) return ReadChannelRequest(reader, name, field, error);
  return ReadByFormat(reader, name, field, error);
}

}  // namespace

int AppendRequestField(ByteView payload, std::string_view type, std::string_view value, Str& result,
                       ErrorText& error) {
  const auto write = FindFieldType(type).write;
  if (write == nullptr) {
    return error.Fail(kUnknownRequestField, "Cannot write parameter: field type unknown.");
  }
  WireBuffer longer(payload.text());
  write(longer, value);
  result = std::move(longer);
  return kOk;
}

int ReadRequestField(ByteView payload, std::string_view name, Str& result, ErrorText& error) {
  Str field;
  const int code = ReadField(payload, name, field, error);
  result = code == kOk ? std::move(field) : Str();
  return code;
}

}  // namespace corvane
