// Lets a native test play a security package. Without one, the library counts as missing.

#pragma once

#include <optional>
#include <string>

#include "platform/security_context.h"

namespace corvane::test {

// Answers every call of the thread while it exists, and notes what it was last asked.
struct ScriptedSecurityPackage {
  ScriptedSecurityPackage();
  ScriptedSecurityPackage(const ScriptedSecurityPackage&) = delete;
  ScriptedSecurityPackage& operator=(const ScriptedSecurityPackage&) = delete;
  ~ScriptedSecurityPackage();

  platform::SecurityStatus status = platform::kSecurityOk;
  std::string answer;  // The token, signature or attribute.

  std::string credentials;  // As "package", or "package|domain|user|password".
  std::uint32_t requests = 0;
  std::optional<std::string> input;  // The token or the data to sign.
  std::string channel_bindings;
  platform::ContextAttribute attribute{};
  int open_handles = 0;
};

}  // namespace corvane::test
