/*
 * Counts the processors in the affinity set on the first call and keeps that number, using 1 if
 * the query fails.
 */
#include "platform/dos/host_processors.h"

#include <sched.h>

namespace pc {

unsigned UsableProcessors() {
  static const unsigned count = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return static_cast<unsigned>(n > 0 ? n : 1);
  }();
  return count;
}

}  // namespace pc
