#pragma once

#include <cstdint>
#include <string_view>

#include "core/str.h"

namespace corvane {

struct ListedCertificate {
  Str pem;
  Str subject;
  Str issuer;
  Str serial_number;  // In lowercase hexadecimal.
};

// Receives what the store actions of a CertHandler find. Each event does nothing unless it is
// overridden, and may call the handler but not destroy it.
class CertListener {
 public:
  virtual ~CertListener() = default;

  virtual void OnStoreListed(std::string_view /*name*/) {}
  virtual void OnCertListed(const ListedCertificate& /*certificate*/, bool /*has_private_key*/) {}
  virtual void OnChainCertFound(const ListedCertificate& /*certificate*/,
                                std::uint32_t /*error_status*/, std::uint32_t /*info_status*/) {}
};

}  // namespace corvane
