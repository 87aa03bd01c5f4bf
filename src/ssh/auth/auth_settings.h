#pragma once

#include <cstdint>

#include "core/str.h"
#include "core/str_list.h"
#include "corvanessh/sftp.h"

namespace corvane {

// It may hold any number that the host has set; all that are not named here act as kStandard.
enum class UserAuthMode : std::int32_t {
  kStandard = CORVANESSH_AUTH_STANDARD,
  kGssApi = CORVANESSH_AUTH_GSSAPI,
  kCustom = CORVANESSH_AUTH_CUSTOM,
};

// Any other number allows none.
enum class GssApiMechanisms : std::int32_t { kBoth = 0, kKerberosOnly = 1, kNtlmOnly = 2 };

// What ResetSession takes back to these values.
struct Credentials {
  Str user;
  Str password;
  UserAuthMode mode = UserAuthMode::kStandard;
};

// How the user is authenticated. The settings declared here outlast ResetSession.
struct AuthSettings : Credentials {
  StrList mode_list;  // Only stored.
  bool use_none = true;
  bool do_not_repeat_methods = true;
  Str password_prompt;  // A pattern for the prompts that the password answers.

  Str signature_algorithms =
      "ssh-rsa,ssh-dss,ecdsa-sha2-nistp256,ecdsa-sha2-nistp384,ecdsa-sha2-nistp521";
  Str signed_certificate;  // As a line of a public-key file; it is shown in place of the key.
  std::int32_t allow_rejected_signature = 0;

  GssApiMechanisms gssapi_mechanisms = GssApiMechanisms::kBoth;
  Str kerberos_realm;
  Str kerberos_spn;
  bool kerberos_delegation = true;  // Only stored.
};

}  // namespace corvane
