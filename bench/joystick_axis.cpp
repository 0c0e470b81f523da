// The CPU one joystick axis reading costs: the viewer's counting loop on the game port, a stick
// at the far end of its travel (the longest count) and a stick that is not there (the time-out),
// beside the same number of reads of an empty port through the bus. On the real clock.
//
//   bench_joystick_axis [READINGS]     (default 2000)
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/machine/machine.h"
#include "viewer/input/joystick.h"

namespace {

double Cpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// CPU microseconds of one reading of the axis, and the reads it made.
double PerReading(pc::Machine& m, int axis, int readings, std::uint16_t& count) {
  double start = Cpu();
  for (int i = 0; i < readings; ++i) count = sivo::ReadAxis(m, axis);
  return (Cpu() - start) * 1e6 / readings;
}

double EmptyPortReads(pc::Machine& m, long reads) {
  double start = Cpu();
  unsigned sum = 0;
  for (long i = 0; i < reads; ++i) sum += m.bus.In8(0x300);
  if (sum == 1) std::puts("");
  return (Cpu() - start) * 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  int readings = argc > 1 ? std::atoi(argv[1]) : 2000;
  pc::Machine m(std::make_unique<pc::RealClock>());
  m.gamePort.SetStick(0, {true, 32767, 32767, false, false});
  std::uint16_t full = 0, missing = 0;
  double fullUs = PerReading(m, 1, readings, full);
  double missingUs = PerReading(m, 3, readings / 10 + 1, missing);
  double peerFull = EmptyPortReads(m, full + 1);
  double peerMissing = EmptyPortReads(m, 2L * missing);
  std::printf("axis at the far end: %u reads, %.1f us CPU a reading (empty port, as many reads: %.1f us; %.2fx)\n",
              full, fullUs, peerFull, fullUs / peerFull);
  std::printf("stick not there:     %u reads, %.1f us CPU a reading (empty port, as many reads: %.1f us; %.2fx)\n",
              missing, missingUs, peerMissing, missingUs / peerMissing);
  return fullUs <= 1000 ? 0 : 1;
}
