// What a host may do from an event.

#pragma once

#include <span>

#include "e2e/scene.h"

namespace corvane::test {

// On the errand that is running.
enum class Effect {
  kNone,      // The errand ends as it would have.
  kMayEndIt,  // With 0, a loss of the connection or an interruption.
  kEndsIt,    // With an interruption.
};

struct Reaction {
  const char* name;
  Effect effect;
  void (*react)(Scene& scene);
};

std::span<const Reaction> Reactions();

}  // namespace corvane::test
