// Bytes from a host through the modem: a megabyte sent by a host on the far end of a socket pair
// (dialled as a number of the phone book, answered by a connector that hands out the pair) to a
// receive interrupt handler behind the UART at the fastest divisor. The program's clock runs
// ahead whenever only the wire's pace is left to wait for, and waits for real when the host has
// not sent yet, so the figure is the CPU time of the modem, the UART and the handler, not of the
// wire. Beside it, the same megabyte read straight from a socket pair (what `cat` does with it).
// Then on the real clock at 9600 baud: 2000 bytes, the wall time they take (the wire needs
// 2.08 s) and the CPU time meanwhile; and the CPU time of a second of waiting in command mode.
//
//   bench_modem_receive [SIZE_MB]     (default 1)
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bench/com2_receiver.h"
#include "bench/run_support.h"
#include "platform/host/modem/internet_exchange.h"
#include "platform/host/modem/modem_line.h"
#include "platform/machine/machine.h"

namespace {

using pc::host::UniqueFd;

using bench::Seconds;
double ThreadCpu() { return Seconds(CLOCK_THREAD_CPUTIME_ID); }
double Wall() { return Seconds(CLOCK_MONOTONIC); }

// Program time that jumps to the deadline unless a descriptor is about to be ready: then it
// waits for it for real, and the time stands still.
class AheadClock final : public pc::Clock {
public:
  pc::Ns NowNs() const override { return now_; }
  pc::Readiness Block(std::span<const int> fds, pc::Ns until) override {
    std::vector<pollfd> p;
    for (int fd : fds)
      if (fd >= 0) p.push_back({fd, POLLIN, 0});
    // A look without waiting (until not after now) finds what is readable now.
    if (!p.empty() && poll(p.data(), p.size(), until <= now_ ? 0 : 1000) > 0) return {};
    if (until > now_) now_ = until;
    return {};
  }
  void BlockWritable(int fd, pc::Ms until) override {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 1000) > 0) return;
    if (pc::NsFromMs(until) > now_) now_ = pc::NsFromMs(until);
  }
  pc::DateTime Wall() const override { return {}; }
  bool IsVirtual() const override { return false; }

private:
  pc::Ns now_{0};
};

// Hands out one end of a socket pair as the connected call.
class PairConnector final : public pc::host::Connector {
public:
  explicit PairConnector(UniqueFd end) : end_(std::move(end)) {}
  std::unique_ptr<pc::host::ConnectAttempt> Start(const pc::host::NetAddress&) override {
    return std::make_unique<Attempt>(std::move(end_));
  }

private:
  struct Attempt final : pc::host::ConnectAttempt {
    explicit Attempt(UniqueFd f) : fd(std::move(f)) {}
    int Fd() const override { return -1; }
    Outcome Check() override { return Outcome::kConnected; }
    UniqueFd TakeSocket() override { return std::move(fd); }
    UniqueFd fd;
  };
  UniqueFd end_;
};

struct Sink {
  pc::Machine* machine;
  std::string got;
  static void Handler(void* self) {
    auto* s = static_cast<Sink*>(self);
    s->got.push_back(static_cast<char>(s->machine->bus.In8(0x2F8)));
    s->machine->bus.Out8(0x20, 0x20);
  }
};

// A machine with the modem on COM2 whose every call reaches the far end of a socket pair; returns
// the host's end.
UniqueFd ModemOnPair(pc::Machine& m) {
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) std::exit(1);
  auto exchange = std::make_unique<pc::host::InternetExchange>(m.clock(), pc::host::MakeSystemResolver(),
                                                                std::make_unique<PairConnector>(UniqueFd(pair[0])));
  std::vector<std::string> faults;
  m.SetComLine(1, std::make_unique<pc::host::ModemLine>(m.clock(), std::move(exchange),
                                                  pc::host::PhoneBook::Parse("1 127.0.0.1:9 raw\n", faults)));
  return UniqueFd(pair[1]);
}

void Type(pc::Machine& m, std::string_view text) {
  for (char c : text) m.bus.Out8(0x2F8, static_cast<std::uint8_t>(c));
}

void SendAll(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 1000);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t megabytes = argc > 1 ? static_cast<std::size_t>(std::atoi(argv[1])) : 1;
  std::string bytes(megabytes << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + (i >> 9));

  // The peer: the megabyte read straight from a socket pair.
  double peer = 0;
  {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 1;
    UniqueFd in(pair[0]), out(pair[1]);
    std::thread producer([&] { SendAll(out.get(), bytes); out.Reset(); });
    double start = ThreadCpu();
    std::size_t got = 0;
    char buf[4096];
    while (ssize_t n = read(in.get(), buf, sizeof buf)) {
      if (n < 0) break;
      got += static_cast<std::size_t>(n);
    }
    peer = ThreadCpu() - start;
    producer.join();
    if (got != bytes.size()) return 1;
  }

  double modem = 0, lineSeconds = 0;
  {
    pc::Machine m(std::make_unique<AheadClock>());
    UniqueFd host = ModemOnPair(m);
    Sink sink{&m, {}};
    sink.got.reserve(bytes.size() + 64);
    bench::InstallCom2Receiver(m, sink, 1);
    const std::string prefix = "ATD1\r\r\nCONNECT 115200\r\n";
    std::thread producer([&] { SendAll(host.get(), bytes); });
    double start = ThreadCpu();
    pc::Ms began = m.Now();
    Type(m, "ATD1\r");
    m.WaitUntil(pc::kForever / 2, [&] { return sink.got.size() >= prefix.size() + bytes.size(); });
    modem = ThreadCpu() - start;
    lineSeconds = static_cast<double>(m.Now() - began) / 1000.0;
    producer.join();
    if (sink.got != prefix + bytes) {
      std::fprintf(stderr, "received %zu bytes, not what was sent\n", sink.got.size());
      return 1;
    }
  }

  double wall = 0, cpu = 0, idle = 0;
  {
    pc::Machine m(std::make_unique<pc::RealClock>());
    UniqueFd host = ModemOnPair(m);
    Sink sink{&m, {}};
    bench::InstallCom2Receiver(m, sink, 12);
    double start = ThreadCpu();
    m.WaitMs(1000);  // command mode, nothing to do
    idle = ThreadCpu() - start;
    Type(m, "ATE0D1\r");
    m.WaitUntil(m.Now() + 5000, [&] { return sink.got.ends_with("CONNECT 9600\r\n"); });
    sink.got.clear();
    std::string burst(2000, 'x');
    SendAll(host.get(), burst);
    double wallStart = Wall(), cpuStart = ThreadCpu();
    m.WaitUntil(m.Now() + 10000, [&] { return sink.got.size() == burst.size(); });
    wall = Wall() - wallStart;
    cpu = ThreadCpu() - cpuStart;
  }

  double mb = static_cast<double>(bytes.size()) / (1 << 20);
  std::printf("modem, %.0f MB from a host at 115200 baud: %.3f s CPU, %.0f ns a byte; line time %.1f s "
              "(wire: %.1f s)\n",
              mb, modem, modem * 1e9 / static_cast<double>(bytes.size()), lineSeconds,
              static_cast<double>(bytes.size()) / 11520.0);
  std::printf("peer, the same read straight from a socket pair: %.3f s CPU (modem / peer: %.0f)\n", peer,
              peer > 0 ? modem / peer : 0.0);
  std::printf("real clock, 2000 bytes at 9600 baud through the modem: %.2f s wall (wire: 2.08 s), %.0f ms CPU "
              "(%.2f %% of a core); a second of waiting in command mode: %.1f ms CPU\n",
              wall, cpu * 1000.0, wall > 0 ? cpu / wall * 100.0 : 0.0, idle * 1000.0);
  return 0;
}
