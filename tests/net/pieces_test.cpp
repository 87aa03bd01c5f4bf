/*
 * Checks parts of the network code that need no peer: cutting input into lines, matching a target
 * against a proxy's exception list, and reading settings back as text. The tests walk through
 * tables or step sizes. The line tests feed a buffer in pieces and collect what it gives out,
 * while the settings go as text through a client that never connects.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "net/line_buffer.h"
#include "net/proxy/proxy_override.h"
#include "net/test_client.h"

namespace corvane {
namespace {

using testing::ElementsAre;

// What comes out when the input arrives in pieces of that size; a '+' marks a part of a line.
std::vector<std::string> Lines(LineBuffer buffer, std::string_view input, std::size_t step) {
  std::vector<std::string> lines;
  // The buffer was taken by value, so each call starts from the caller's settings with nothing
  // left over from an earlier run.
  for (std::size_t i = 0; i < input.size(); i += step) {
    buffer.Put(input.substr(i, step));
    // One piece of input can complete several lines, so the buffer is drained before the next
    // piece goes in. An unfinished rest stays inside and is not returned.
    while (const auto piece = buffer.TakeLine()) {
      lines.push_back(std::string(ByteView(piece->bytes).text()) +
                      (piece->line_complete ? "" : "+"));
    }
  }
  return lines;
}

TEST(LineBuffer, FindsTheSameLinesHoweverTheBytesArrive) {
  LineBuffer exact;
  exact.SetEol("\r\n");
  exact.SetMaxLineLength(6);
  LineBuffer split;
  split.SetSplitCrLf(true);
  // Step 1 separates each "\r" from its "\n", and step 100 delivers the whole input at once.
  for (const std::size_t step : {1, 2, 100}) {
    // A lone "\n" ends nothing here. The 8 digits exceed the limit of 6 and come as "123456+" and
    // "78"; "rest" has no end and is missing.
    EXPECT_THAT(Lines(exact, "a\nb\r\n12345678\r\nrest", step),
                ElementsAre("a\nb", "123456+", "78"));
    // "\r\n" and "\n\r" each count as one end, but in "\n\n" the second ends an empty line. The
    // "\r" after "a\r\n" likewise ends an empty line.
    EXPECT_THAT(Lines(split, "a\r\n\rb\n\rc\rd\n\n", step),
                ElementsAre("a", "", "b", "c", "d", ""));
  }
}

// Items are separated by semicolons, and spaces and case do not matter. The port 22 is found in
// "8022; 22x" too, where no item is exactly "22", but not in "2.2".
TEST(ProxyOverride, NamesTargetsByHostPatternOrPort) {
  const struct {
    const char *list, *host;
    bool bypassed;
  } cases[] = {
      {"x; Gate ;", "GATE", true}, {"*.corp", "a.b.corp", true}, {"*.corp", "corp", false},
      {"*.a", "x.a.a", false},     {"10.*.1", "10.2.3.1", true}, {"**", "any", true},
      {"22", "any", true},         {"22.*", "any", true},        {"", "any", false},
      {"8022; 22x", "any", true},  {"2.2", "any", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProxyOverrideMatches(c.list, c.host, 22), c.bypassed) << c.list << " " << c.host;
  }
}

TEST(ConnectionSettings, ReadBackInTheirOwnForms) {
  const struct {
    const char *set, *query, *answer;
  } cases[] = {
      {"FirewallType=258", "FirewallPort", "1080"},
      {"FirewallType=1", "FirewallPort", "1080"},
      {"FirewallType=7", "FirewallPort", "0"},
      {"FirewallHost=localhost", "FirewallHost", "127.0.0.1"},
      {"MaxLineLength=100000", "MaxLineLength", "65536"},
      {"KeepAliveTime=30000", "TCPKeepAlive", "1"},
      {"QOSTrafficType=voice", "QOSTrafficType", "4"},
      {"UseIPv6=2", "UseIPv6", "True"},
      {"LocalHost=127.0.0.1", "UseIPv6", "False"},
      {"WinsockVersion=9", "WinsockVersion", "2.2"},
      {"SplitCRLF=yes", "SocketHandle", "-1"},
  };
  test::TestClient client;
  for (const auto& c : cases) {
    EXPECT_EQ(client.Apply(c.set), "") << c.set;
    EXPECT_EQ(client.Apply(c.query), c.answer) << c.set;
  }
  EXPECT_EQ(client.Apply("SocketHandle=1"), "error -1");
}

TEST(ConnectionSettings, AnswerTheMachinesNameForALocalHostWithoutAnIpv4Address) {
  std::string name;
  ASSERT_EQ(platform::GetHostName(name), 0);
  const struct {
    std::vector<const char*> settings;
    std::string answer;
  } cases[] = {
      {{}, name},
      {{"LocalHost=127.0.0.1"}, "127.0.0.1"},
      {{"LocalHost=127.0.0.1", "LocalHost="}, name},
      {{"UseIPv6=1", "LocalHost=::1"}, name},
  };
  for (const auto& c : cases) {
    // A new client for each case, so that no address is left from the case before.
    test::TestClient client;
    for (const char* setting : c.settings) EXPECT_EQ(client.Apply(setting), "") << setting;
    EXPECT_EQ(client.Apply("LocalHost"), c.answer) << testing::PrintToString(c.settings);
  }
}

}  // namespace
}  // namespace corvane
