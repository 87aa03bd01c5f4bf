#include "platform/random.h"

#include <windows.h>
// After windows.h, which it needs.
#include <wincrypt.h>

#include <atomic>

namespace corvane::platform {
namespace {

// Opening a context takes milliseconds, so the process keeps one. It is never released: that would
// have to happen under the loader lock, when the provider's library may already have shut down.
std::atomic<HCRYPTPROV> kept_context{0};

// 0 when none can be opened.
HCRYPTPROV SharedContext() {
  HCRYPTPROV kept = kept_context.load();
  if (kept != 0) return kept;

  HCRYPTPROV opened = 0;
  if (!CryptAcquireContextW(&opened, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT)) {
    return 0;
  }
  if (kept_context.compare_exchange_strong(kept, opened)) return opened;
  CryptReleaseContext(opened, 0);  // Another thread was quicker.
  return kept;
}

}  // namespace

bool GenerateRandom(std::span<std::uint8_t> buffer) {
  const HCRYPTPROV context = SharedContext();
  return context != 0 && CryptGenRandom(context, static_cast<DWORD>(buffer.size()), buffer.data());
}

}  // namespace corvane::platform
