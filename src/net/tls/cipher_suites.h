#pragma once

#include <cstdint>

#include "core/str.h"

namespace corvane {

// "TLS_RSA_WITH_AES_128_CBC_SHA (0x002f)", or "Unknown (4865)".
Str TlsCipherSuiteName(std::uint32_t code);

}  // namespace corvane
