#pragma once

#include <memory>

#include "core/str.h"
#include "net/socket_settings.h"
#include "net/tls/credentials.h"
#include "net/tls/tls_link.h"
#include "platform/certificate.h"
#include "platform/security_context.h"

namespace corvane {

// What the pieces of one session share. What it refers to belongs to the level, and is read anew at
// each use.
struct TlsSessionContext {
  TlsLink* link;
  const TlsSettings& settings;
  const Str& server_name;
  // The one certificate that is accepted without any check, or none.
  const platform::Certificate& trusted_certificate;
  std::shared_ptr<const TlsCredentials> credentials;
  platform::SecurityContext security_context;
};

}  // namespace corvane
