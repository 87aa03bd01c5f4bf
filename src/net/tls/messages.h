// What can be read of TLS without keys (RFC 5246 sections 6.2 and 7.4). Each function takes any
// bytes that begin where a record does, and reads only inside them.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/bytes.h"
#include "core/str.h"

namespace corvane {

// With its header; the size of all the bytes if they hold no whole record.
std::size_t FirstRecordSize(ByteView records);

// The cipher suites that a ClientHello offers; none if it cannot be read.
std::vector<std::uint32_t> ParseClientHelloSuites(ByteView records);

struct ServerHello {
  std::uint32_t record_version = 0;
  std::optional<std::uint32_t> suite;  // Nothing if the message is cut short.
  Str alpn;                            // The protocols that it names, joined with ",".
};

// Nothing unless the bytes begin as a ServerHello does.
std::optional<ServerHello> ParseServerHello(ByteView records);

// The DER of the first certificate in a Certificate message; empty if there is none.
ByteView FindServerCertificate(ByteView records);

// The package's SEC_APPLICATION_PROTOCOLS record for names between commas (RFC 7301). Names that
// are empty or too long are passed over; without any, the result is empty.
Str BuildAlpnBuffer(std::string_view names);

}  // namespace corvane
