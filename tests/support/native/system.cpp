/*
 * Keeps one last error for each thread, as Windows does, and reports a fixed system version, 10.0.
 */
#include "platform/system.h"

namespace corvane::platform {
namespace {

thread_local std::uint32_t last_error = 0;

}  // namespace

std::uint32_t LastSystemError() noexcept { return last_error; }

void SetLastSystemError(std::uint32_t error) noexcept { last_error = error; }

OsVersion GetOsVersion() { return {10, 0}; }

}  // namespace corvane::platform
