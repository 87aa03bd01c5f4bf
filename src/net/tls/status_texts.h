// The lines in which a handshake is described to the host.

#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "core/str.h"
#include "core/str_list.h"
#include "net/tls/messages.h"
#include "platform/tls_channel.h"

namespace corvane {

// For the bits of SSLEnabledProtocols.
Str TlsProtocolsText(std::uint32_t bits);

// For a version as it is on the wire.
Str TlsVersionName(std::uint32_t version);

// The suites that it offers, one to a line; empty if it cannot be read.
Str TlsClientHelloText(ByteView records);

// The version and, if it is known, the suite.
StrList TlsServerHelloText(const ServerHello& hello);

Str DescribeConnection(const platform::TlsConnectionInfo& info);

}  // namespace corvane
