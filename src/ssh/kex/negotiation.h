// SSH_MSG_KEXINIT and the choice of algorithms (RFC 4253 section 7.1).

#pragma once

#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "ssh/algorithms.h"
#include "ssh/packet/packet_protection.h"
#include "ssh/status_queue.h"
#include "ssh/transport_settings.h"

namespace corvane {

struct NegotiatedAlgorithms {
  const SshKexAlgorithm* kex = nullptr;
  Str host_key;
  // The keys themselves come at the end of the exchange.
  PacketKeys outgoing;
  PacketKeys incoming;
  // The server has sent its next message ahead, for algorithms that were not chosen.
  bool wrong_guess = false;
};

[[nodiscard]] int WriteKexInit(const SessionSettings& settings, WireBuffer& message,
                               ErrorText& error);

// The first of the client's names that the server has too, or the empty text. Case counts.
std::string_view NegotiateAlgorithm(std::string_view client_list, std::string_view server_list);

// Chooses from the two messages, and reports each choice. The client's has to be from
// WriteKexInit, so that it names only known algorithms.
[[nodiscard]] int Negotiate(ByteView client_kex_init, ByteView server_kex_init,
                            NegotiatedAlgorithms& chosen, StatusQueue& status, ErrorText& error);

}  // namespace corvane
