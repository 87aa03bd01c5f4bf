// Keys and certificates as the key values of XML Signature.

#pragma once

#include <string_view>

#include "core/error_text.h"
#include "core/str.h"
#include "crypto/key_parts.h"

namespace corvane {

// These append one element, with the numbers in the widths that the key's size calls for. A number
// that is empty is left out, and one that is wider keeps all its digits.
void WriteRsaKeyValueXml(const RsaKeyParts& key, KeyScope scope, Str& out);
void WriteDsaKeyValueXml(const DsaKeyParts& key, KeyScope scope, Str& out);

// The content of the first element of that name, with any namespace prefix, as it stands in `xml`;
// empty when there is none.
std::string_view XmlElementText(std::string_view tag, std::string_view xml);

// What an XML key was rewritten to.
struct KeyText {
  enum class Kind {
    kPem,           // A certificate, or a private key without a password.
    kSshPublicKey,  // In "SSH2 PUBLIC KEY" armour.
  };

  Kind kind = Kind::kPem;
  Str text;
};

// Rewrites the first of X509Data, RSAKeyValue and DSAKeyValue that has content, so that the
// importers of the other formats can read it. Without any, kDecodingFailed and a text.
[[nodiscard]] int XmlKeyToText(std::string_view xml, KeyText& out, ErrorText& error);

}  // namespace corvane
