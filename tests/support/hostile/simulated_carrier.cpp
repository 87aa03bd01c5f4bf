#include <algorithm>
#include <utility>

#include "support/hostile/hostile_site.h"
#include "support/native/random.h"
#include "support/native/simulated_network.h"

namespace corvane::test {
namespace {

class SimulatedCarrier final : public Carrier {
 public:
  explicit SimulatedCarrier(Accept accept) : network_(std::move(accept)) {}

  int port() const override { return 22; }

 private:
  // Read as a number, such as a private exponent, the bytes are a small one.
  bool Draw(std::span<std::uint8_t> bytes) {
    std::ranges::fill(bytes, 0);
    if (!bytes.empty()) bytes.back() = ++draws_ | 0x80;
    return true;
  }

  SimulatedNetwork network_;
  std::uint8_t draws_ = 0;
  ScopedRandomSource random_{[this](std::span<std::uint8_t> bytes) { return Draw(bytes); }};
};

}  // namespace

std::unique_ptr<Carrier> Carrier::Start(Accept accept) {
  return std::make_unique<SimulatedCarrier>(std::move(accept));
}

}  // namespace corvane::test

// Enough to hold back all that several connections free. With the default, most of the time goes
// into touching fresh pages.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
