// What is read of a handshake, and the texts that are made of it.

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "core/hex.h"
#include "core/str_cat.h"
#include "net/tls/algorithm_ids.h"
#include "net/tls/cipher_suites.h"
#include "net/tls/messages.h"
#include "net/tls/status_texts.h"
#include "support/printers.h"

namespace corvane {
namespace {

using testing::ElementsAre;

// These take and give hexadecimal digits.
Str Vector(std::size_t width, const Str& content) {
  return StrCat(Hex(content.size() / 2, 2 * width), content);
}
Str Record(std::string_view message_type, const Str& body) {
  return StrCat("160303", Vector(2, StrCat(message_type, Vector(3, body))));
}
Str Hello(std::string_view type, const Str& after_session_id) {
  return Record(type, StrCat("0303", std::string(64, 'a'), "02bbbb", after_session_id));
}

Str ClientHelloBytes() { return FromHex(Hello("01", "0004c02f13010100")); }
Str ServerFlightBytes() {
  const Str alpn = StrCat("0010", Vector(2, Vector(2, "0268320178")));
  return FromHex(StrCat(Hello("02", StrCat("002f00", Vector(2, StrCat("ff01000100", alpn)))),
                        "140303000101", Record("0b", Vector(3, "000003444552000001ff"))));
}

TEST(TlsMessages, AreReadIntoTexts) {
  EXPECT_EQ(TlsClientHelloText(ClientHelloBytes()),
            "Cipher Suites:\r\n    TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256 (0xc02f);\r\n"
            "    Unknown (4865)");
  const Str flight = ServerFlightBytes();
  const ServerHello hello = ParseServerHello(flight).value_or(ServerHello{});
  EXPECT_THAT(TlsServerHelloText(hello),
              ElementsAre("Selected TLS Version: TLS1.2",
                          "Selected Cipher Suite: TLS_RSA_WITH_AES_128_CBC_SHA (0x002f)"));
  EXPECT_EQ(hello.alpn, "h2,x");
  EXPECT_EQ(FindServerCertificate(flight).text(), "DER");
  EXPECT_EQ(FindServerCertificate(flight.bytes().first(flight.size() - 1)).text(), "");
}

// Each input is a block of its own, so the sanitizer sees any step outside it.
TEST(TlsMessages, AreReadOnlyInsideTheirBytesWhateverIsCutOrChanged) {
  const auto read = [](const std::vector<std::uint8_t>& bytes) {
    EXPECT_LE(ParseClientHelloSuites(bytes).size(), bytes.size());
    EXPECT_LE(ParseServerHello(bytes).value_or(ServerHello{}).alpn.size(), bytes.size());
    EXPECT_LE(Str(FindServerCertificate(bytes).text()).size(), bytes.size());
    EXPECT_LE(FirstRecordSize(bytes), bytes.size());
  };
  for (const Str& sample : {ClientHelloBytes(), ServerFlightBytes()}) {
    const ByteView whole = sample.bytes();
    for (std::size_t at = 0; at < whole.size(); ++at) {
      read({whole.begin(), whole.subspan(at).begin()});
      for (const int step : {-1, 1, 0x80}) {
        std::vector<std::uint8_t> changed(whole.begin(), whole.end());
        changed[at] += step;
        read(changed);
      }
    }
  }
}

TEST(TlsSettings, BecomeThePackagesRecords) {
  EXPECT_EQ(ToHex(BuildAlpnBuffer(StrCat(" h2 ,,", std::string(256, 'n'), ",x"))),
            "0b0000000200000005000268320178");
  EXPECT_EQ(BuildAlpnBuffer(" , "), "");

  Str list;
  for (int i = 0; i < 40; ++i) list.Append("CALG_RC4;");
  EXPECT_EQ(ParseAlgorithmList(list).size(), kMaxListedAlgorithms);
}

TEST(TlsStatusTexts, NameWhatTheyKnowAndNumberTheRest) {
  EXPECT_EQ(TlsProtocolsText(0x800000A1), "Enabling TLS versions: TLS1.0 SSL3.0 UNI PCT1 ");
  EXPECT_EQ(TlsVersionName(0x0304), "Unknown (772)");
  EXPECT_EQ(TlsCipherSuiteName(0x010080), "SSL2_RC4_128_WITH_MD5 (0x010080)");
  EXPECT_EQ(DescribeConnection({0x80, 0x6610, 256, 0x800D, 0, 0xAE06, 255}),
            "Negotiated SSL parameters: Protocol: TLS1 Cipher: AES Cipher strength: 256 "
            "Hash: SHA384 Hash strength: 384 Key exchange: ECDH Ephemeral RSA "
            "Key exchange strength: 255 ");
  EXPECT_EQ(DescribeConnection({0x2000, 0xA, 1, 0xB, 2, 0xC, 3}),
            "Negotiated SSL parameters: Protocol: 0x2000 Cipher: 0xa Cipher strength: 1 Hash: 0xb "
            "Hash strength: 2 Key exchange: 0xc Key exchange strength: 3 ");
}

}  // namespace
}  // namespace corvane
