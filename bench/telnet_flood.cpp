// A telnet host on loopback that sends as fast as it can for a few seconds, to a receive
// interrupt handler behind the UART at the fastest divisor, on the real clock: the share of a
// core the program takes while the host sends only protocol (a subnegotiation that never ends,
// a storm of IAC NUL), beside the same host sending plain data.
//
//   bench_telnet_flood [SECONDS]     (default 3)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/com2_receiver.h"
#include "bench/run_support.h"
#include "platform/host/lines/tcp_line.h"
#include "platform/machine/machine.h"

namespace {

using pc::host::UniqueFd;

using bench::Seconds;

struct Sink {
  pc::Machine* machine;
  std::size_t got = 0;
  static void Handler(void* self) {
    auto* s = static_cast<Sink*>(self);
    (void)s->machine->bus.In8(bench::kCom2);
    ++s->got;
    s->machine->bus.Out8(0x20, 0x20);
  }
};

// Percent of a core the machine's thread takes while a host sends `opening` and then `piece`
// again and again for `seconds`.
double CoreShare(const std::string& opening, const std::string& piece, double seconds, std::size_t& received) {
  UniqueFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  if (bind(listener.get(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listener.get(), 1) != 0 ||
      getsockname(listener.get(), reinterpret_cast<sockaddr*>(&a), &len) != 0)
    std::exit(1);
  pc::Machine m(std::make_unique<pc::RealClock>());
  std::string error;
  auto line = pc::host::TelnetLine::Open("127.0.0.1:" + std::to_string(ntohs(a.sin_port)), m.clock(), error);
  if (!line) std::exit(1);
  UniqueFd host(accept(listener.get(), nullptr, nullptr));
  m.SetComLine(1, std::move(line));
  Sink sink{&m};
  bench::InstallCom2Receiver(m, sink, 1);
  std::atomic<bool> stop{false};
  std::thread sender([&] {
    std::string all = opening;
    while (!stop) {
      all += piece;
      for (std::size_t at = 0; at < all.size() && !stop;) {
        ssize_t n = send(host.get(), all.data() + at, all.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
          at += static_cast<std::size_t>(n);
          continue;
        }
        if (n < 0 && errno != EAGAIN) return;
        pollfd p{host.get(), POLLOUT, 0};
        poll(&p, 1, 50);
      }
      all.clear();
    }
  });
  const double cpu = Seconds(CLOCK_THREAD_CPUTIME_ID), wall = Seconds(CLOCK_MONOTONIC);
  m.WaitMs(static_cast<pc::Ms>(seconds * 1000));
  const double share = 100.0 * (Seconds(CLOCK_THREAD_CPUTIME_ID) - cpu) / (Seconds(CLOCK_MONOTONIC) - wall);
  stop = true;
  sender.join();
  received = sink.got;
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  const std::string piece(65536, 'A');
  std::string storm;
  for (int i = 0; i < 32768; ++i) storm += std::string("\xff\x00", 2);
  std::size_t got = 0;
  const double sub = CoreShare("\xff\xfa\x18", piece, seconds, got);
  std::printf("subnegotiation: %.2f %% of a core, %zu bytes delivered\n", sub, got);
  const double iac = CoreShare("", storm, seconds, got);
  std::printf("IAC NUL storm: %.2f %% of a core, %zu bytes delivered\n", iac, got);
  const double plain = CoreShare("", piece, seconds, got);
  std::printf("plain data: %.2f %% of a core, %zu bytes delivered\n", plain, got);
  std::printf("protocol only: %.2f\n", sub > iac ? sub : iac);
  return 0;
}
