#pragma once

#include <string_view>

#include "core/str.h"
#include "keys/cert_handler.h"
#include "ssh/host_key/server_host_key.h"

namespace corvane {

// What the host has said beforehand about the keys that it trusts.
struct HostKeyTrust {
  bool accept_any = false;  // Counts only while `trusted_key` is empty.
  CertHandler trusted_key;
  Str fingerprint;
  Str ca_key;  // As a line of a public-key file, with its comment.

  // Whether any of them accepts the key of the server named `host`.
  bool Accepts(const ServerHostKey& key, std::string_view host);
};

}  // namespace corvane
