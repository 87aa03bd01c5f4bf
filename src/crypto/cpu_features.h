// Which optional instructions the processor-specific code may use.

#pragma once

namespace corvane {

struct CpuFeatures {
  bool aes_ni = false;
  bool pclmul = false;
  bool ssse3 = false;
  bool sse41 = false;
  bool sha_ni = false;
  bool bmi2 = false;
  bool adx = false;
};

// The processor is asked once, so a call costs next to nothing. Ask when an object is set up or a
// bulk call begins, and keep the answer in no static variable: tests change it.
const CpuFeatures& UsableCpuFeatures();

enum class CpuPath { kFastest, kPortable };

// With kPortable no feature is reported, on any thread. It is for tests and benchmarks.
void SelectCpuPath(CpuPath path);

}  // namespace corvane
