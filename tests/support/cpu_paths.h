#pragma once

#include <gtest/gtest.h>

#include "core/scope_guard.h"
#include "crypto/cpu_features.h"

namespace corvane::test {

// Runs the checks with the processor's special instructions, and then without. They have to make
// their own objects, since one may keep the path that it began with.
template <typename Checks>
void OnBothCpuPaths(const Checks& checks) {
  const ScopeExit restore([] { SelectCpuPath(CpuPath::kFastest); });
  for (const CpuPath path : {CpuPath::kFastest, CpuPath::kPortable}) {
    SCOPED_TRACE(path == CpuPath::kFastest ? "fastest path" : "portable path");
    SelectCpuPath(path);
    checks();
  }
}

}  // namespace corvane::test
