/*
 * Tests for AVX2, POPCNT and BMI together on the first call and caches the answer.
 */
#include "viewer/cpu_features.h"

namespace sivo {

bool HaveAvx2() {
  static const bool have = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
  }();
  return have;
}

}  // namespace sivo
