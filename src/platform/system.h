#pragma once

#include <compare>
#include <cstdint>

namespace corvane::platform {

// Why the calling thread's last failed system call failed.
std::uint32_t LastSystemError() noexcept;
void SetLastSystemError(std::uint32_t error) noexcept;

struct OsVersion {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;

  auto operator<=>(const OsVersion&) const = default;
};

inline constexpr OsVersion kWindowsVista{6, 0};
inline constexpr OsVersion kWindows7{6, 1};

// The true version, whatever the host's manifest declares; 0.0 when it cannot be read.
OsVersion GetOsVersion();

inline bool OsVersion63OrLater() { return GetOsVersion() >= OsVersion{6, 3}; }

}  // namespace corvane::platform
