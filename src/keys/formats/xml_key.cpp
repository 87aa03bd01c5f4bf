#include "keys/formats/xml_key.h"

#include <algorithm>
#include <cstddef>

#include "core/base64.h"
#include "core/errors.h"
#include "core/str_cat.h"
#include "core/text.h"
#include "crypto/dsa_parameters.h"
#include "keys/formats/pem.h"
#include "keys/formats/ssh2_key_file.h"
#include "keys/formats/ssh_public_key.h"

namespace corvane {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
constexpr std::size_t kCertificateLineLength = 60;

void AppendNumber(Str& out, std::string_view tag, ByteView number) {
  if (!number.empty()) StrAppend(out, '<', tag, '>', Base64Encode(number), "</", tag, '>');
}

Str XmlPadNumber(ByteView number, std::size_t width) {
  return number.empty() ? Str() : BigEndianToWidth(number, width);
}

// Where the first start tag with that name has it, after any prefix.
std::size_t FindStartTag(std::string_view tag, std::string_view xml) {
  for (std::size_t at = xml.find(tag, 1); at != kNotFound; at = xml.find(tag, at + 1)) {
    const bool begins_name = xml[at - 1] == '<' || xml[at - 1] == ':';
    const bool ends_name = xml.substr(at + tag.size(), 1).find_first_of("> \t\r\n") != kNotFound;
    if (begins_name && ends_name) return at;
  }
  return kNotFound;
}

Str ReadNumber(std::string_view tag, std::string_view xml) {
  return Str(WithoutLeadingZeros(Base64Decode(XmlElementText(tag, xml))).text());
}

Str Ssh2Armour(std::string_view label, ByteView bytes) {
  return StrCat("---- BEGIN ", label, " ----\r\n", Base64Encode(bytes, Base64Lines::kWrapped),
                "\r\n---- END ", label, " ----");
}

KeyText PrivateKeyText(KeyAlgorithm algorithm, ByteView body) {
  return {KeyText::Kind::kPem, Ssh2Armour(kPemSsh2PrivateKey, Ssh2KeyRecord(algorithm, body))};
}

KeyText PublicKeyText(ByteView blob) {
  return {KeyText::Kind::kSshPublicKey, Ssh2Armour(kPemSsh2PublicKey, blob)};
}

KeyText RewriteCertificate(std::string_view xml) {
  const std::string_view base64 = StrTrim(XmlElementText("X509Certificate", xml));
  Str text = "-----BEGIN CERTIFICATE-----\r\n";
  for (std::size_t at = 0; at < base64.size(); at += kCertificateLineLength) {
    StrAppend(text, at > 0 ? "\r\n" : "", base64.substr(at, kCertificateLineLength));
  }
  text.Append("\r\n-----END CERTIFICATE-----");
  return {KeyText::Kind::kPem, text};
}

KeyText RewriteRsaKey(std::string_view xml) {
  RsaKeyParts key;
  key.exponent = ReadNumber("Exponent", xml);
  key.modulus = ReadNumber("Modulus", xml);
  key.d = ReadNumber("D", xml);
  key.p = ReadNumber("P", xml);
  key.q = ReadNumber("Q", xml);
  key.inverse_q = ReadNumber("InverseQ", xml);

  const bool has_primes = !key.p.empty() && !key.q.empty() && !key.inverse_q.empty();
  if (has_primes || !key.d.empty()) return PrivateKeyText(KeyAlgorithm::kRsa, Ssh2KeyBody(key));
  WireBuffer blob;
  WriteSshRsaBlob(key, blob);
  return PublicKeyText(blob);
}

KeyText RewriteDsaKey(std::string_view xml) {
  DsaKeyParts key;
  key.p = ReadNumber("P", xml);
  key.q = ReadNumber("Q", xml);
  key.g = ReadNumber("G", xml);
  key.y = ReadNumber("Y", xml);
  key.x = ReadNumber("X", xml);

  if (!key.x.empty()) return PrivateKeyText(KeyAlgorithm::kDsa, Ssh2KeyBody(key));
  WireBuffer blob;
  WriteSshDssBlob(key, blob);
  return PublicKeyText(blob);
}

struct XmlKeyKind {
  std::string_view tag;
  KeyText (*rewrite)(std::string_view content);
};

constexpr XmlKeyKind kXmlKeyKinds[] = {
    {"X509Data", RewriteCertificate},
    {"RSAKeyValue", RewriteRsaKey},
    {"DSAKeyValue", RewriteDsaKey},
};

}  // namespace

void WriteRsaKeyValueXml(const RsaKeyParts& key, KeyScope scope, Str& out) {
  const std::size_t width = WithoutLeadingZeros(key.modulus).size();
  const std::size_t half = (width + 1) / 2;
  out.Append("<RSAKeyValue>");
  AppendNumber(out, "Modulus", XmlPadNumber(key.modulus, width));
  AppendNumber(out, "Exponent", key.exponent);
  if (scope == KeyScope::kPrivate) {
    AppendNumber(out, "P", XmlPadNumber(key.p, half));
    AppendNumber(out, "Q", XmlPadNumber(key.q, half));
    AppendNumber(out, "DP", XmlPadNumber(key.dp, half));
    AppendNumber(out, "DQ", XmlPadNumber(key.dq, half));
    AppendNumber(out, "InverseQ", XmlPadNumber(key.inverse_q, half));
    AppendNumber(out, "D", XmlPadNumber(key.d, width));
  }
  out.Append("</RSAKeyValue>");
}

void WriteDsaKeyValueXml(const DsaKeyParts& key, KeyScope scope, Str& out) {
  const std::size_t width = WithoutLeadingZeros(key.p).size();
  const std::size_t usual_q_width = DsaSubgroupBits(static_cast<int>(8 * width)) / 8;
  const std::size_t q_width = std::max(usual_q_width, WithoutLeadingZeros(key.q).size());
  out.Append("<DSAKeyValue>");
  AppendNumber(out, "P", XmlPadNumber(key.p, width));
  AppendNumber(out, "Q", XmlPadNumber(key.q, q_width));
  AppendNumber(out, "G", XmlPadNumber(key.g, width));
  AppendNumber(out, "Y", XmlPadNumber(key.y, width));
  AppendNumber(out, "J", key.j);
  if (scope == KeyScope::kPrivate) AppendNumber(out, "X", XmlPadNumber(key.x, q_width));
  out.Append("</DSAKeyValue>");
}

std::string_view XmlElementText(std::string_view tag, std::string_view xml) {
  const std::size_t at = FindStartTag(tag, xml);
  if (at == kNotFound) return {};
  const std::size_t open = xml.rfind('<', at);
  const std::size_t close = xml.find('>', at);
  if (open == kNotFound || close == kNotFound) return {};

  const std::string_view qualified_name = xml.substr(open + 1, at + tag.size() - open - 1);
  const std::string_view rest = xml.substr(close + 1);
  const std::size_t end = rest.find(StrCat("</", qualified_name));
  return end != kNotFound ? rest.substr(0, end) : std::string_view();
}

int XmlKeyToText(std::string_view xml, KeyText& out, ErrorText& error) {
  for (const XmlKeyKind& kind : kXmlKeyKinds) {
    const std::string_view content = XmlElementText(kind.tag, xml);
    if (content.empty()) continue;
    out = kind.rewrite(content);
    return kOk;
  }
  return error.Fail(kDecodingFailed, "Could not read XML certificate.");
}

}  // namespace corvane
