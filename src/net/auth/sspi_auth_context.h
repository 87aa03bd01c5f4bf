#pragma once

#include <cstddef>
#include <string_view>

#include "core/bytes.h"
#include "core/error_text.h"
#include "core/str.h"
#include "core/wire_buffer.h"
#include "net/auth/auth_identity.h"
#include "platform/security_context.h"

namespace corvane {

// Whether tokens are tied to the TLS connection that carries them (RFC 5929), and to which.
struct ExtendedProtection {
  bool enabled = false;
  const platform::SecurityContext* tls_context = nullptr;
};

// One security context of a package of the system: its credentials, its exchange of tokens, and
// what it can do once that is complete.
//
// A failure leaves its words in error_text(). Without the system's library, everything fails with
// kSecurityLibraryMissing.
class SspiAuthContext {
 public:
  explicit SspiAuthContext(platform::SecurityRole role = platform::SecurityRole::kClient)
      : role_(role) {}

  // "NTLM" until it is set. It takes effect when credentials are next acquired.
  void SetPackage(std::string_view name) { package_ = name; }

  // Starts afresh as this user, who may be given as "DOMAIN\user".
  [[nodiscard]] int SetCredentials(std::string_view package, std::string_view user,
                                   std::string_view password);
  // While no user or password is set, those of the user who is logged on.
  [[nodiscard]] int AcquireCredentials();

  // A client's first leg, and any further one. The token is empty when there is none to send.
  [[nodiscard]] int InitializeContext(Str& token, std::string_view target);
  [[nodiscard]] int ContinueContext(Str& token, std::string_view target, ByteView input,
                                    const ExtendedProtection& protection = {});
  // The first of these without input and else the second, with an account of it in log().
  [[nodiscard]] int GetToken(Str& token, std::string_view target, ByteView input,
                             const ExtendedProtection& protection = {});

  // Appends the data's message integrity code to the packet, as an SSH string.
  [[nodiscard]] int MakeSignature(ByteView data, WireBuffer& packet);
  // Whom the context has authenticated. On failure the name is empty.
  [[nodiscard]] int QueryUserName(Str& name);

  const Str& error_text() const { return error_.text(); }
  const Str& log() const { return log_; }

 protected:
  platform::SecurityRole role() const { return role_; }
  bool has_context() const { return static_cast<bool>(context_); }

  // Runs one leg with `room` bytes for its token, and tells whether the exchange goes on.
  [[nodiscard]] int ConsumeToken(Str& token, const platform::SecurityLeg& leg, std::size_t room,
                                 bool& more);

 private:
  platform::SecurityStatus Step(Str& token, const platform::SecurityLeg& leg, std::size_t room,
                                std::size_t& size);
  [[nodiscard]] int CutToken(Str& token, std::size_t size);
  [[nodiscard]] int Check(platform::SecurityStatus status, int code, std::string_view what);

  platform::SecurityRole role_;
  SmallStr package_ = "NTLM";
  AuthIdentity identity_;
  platform::SecurityCredentials credentials_;
  platform::SecurityContext context_;
  ErrorText error_;
  Str log_;
};

// The DNS name of a Windows domain, which for the empty name is the machine's own. It asks a domain
// controller, and so may block.
[[nodiscard]] int DsQueryDomainName(std::string_view name, Str& dns_name, ErrorText& error);

}  // namespace corvane
