// Bytes received through the UART model: a megabyte from a scripted line at 115200 baud on the
// virtual clock, taken by a receive interrupt handler, as Velmora's buffered driver takes them.
// Beside it, the same bytes read from the line directly (the host stage alone). CPU time of the
// process. Then the pacing on the real clock: 2000 bytes from a socket peer at 9600 baud, with
// the wall time they take (the wire needs 2.08 s) and the CPU time spent meanwhile.
//
//   bench_uart_receive [SIZE_MB]     (default 1)
#include <sys/socket.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/com2_receiver.h"
#include "bench/run_support.h"
#include "platform/bios/serial_services.h"
#include "platform/devices/uart8250.h"
#include "platform/testing/scripted_line.h"
#include "platform/host/lines/tcp_line.h"
#include "platform/machine/machine.h"

namespace {

using bench::Seconds;
double Cpu() { return Seconds(CLOCK_PROCESS_CPUTIME_ID); }
double Wall() { return Seconds(CLOCK_MONOTONIC); }

struct Sink {
  pc::Machine* machine;
  std::size_t count = 0;
  unsigned sum = 0;
  static void Handler(void* self) {
    auto* s = static_cast<Sink*>(self);
    s->sum += s->machine->bus.In8(0x2F8);
    ++s->count;
    s->machine->bus.Out8(0x20, 0x20);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 1;
  std::string bytes(megabytes << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 9));

  double direct = 0;
  {
    auto m = pc::MakeTestMachine();
    pc::ScriptedLine& line = pc::AttachScriptedLine(*m, 1);
    line.Deliver(bytes);
    pc::ScriptedLine copy(m->clock());
    copy.Deliver(bytes);
    std::uint8_t buf[4096];
    double start = Cpu();
    std::size_t got = 0;
    while (std::size_t n = copy.Read(buf, sizeof buf)) got += n;
    direct = Cpu() - start;
    if (got != bytes.size()) return 1;
  }

  double modelled = 0;
  double lineSeconds = 0;
  {
    auto m = pc::MakeTestMachine();
    pc::ScriptedLine& line = pc::AttachScriptedLine(*m, 1);
    line.Deliver(bytes);
    Sink sink{m.get()};
    bench::InstallCom2Receiver(*m, sink, 1);
    double start = Cpu();
    m->WaitUntil(pc::kForever / 2, [&] { return sink.count == bytes.size(); });
    modelled = Cpu() - start;
    lineSeconds = static_cast<double>(m->Now()) / 1000.0;
    if (sink.count != bytes.size()) return 1;
  }

  double wall = 0, cpu = 0;
  {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return 1;
    pc::host::UniqueFd peer(pair[1]);
    pc::Machine m(std::make_unique<pc::RealClock>());
    m.SetComLine(1, std::make_unique<pc::host::TcpLine>(pc::host::UniqueFd(pair[0]), m.clock()));
    Sink sink{&m};
    bench::InstallCom2Receiver(m, sink, 12);
    std::string burst(2000, 'x');
    if (write(peer.get(), burst.data(), burst.size()) != static_cast<ssize_t>(burst.size())) return 1;
    double wallStart = Wall(), cpuStart = Cpu();
    m.WaitUntil(m.Now() + 10000, [&] { return sink.count == burst.size(); });
    wall = Wall() - wallStart;
    cpu = Cpu() - cpuStart;
  }

  double mb = static_cast<double>(bytes.size()) / (1 << 20);
  std::printf("UART model, %.0f MB at 115200 baud (virtual clock): %.3f s CPU, %.0f ns a byte; "
              "line time %.1f s (wire: %.1f s)\n",
              mb, modelled, modelled * 1e9 / static_cast<double>(bytes.size()), lineSeconds,
              static_cast<double>(bytes.size()) / 11520.0);
  std::printf("host line read directly: %.3f s CPU, %.1f ns a byte\n", direct,
              direct * 1e9 / static_cast<double>(bytes.size()));
  std::printf("real clock, 2000 bytes at 9600 baud from a socket: %.2f s wall (wire: 2.08 s), "
              "%.0f ms CPU\n", wall, cpu * 1000.0);
  return 0;
}
