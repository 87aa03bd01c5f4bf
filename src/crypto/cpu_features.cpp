/*
 * Reports the processor's optional instructions through one switchable answer. Detect reads two
 * CPUID leaves a single time, and UsableCpuFeatures returns either that result or an empty set,
 * depending on what SelectCpuPath stored last.
 */
#include "crypto/cpu_features.h"

#include <cpuid.h>

#include <atomic>

namespace corvane {
namespace {

constexpr unsigned kBasicFeaturesLeaf = 1;
constexpr unsigned kExtendedFeaturesLeaf = 7;

std::atomic<CpuPath> selected_path{CpuPath::kFastest};

struct CpuidLeaf {
  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
};

// All zeros when the processor has no such leaf.
CpuidLeaf ReadLeaf(unsigned number) {
  CpuidLeaf leaf;
  // A leaf that is not supported leaves the outputs unwritten, so the zeros set above are the
  // answer.
  __get_cpuid_count(number, 0, &leaf.eax, &leaf.ebx, &leaf.ecx, &leaf.edx);
  return leaf;
}

CpuFeatures Detect() {
  const auto basic = [ecx = ReadLeaf(kBasicFeaturesLeaf).ecx](unsigned bit) {
    return (ecx & bit) != 0;
  };
  const auto extended = [ebx = ReadLeaf(kExtendedFeaturesLeaf).ebx](unsigned bit) {
    return (ebx & bit) != 0;
  };
  return {.aes_ni = basic(bit_AES),
          .pclmul = basic(bit_PCLMUL),
          .ssse3 = basic(bit_SSSE3),
          .sse41 = basic(bit_SSE4_1),
          .sha_ni = extended(bit_SHA),
          .bmi2 = extended(bit_BMI2),
          .adx = extended(bit_ADX)};
}

}  // namespace

const CpuFeatures& UsableCpuFeatures() {
  static const CpuFeatures kDetected = Detect();
  static constexpr CpuFeatures kNone;
  // Relaxed order is enough, since no other data is published through the flag.
  return selected_path.load(std::memory_order_relaxed) == CpuPath::kPortable ? kNone : kDetected;
}

void SelectCpuPath(CpuPath path) { selected_path.store(path, std::memory_order_relaxed); }

}  // namespace corvane
