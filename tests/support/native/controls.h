// What a native test can do to the stand-in for Windows.

#pragma once

#include <cstdint>
#include <optional>

#include "platform/crypto_provider.h"

namespace corvane::test {

// Moves both clocks on, for the rest of the process.
void AdvanceClock(std::int64_t millis);

// Makes the nth read, write or truncation of a local file on the calling thread fail; the first is
// 1, and 0 is none. Returns whether the failure that was asked for before has happened.
bool FailFileAccess(int nth);

// Stands in for the system's ANSI code page, on the calling thread, until the scope ends.
class [[nodiscard]] ScopedSystemCodePage {
 public:
  explicit ScopedSystemCodePage(std::uint32_t code_page);
  ScopedSystemCodePage(const ScopedSystemCodePage&) = delete;
  ScopedSystemCodePage& operator=(const ScopedSystemCodePage&) = delete;
  ~ScopedSystemCodePage();

 private:
  std::uint32_t previous_;
};

// Makes CryptoAPI fail to open providers of this type on the calling thread, until the scope ends,
// as a system without them would.
class [[nodiscard]] ScopedMissingProvider {
 public:
  explicit ScopedMissingProvider(platform::ProviderType type);
  ScopedMissingProvider(const ScopedMissingProvider&) = delete;
  ScopedMissingProvider& operator=(const ScopedMissingProvider&) = delete;
  ~ScopedMissingProvider();

 private:
  std::optional<platform::ProviderType> previous_;
};

}  // namespace corvane::test
