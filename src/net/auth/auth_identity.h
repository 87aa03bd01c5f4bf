#pragma once

#include <cstddef>
#include <string_view>

#include "core/str.h"

namespace corvane {

// Who authenticates, in the system's code page.
struct AuthIdentity {
  AuthIdentity() = default;

  // An account like "DOMAIN\user" is split at its first backslash; any other is all user.
  AuthIdentity(std::string_view account, std::string_view secret)
      : user(account), password(secret) {
    const std::size_t backslash = account.find('\\');
    if (backslash == std::string_view::npos) return;
    domain = account.substr(0, backslash);
    user = account.substr(backslash + 1);
  }

  SmallStr user;
  SmallStr domain;
  SmallStr password;
};

}  // namespace corvane
