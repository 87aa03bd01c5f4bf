// Certificates to and from text.

#pragma once

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "keys/formats/pem.h"
#include "platform/certificate.h"

namespace corvane {

// Reads DER, a PEM "CERTIFICATE" block or, where the label is optional, bare Base64. `out` is none
// after a failure and for empty data. Fails with kWrongKeyFileKind or kDecodingFailed.
[[nodiscard]] int DecodeCertificate(ByteView data, PemLabel label, platform::Certificate& out,
                                    ErrorText& error);

// Gives kDecodingFailed its text, with the system's last error.
[[nodiscard]] int FailToDecodeCertificate(ErrorText& error);

// The PEM "CERTIFICATE" block.
Str CertificateToPem(const platform::Certificate& certificate);

// The mail addresses, host names, URIs, IPv4 addresses and user principal names of a GeneralNames
// (RFC 5280 section 4.2.1.6), joined with ", ". It ends at the first name that is malformed.
Str GeneralNamesText(ByteView der);

}  // namespace corvane
