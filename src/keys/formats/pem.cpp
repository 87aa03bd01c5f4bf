#include "keys/formats/pem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/base64.h"
#include "core/errors.h"
#include "core/hex.h"
#include "core/str_cat.h"
#include "core/text.h"
#include "keys/formats/pbe.h"

namespace corvane {
namespace {

constexpr std::size_t kNotFound = std::string_view::npos;
constexpr std::string_view kDashes = "---";
constexpr std::size_t kDekSaltBytes = 8;

// Takes a line off the text and leaves the line break, which is LF, CR LF or CR.
std::string_view TakeLineText(std::string_view& text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  text.remove_prefix(line.size());
  return line;
}

std::string_view TakeLine(std::string_view& text) {
  const std::string_view line = TakeLineText(text);
  if (text.starts_with('\r')) text.remove_prefix(1);
  if (text.starts_with('\n')) text.remove_prefix(1);
  return line;
}

bool HasLabel(std::string_view text, std::string_view label) {
  return text.find(label) != kNotFound;
}

// What follows the first line with the label, which the text has to have.
std::string_view AfterBeginLine(std::string_view text, std::string_view label) {
  text.remove_prefix(text.find(label));
  TakeLineText(text);
  return text;
}

// Only a backslash that ends its line continues the value (RFC 4716 section 3.3). Any other is
// text, as in the comment "DOMAIN\user".
Str TakeHeaderValue(std::string_view& text) {
  Str value;
  while (true) {
    const std::string_view line = StrTrim(TakeLine(text));
    value.Append(line);
    if (!line.ends_with('\\')) return value;
    value.Resize(value.size() - 1);
  }
}

// Takes all header lines off a block's body, and returns the value of "DEK-Info".
Str TakeHeaders(std::string_view& body) {
  Str dek_info;
  for (std::size_t colon = body.find(':'); colon != kNotFound; colon = body.find(':')) {
    const std::string_view name = StrTrim(body.substr(0, colon));
    body.remove_prefix(colon + 1);
    const Str value = TakeHeaderValue(body);
    if (name == "DEK-Info") dek_info = value;
  }
  return dek_info;
}

// The header's value is "cipher,IV", and the IV's first bytes are the salt as well.
int DecryptByDekInfo(std::string_view dek_info, std::string_view password, Str& body) {
  const std::size_t comma = dek_info.find(',');
  const std::string_view cipher_name = dek_info.substr(0, comma);
  if (comma == kNotFound || !IsKeyBodyCipher(cipher_name)) return kOk;

  const Str iv = FromHex(dek_info.substr(comma + 1));
  PbeContext context;
  context.password = password;
  context.salt = iv.view().substr(0, kDekSaltBytes);
  return DecryptKeyBody(cipher_name, context, iv, body);
}

}  // namespace

bool IsBinaryKeyData(ByteView data) {
  return std::ranges::any_of(data, [](std::uint8_t byte) { return byte > 0x7F; });
}

bool PemHasLabel(std::string_view label, ByteView data) {
  return !IsBinaryKeyData(data) && HasLabel(data.text(), label);
}

Str PemEncodeBlock(std::string_view label, ByteView bytes) {
  return StrCat("-----BEGIN ", label, "-----\r\n", Base64Encode(bytes, Base64Lines::kWrapped),
                "\r\n-----END ", label, "-----\r\n");
}

Str PemDecodeBlock(std::string_view label, ByteView data) {
  if (IsBinaryKeyData(data)) return Str(data.text());
  if (!HasLabel(data.text(), label)) return Base64Decode(data.text());
  const std::string_view rest = AfterBeginLine(data.text(), label);
  return Base64Decode(rest.substr(0, rest.find(kDashes)));
}

int PemExtractBody(std::string_view label, ByteView data, std::string_view& body) {
  if (!PemHasLabel(label, data)) return kWrongKeyFileKind;
  const std::string_view rest = AfterBeginLine(data.text(), label);
  const std::size_t end = rest.find(kDashes);
  if (end == kNotFound || !HasLabel(rest.substr(end), label)) return kWrongKeyFileKind;
  body = rest.substr(0, end);
  return kOk;
}

int PemReadBlock(std::string_view label, ByteView data, std::string_view password,
                 PemLabel presence, Str& out) {
  if (IsBinaryKeyData(data)) {
    out.AssignBytes(data);
    return kOk;
  }

  std::string_view body = data.text();
  if (presence == PemLabel::kRequired || HasLabel(body, label)) {
    RETURN_IF_ERROR(PemExtractBody(label, data, body));
  }
  const Str dek_info = TakeHeaders(body);
  out = Base64Decode(body);
  return DecryptByDekInfo(dek_info, password, out);
}

}  // namespace corvane
