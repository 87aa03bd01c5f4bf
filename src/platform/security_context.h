// The system's security packages (SSPI), such as NTLM, Kerberos and Negotiate.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/unique_handle.h"

namespace corvane::platform {

// Negative for a failure.
using SecurityStatus = std::int32_t;

inline constexpr SecurityStatus kSecurityOk = 0;
inline constexpr SecurityStatus kSecurityContinueNeeded = 0x90312;
// What every call gives when the library, or that function of it, is missing.
inline constexpr auto kSecurityEntryMissing = static_cast<SecurityStatus>(0x8007007F);

// What a context can be asked to provide.
inline constexpr std::uint32_t kRequestDelegation = 0x1;
inline constexpr std::uint32_t kRequestMutualAuth = 0x2;
inline constexpr std::uint32_t kRequestConnection = 0x800;
inline constexpr std::uint32_t kRequestIntegrity = 0x10000;

enum class SecurityRole { kClient, kServer };
enum class DataRepresentation : std::uint32_t { kNetwork = 0, kNative = 0x10 };

// The handle of credentials or of a context. All zeros stand for none.
struct SecurityHandle {
  NativeHandle lower = 0;
  NativeHandle upper = 0;

  explicit operator bool() const { return lower != 0 || upper != 0; }
};

// As UniqueHandle, for a handle of two words.
template <void (*Close)(SecurityHandle) noexcept>
class UniqueSecurityHandle {
 public:
  UniqueSecurityHandle() = default;
  UniqueSecurityHandle(UniqueSecurityHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, {})) {}
  UniqueSecurityHandle& operator=(UniqueSecurityHandle other) noexcept {
    std::swap(handle_, other.handle_);
    return *this;
  }
  ~UniqueSecurityHandle() {
    if (handle_) Close(handle_);
  }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  SecurityHandle get() const { return handle_; }
  // For the call that makes the handle, or that may change it.
  SecurityHandle& in_out() { return handle_; }

 private:
  SecurityHandle handle_;
};

void FreeSecurityCredentials(SecurityHandle handle) noexcept;
void DeleteSecurityContextHandle(SecurityHandle handle) noexcept;

using SecurityCredentials = UniqueSecurityHandle<FreeSecurityCredentials>;
using SecurityContext = UniqueSecurityHandle<DeleteSecurityContextHandle>;

// Texts in the system's code page, none of them null.
struct SecurityIdentity {
  const char* user;
  const char* domain;
  const char* password;
};

// Without an identity, those of the user who is logged on. `credentials` must hold none yet.
SecurityStatus AcquireSecurityCredentials(const char* package, SecurityRole role,
                                          const std::optional<SecurityIdentity>& identity,
                                          SecurityCredentials& credentials);

// One leg of an exchange of tokens.
struct SecurityLeg {
  SecurityRole role = SecurityRole::kClient;
  const char* target = "";
  std::uint32_t requests = 0;
  DataRepresentation representation = DataRepresentation::kNative;
  std::optional<std::span<const std::uint8_t>> input;
  std::span<const std::uint8_t> channel_bindings;
};

// Makes the context if there is none, and else carries it on. `size` is the length that the package
// claims for its token, which the caller has to check against the buffer.
SecurityStatus StepSecurityContext(const SecurityCredentials& credentials, SecurityContext& context,
                                   const SecurityLeg& leg, std::span<std::uint8_t> token,
                                   std::size_t& size);

// Writes a message integrity code, with `size` as above.
SecurityStatus SignWithSecurityContext(const SecurityContext& context,
                                       std::span<const std::uint8_t> data,
                                       std::span<std::uint8_t> signature, std::size_t& size);

enum class ContextAttribute {
  kUserName,
  kNativeClientName,  // The Kerberos principal.
  kEndpointBindings,  // Of a TLS context, as SecurityLeg takes them.
};

SecurityStatus QuerySecurityContext(const SecurityContext& context, ContextAttribute attribute,
                                    std::string& value);

// The system's words for a status; empty when it has none.
std::string SecurityStatusText(SecurityStatus status);

// Asks a domain controller for the DNS name of a domain, which for null is the machine's own.
// Returns 0 or the system's error.
std::uint32_t QueryDnsDomainName(const char* domain, std::string& dns_name);

}  // namespace corvane::platform
