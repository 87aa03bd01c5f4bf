#pragma once

#include "core/error_text.h"
#include "keys/formats/public_key_info.h"
#include "platform/certificate.h"

namespace corvane {

// Makes the certificate that lets a bare key live in a store: "CN=pem_cert", issued to itself and
// valid for one day. Its signature only completes the encoding: the key that made it is gone when
// this returns.
[[nodiscard]] int CreateSelfSignedCert(const PublicKeyInfo& key, platform::Certificate& out,
                                       ErrorText& error);

}  // namespace corvane
