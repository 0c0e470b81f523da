#include "viewer/cpu_features.h"

#include <sys/platform/x86.h>

namespace sivo {

// Asked of what the C library found of the processor at start: the compiler's own feature check
// would ask the processor again, at every program start, with a dozen slow CPUID instructions.
bool HaveAvx2() {
  static const bool have = CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(BMI1);
  return have;
}

}  // namespace sivo
