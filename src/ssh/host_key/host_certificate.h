// OpenSSH's certificates for RSA keys, as its PROTOCOL.certkeys describes them.

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"

namespace corvane {

inline constexpr std::string_view kRsaCertificateAlgorithm = "ssh-rsa-cert-v01@openssh.com";

struct HostCertificate {
  static constexpr std::uint32_t kForHost = 2;

  Str key_blob;  // The certified key, as an ssh-rsa blob.
  Str ca_key_blob;
  std::uint32_t type = 0;
  Str principals;  // SSH strings, one after the other.
  bool has_critical_options = false;

  // Whether its CA vouches for this host. That takes a host certificate without critical options,
  // since none is defined for hosts, whose principals are none or have a pattern that fits.
  bool IsFor(std::string_view host) const;
};

// Gives the certificate only if it is well formed, in force at `now` (in seconds since 1970) and
// signed by the CA that it names; whether that CA is trusted is for the caller to decide.
// Otherwise `why_not` gets a line for the user.
std::optional<HostCertificate> ParseRsaHostCertificate(ByteView blob, std::uint64_t now,
                                                       ErrorText& why_not);

}  // namespace corvane
