/*
 * Tests for AVX2, POPCNT and BMI1 together on the first call and keeps the answer.
 */
#include "viewer/cpu_features.h"

#include "platform/types/processor_features.h"

namespace sivo {

bool HaveAvx2() {
  static const bool have = PC_CPU_HAS(AVX2) && PC_CPU_HAS(POPCNT) && PC_CPU_HAS(BMI1);
  return have;
}

}  // namespace sivo
