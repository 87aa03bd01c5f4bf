#include "keys/certificate_text.h"

#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "core/str_cat.h"
#include "keys/formats/der_reader.h"

namespace corvane {
namespace {

enum class GeneralNameKind : std::uint8_t {
  kOther = 0,
  kMailAddress = 1,
  kHostName = 2,
  kUri = 6,
  kIpAddress = 7,
};

constexpr std::string_view kOidUserPrincipalName = "1.3.6.1.4.1.311.20.2.3";
constexpr std::size_t kIpv4Size = 4;

// The members of an OtherName are its OID and, inside [0], its value.
Str UserPrincipalName(ByteView other_name) {
  Str oid;
  ByteView wrapper;
  ByteView value;
  const bool found = DerGetElementOidText(other_name, 0, oid) == kOk &&
                     oid == kOidUserPrincipalName && DerGetElement(other_name, 1, wrapper) == kOk &&
                     DerReadContent(wrapper, value) == kOk;
  return found ? Str(value.text()) : Str();
}

// Takes the first name off `names`. The text is empty for a kind of name that has none here.
int ReadGeneralName(ByteView& names, Str& text) {
  const ByteView element = names;
  DerElement name;
  RETURN_IF_ERROR(DerReadElement(names, name));
  text.Clear();
  switch (static_cast<GeneralNameKind>(DerTagNumber(name.tag))) {
    case GeneralNameKind::kOther:
      text = UserPrincipalName(name.content);
      break;
    case GeneralNameKind::kMailAddress:
    case GeneralNameKind::kHostName:
    case GeneralNameKind::kUri:
      text.AssignBytes(name.content);
      break;
    case GeneralNameKind::kIpAddress:
      if (name.content.size() == kIpv4Size) return DerGetElementIpv4Text(element, 0, text);
      break;
  }
  return kOk;
}

}  // namespace

int DecodeCertificate(ByteView data, PemLabel label, platform::Certificate& out, ErrorText& error) {
  out = {};
  if (data.empty()) return kOk;

  Str der;
  const int code = PemReadBlock(kPemCertificate, data, {}, label, der);
  if (code == kWrongKeyFileKind) return error.Fail(code, kPemFailureText);
  RETURN_IF_ERROR(code);

  out = platform::Certificate::Decode(der.bytes());
  return out ? kOk : FailToDecodeCertificate(error);
}

int FailToDecodeCertificate(ErrorText& error) {
  return error.Fail(kDecodingFailed, "The certificate could not be decoded", LastErrorParen());
}

Str CertificateToPem(const platform::Certificate& certificate) {
  return PemEncodeBlock(kPemCertificate, certificate.Encoded());
}

Str GeneralNamesText(ByteView der) {
  Str joined;
  ByteView names;
  IgnoreError(DerReadContent(der, names));
  for (Str text; ReadGeneralName(names, text) == kOk;) {
    if (!text.empty()) StrAppend(joined, joined.empty() ? "" : ", ", text);
  }
  return joined;
}

}  // namespace corvane
