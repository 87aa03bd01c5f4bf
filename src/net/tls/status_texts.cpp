#include "net/tls/status_texts.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "core/error_text.h"
#include "core/str_cat.h"
#include "net/tls/algorithm_ids.h"
#include "net/tls/cipher_suites.h"

namespace corvane {
namespace {

struct Protocol {
  std::uint32_t bits;  // One for the client's side and one for the server's.
  std::string_view enabled;
  std::string_view negotiated;
};

constexpr Protocol kProtocols[] = {
    {0xC00, "TLS1.2 ", "Protocol: TLS1.2 "}, {0x300, "TLS1.1 ", "Protocol: TLS1.1 "},
    {0xC0, "TLS1.0 ", "Protocol: TLS1 "},    {0x30, "SSL3.0 ", "Protocol: SSL3 "},
    {0xC, "SSL2.0 ", "Protocol: SSL2 "},     {0xC0000000, "UNI ", ""},
    {0x3, "PCT1 ", "Protocol: PCT1 "},
};

struct Algorithm {
  std::string_view id_name;
  std::string_view text;
  std::uint32_t bits = 0;  // Of a hash.
};

constexpr Algorithm kCiphers[] = {
    {"CALG_DES", "Cipher: DES "},           {"CALG_CYLINK_MEK", "Cipher: DES "},
    {"CALG_RC2", "Cipher: RC2 "},           {"CALG_3DES", "Cipher: Triple DES "},
    {"CALG_SKIPJACK", "Cipher: Skipjack "}, {"CALG_AES_128", "Cipher: AES "},
    {"CALG_AES_192", "Cipher: AES "},       {"CALG_AES_256", "Cipher: AES "},
    {"CALG_AES", "Cipher: AES "},           {"CALG_RC4", "Cipher: RC4 "},
};

constexpr Algorithm kHashes[] = {
    {"CALG_MD5", "Hash: MD5 ", 128},        {"CALG_SHA", "Hash: SHA ", 160},
    {"CALG_SHA_256", "Hash: SHA256 ", 256}, {"CALG_SHA_384", "Hash: SHA384 ", 384},
    {"CALG_SHA_512", "Hash: SHA512 ", 512},
};

constexpr Algorithm kKeyExchanges[] = {
    {"CALG_RSA_SIGN", "Key exchange: RSA "},
    {"CALG_RSA_KEYX", "Key exchange: RSA "},
    {"CALG_DH_EPHEM", "Key exchange: DH Ephemeral "},
    {"CALG_KEA_KEYX", "Key exchange: KEA "},
    {"CALG_ECDH_EPHEM", "Key exchange: ECDH Ephemeral RSA "},
};

// A row without texts if the table has none for it.
Algorithm FindAlgorithm(std::span<const Algorithm> table, std::uint32_t id) {
  const auto row = std::ranges::find_if(
      table, [id](const Algorithm& entry) { return FindAlgorithmId(entry.id_name) == id; });
  return row != table.end() ? *row : Algorithm{};
}

std::string_view NegotiatedProtocolText(std::uint32_t protocol) {
  const auto* row = std::ranges::find_if(
      kProtocols, [protocol](const Protocol& entry) { return (protocol & entry.bits) != 0; });
  return row != std::end(kProtocols) ? row->negotiated : std::string_view();
}

Str TextOrNumber(std::string_view text, std::string_view label, std::uint32_t number) {
  return text.empty() ? StrCat(label, ErrorCodeHex(number), ' ') : Str(text);
}

}  // namespace

Str TlsProtocolsText(std::uint32_t bits) {
  Str text = "Enabling TLS versions: ";
  for (const Protocol& protocol : kProtocols) {
    if ((bits & protocol.bits) != 0) text.Append(protocol.enabled);
  }
  return text;
}

Str TlsVersionName(std::uint32_t version) {
  constexpr std::uint32_t kSsl3 = 0x0300;
  constexpr const char* kNames[] = {"SSL3.0", "TLS1.0", "TLS1.1", "TLS1.2"};
  if (version >= kSsl3 && version - kSsl3 < std::size(kNames)) return kNames[version - kSsl3];
  return StrCat("Unknown (", version, ')');
}

Str TlsClientHelloText(ByteView records) {
  Str text;
  for (const std::uint32_t suite : ParseClientHelloSuites(records)) {
    StrAppend(text, text.empty() ? "Cipher Suites:\r\n    " : ";\r\n    ",
              TlsCipherSuiteName(suite));
  }
  return text;
}

StrList TlsServerHelloText(const ServerHello& hello) {
  StrList lines;
  StrListAdd(lines, StrCat("Selected TLS Version: ", TlsVersionName(hello.record_version)));
  if (hello.suite) {
    StrListAdd(lines, StrCat("Selected Cipher Suite: ", TlsCipherSuiteName(*hello.suite)));
  }
  return lines;
}

Str DescribeConnection(const platform::TlsConnectionInfo& info) {
  const Algorithm cipher = FindAlgorithm(kCiphers, info.cipher);
  const Algorithm hash = FindAlgorithm(kHashes, info.hash);
  const Algorithm exchange = FindAlgorithm(kKeyExchanges, info.key_exchange);

  Str text = "Negotiated SSL parameters: ";
  text.Append(TextOrNumber(NegotiatedProtocolText(info.protocol), "Protocol: ", info.protocol));
  text.Append(TextOrNumber(cipher.text, "Cipher: ", info.cipher));
  StrAppend(text, "Cipher strength: ", info.cipher_strength, ' ');
  text.Append(TextOrNumber(hash.text, "Hash: ", info.hash));
  StrAppend(text, "Hash strength: ", info.hash_strength != 0 ? info.hash_strength : hash.bits, ' ');
  text.Append(TextOrNumber(exchange.text, "Key exchange: ", info.key_exchange));
  StrAppend(text, "Key exchange strength: ", info.key_exchange_strength, ' ');
  return text;
}

}  // namespace corvane
