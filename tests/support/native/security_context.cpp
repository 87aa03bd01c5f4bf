/*
 * Plays the system's security package from a script that a test keeps alive on the calling thread.
 * Each call that reaches the script notes what it was asked and returns the script's status, with
 * the answer as token, signature or attribute. Without a script, these calls report the library as
 * missing. Opened credentials and contexts are counted, so a test can see whether all were closed.
 */
#include "platform/security_context.h"

#include <algorithm>

#include "support/native/security_package.h"

namespace corvane {
namespace {

thread_local test::ScriptedSecurityPackage* script = nullptr;

}  // namespace

// A thread has room for one script. The destructor leaves none, rather than an earlier one.
test::ScriptedSecurityPackage::ScriptedSecurityPackage() { script = this; }

test::ScriptedSecurityPackage::~ScriptedSecurityPackage() { script = nullptr; }

namespace platform {
namespace {

constexpr std::uint32_t kNoSuchDomain = 1355;

// Opens a handle at most once: later legs of a handshake find the context already set and do not
// count again. A negative status is a failure and leaves the handle empty.
void Open(SecurityHandle& handle) {
  if (script->status < 0 || handle) return;
  // Any value other than zero would do, since nothing looks behind the handle.
  handle.lower = 1;
  ++script->open_handles;
}

void Close() noexcept {
  // Handles may outlive the script, and then there is no count to lower.
  if (script != nullptr) --script->open_handles;
}

SecurityStatus Answer(std::span<std::uint8_t> buffer, std::size_t& size) {
  // Reports the whole length even if the buffer is shorter. An answer of 10 bytes with room for 4
  // copies 4 and gives a size of 10.
  size = script->answer.size();
  std::copy_n(script->answer.begin(), std::min(size, buffer.size()), buffer.begin());
  return script->status;
}

}  // namespace

void FreeSecurityCredentials(SecurityHandle /*handle*/) noexcept { Close(); }

void DeleteSecurityContextHandle(SecurityHandle /*handle*/) noexcept { Close(); }

SecurityStatus AcquireSecurityCredentials(const char* package, SecurityRole /*role*/,
                                          const std::optional<SecurityIdentity>& identity,
                                          SecurityCredentials& credentials) {
  if (script == nullptr) return kSecurityEntryMissing;
  // Assigning drops the note of an earlier call before the identity is appended.
  script->credentials = package;
  if (identity) {
    for (const char* field : {identity->domain, identity->user, identity->password}) {
      script->credentials.append("|").append(field);
    }
  }
  Open(credentials.in_out());
  return script->status;
}

SecurityStatus StepSecurityContext(const SecurityCredentials& /*credentials*/,
                                   SecurityContext& context, const SecurityLeg& leg,
                                   std::span<std::uint8_t> token, std::size_t& size) {
  if (script == nullptr) return kSecurityEntryMissing;
  script->requests = leg.requests;
  // Cleared first, so that a leg without input differs from one whose input is empty.
  script->input.reset();
  if (leg.input) script->input.emplace(leg.input->begin(), leg.input->end());
  script->channel_bindings.assign(leg.channel_bindings.begin(), leg.channel_bindings.end());
  // Credentials and contexts share one count of open handles.
  Open(context.in_out());
  return Answer(token, size);
}

SecurityStatus SignWithSecurityContext(const SecurityContext& /*context*/,
                                       std::span<const std::uint8_t> data,
                                       std::span<std::uint8_t> signature, std::size_t& size) {
  if (script == nullptr) return kSecurityEntryMissing;
  script->input.emplace(data.begin(), data.end());
  return Answer(signature, size);
}

SecurityStatus QuerySecurityContext(const SecurityContext& /*context*/, ContextAttribute attribute,
                                    std::string& value) {
  if (script == nullptr) return kSecurityEntryMissing;
  script->attribute = attribute;
  value = script->answer;
  return script->status;
}

std::string SecurityStatusText(SecurityStatus /*status*/) { return {}; }

// Finds no domain, with or without a script, and leaves dns_name alone.
std::uint32_t QueryDnsDomainName(const char* /*domain*/, std::string& /*dns_name*/) {
  return kNoSuchDomain;
}

}  // namespace platform
}  // namespace corvane
