#pragma once

#include <string_view>

namespace corvane {

// The algorithms of public keys (RFC 3279).
inline constexpr std::string_view kOidRsa = "1.2.840.113549.1.1.1";
inline constexpr std::string_view kOidDsa = "1.2.840.10040.4.1";
inline constexpr std::string_view kOidEcPublicKey = "1.2.840.10045.2.1";

// The name that CryptoAPI's constants give to a dotted OID, such as "RSA_RSA"; the text itself when
// none is known.
std::string_view OidShortName(std::string_view oid);

}  // namespace corvane
