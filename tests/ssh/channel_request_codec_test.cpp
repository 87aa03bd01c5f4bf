#include "ssh/channel_request_codec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "core/errors.h"
#include "core/hex.h"
#include "support/printers.h"

namespace corvane {
namespace {

// Each step writes over its own payload, as a host does that hands a result back in.
Str Build(std::initializer_list<std::pair<const char*, const char*>> fields) {
  Str payload;
  ErrorText error;
  for (const auto& [type, value] : fields) {
    EXPECT_EQ(AppendRequestField(payload, type, value, payload, error), kOk);
  }
  return payload;
}

TEST(RequestFields, AreAppendedByType) {
  const Str payload = Build({{"b", "0x162"},
                             {"i", "0x10"},
                             {"F", "TRUE"},
                             {"f", "1"},
                             {"l", "-2"},
                             {"s", "a"},
                             {"SB", "00ff"}});
  EXPECT_EQ(ToHex(payload), "62000000100100fffffffffffffffe00000001610000000200ff");

  Str result;
  ErrorText error;
  EXPECT_EQ(AppendRequestField(payload, "m", "1", result, error), kUnknownRequestField);
  EXPECT_EQ(error.text(), "Cannot write parameter: field type unknown.");
}

TEST(RequestFields, AreReadByNameOrFormat) {
  const Str pty = Build({{"b", "98"},
                         {"i", "-3"},
                         {"s", "pty-req"},
                         {"f", "true"},
                         {"s", "vt100"},
                         {"i", "80"},
                         {"i", "24"}});
  const Str signal = Build({{"b", "98"},
                            {"i", "0"},
                            {"s", "exit-signal"},
                            {"f", "false"},
                            {"s", "KILL"},
                            {"f", "true"}});
  const Str other = Build({{"b", "80"}, {"b", "200"}, {"l", "4294967296"}});
  const struct {
    ByteView payload;
    const char* name;
    const char* field;
    int code;
    const char* text = "";
  } cases[] = {
      {pty, "SSHCommand", "b"},
      {pty, "channelId", "-3"},
      {pty, "requestType", "pty-req"},
      {pty, "wantsReply", "true"},
      {pty, "TerminalHeightRows", "24"},
      {pty, "%M,I", "80"},
      {signal, "coredumped", "true"},
      {other, "%b", "200"},
      {other, "%b,l", "4294967296"},
      {pty, "status", "", kUnknownRequestField, "Cannot read parameter: field name unknown."},
      {pty, "%s,sb", "", kUnknownRequestField, "Cannot read parameter: field type unknown."},
      {pty, "terminalModes", "", kEndOfData},
      {other, "%b,l,f", "", kMalformedMessage},
      {pty.bytes().first(3), "channelId", "", kMalformedMessage},
      {{}, "sshCommand", "", kMalformedMessage},
  };
  for (const auto& [payload, name, field, code, text] : cases) {
    SCOPED_TRACE(name);
    Str result = "stale";
    ErrorText error;
    EXPECT_EQ(ReadRequestField(payload, name, result, error), code);
    EXPECT_EQ(result, field);
    EXPECT_EQ(error.text(), text);
  }
}

}  // namespace
}  // namespace corvane
