// The built velmora receiving text at 9600 baud as a user runs it: SETUP with BUFFER, LOGALL NEW,
// a WAITFOR of the text's last word, from an exec: far end, standard output redirected to a file.
// Beside it, in the same run and at the same time, cat taking the same bytes through a pty at
// the same pace (a feeder writes what the wire would have carried, once a frame), a program that
// does the least the task asks (wakes once a frame and writes the bytes due to two files, as
// standard output and the session log), and cat taking them through a pty all at once. CPU time (user + system, from the kernel's account of each
// process and what it waited for) per MiB received, and the ratio to the paced peer.
//
//   bench_received_program [BIN_DIR] [KIB]      (defaults: build/bin, 64; 64 KiB take 68 s)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kBytesPerSecond = 960;  // 9600 baud, ten bits a byte
constexpr long kFrameNs = 16'000'000;

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double CpuSeconds(const rusage& r) {
  auto s = [](timeval t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return s(r.ru_utime) + s(r.ru_stime);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Lines of 76 letters and digits (no capitals, so the closing word comes only at the end).
std::string Text(std::size_t size) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  std::uint32_t x = 2463534242u;
  while (text.size() < size) {
    for (int i = 0; i < 76; ++i) {
      x ^= x << 13, x ^= x >> 17, x ^= x << 5;
      text.push_back(kAlphabet[x % (sizeof kAlphabet - 1)]);
    }
    text.push_back('\n');
  }
  return text + "ENDE\n";
}

struct Child {
  pid_t pid = -1;
  rusage usage{};
  double started = 0, ended = 0;
  bool done = false;
  int status = 0;

  bool Reap(bool block) {
    if (done || pid < 0) return done;
    pid_t got = wait4(pid, &status, block ? 0 : WNOHANG, &usage);
    if (got == pid) {
      done = true;
      ended = Now();
    }
    return done;
  }
};

// Runs argv with the given descriptors as standard input and output (and error, unless -1), in a
// session of its own (no controlling terminal, so velmora draws no screen).
Child Spawn(std::vector<std::string> args, int in, int out, const std::vector<std::string>& env,
            int err = -1) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (err >= 0) posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (char** e = environ; *e; ++e) envCopy.emplace_back(*e);
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  Child c;
  c.started = Now();
  if (posix_spawnp(&c.pid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) c.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return c;
}

// A pty in raw mode with cat reading its slave into `outPath`; returns the master.
int CatThroughPty(const std::string& outPath, Child& cat) {
  // cat must not hold the master itself, or closing it would never end cat's input.
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios t{};
  tcgetattr(slave, &t);
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
  int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);  // cat tells the hang-up at the end
  cat = Spawn({"cat"}, slave, out, {}, quiet);
  close(slave);
  close(out);
  close(quiet);
  return master;
}

off_t FileSize(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Writes all of bytes to the master, then waits until cat has written them out and closes it.
void FinishPeer(int master, const std::string& outPath, std::size_t size) {
  double giveUp = Now() + 30;
  while (static_cast<std::size_t>(FileSize(outPath)) < size && Now() < giveUp) usleep(2000);
  close(master);
}

// The least a program can do to show received bytes within their frame: sleep until the next
// frame, then write the bytes that became due to two files. Runs in a child of its own.
Child FrameFloor(const std::string& text) {
  Child c;
  c.started = Now();
  c.pid = fork();
  if (c.pid != 0) return c;
  int a = open("floor.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int b = open("floor.log", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  int never[2];
  if (a < 0 || b < 0 || pipe(never) != 0) _exit(1);
  pollfd wait{never[0], POLLIN, 0};
  const double start = Now();
  std::size_t shown = 0;
  while (shown < text.size()) {
    poll(&wait, 1, static_cast<int>(kFrameNs / 1'000'000));
    auto due = std::min(text.size(), static_cast<std::size_t>((Now() - start) * kBytesPerSecond));
    if (due > shown && write(a, text.data() + shown, due - shown) > 0 &&
        write(b, text.data() + shown, due - shown) > 0)
      shown = due;
  }
  _exit(0);
}

void Report(const char* what, const Child& c, std::size_t bytes) {
  double cpu = CpuSeconds(c.usage);
  std::printf("%-58s %7.3f s CPU  %7.3f s per MiB  %6.1f s wall\n", what, cpu,
              cpu * 1048576.0 / static_cast<double>(bytes), c.ended - c.started);
}

}  // namespace

int main(int argc, char** argv) {
  std::string bin = argc > 1 ? argv[1] : "build/bin";
  if (char* real = realpath(bin.c_str(), nullptr)) {
    bin = real;
    free(real);
  }
  std::size_t kib = argc > 2 ? static_cast<std::size_t>(std::atoi(argv[2])) : 64;
  char dirTemplate[] = "/tmp/received_program.XXXXXX";
  if (!mkdtemp(dirTemplate)) return 1;
  const std::string dir = dirTemplate;
  if (chdir(dir.c_str()) != 0) return 1;

  const std::string text = Text(kib * 1024);
  WriteFile("data.txt", text);
  WriteFile("RECV.VLM",
            "SETUP COM1 9600 8 N 1 10 BUFFER\r\nLOGALL NEW\r\nWAITFOR \"ENDE\" \"Kein Ende\"\r\n"
            "LOGALL CLOSE\r\n");

  // The program, and the paced peer beside it.
  int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int out = open("velmora.out", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Child velmora = Spawn({bin + "/velmora", "RECV"}, devNull, out,
                        {"PC_DISPLAY=none", "PC_COM1=exec:cat " + dir + "/data.txt"});
  close(out);
  if (velmora.pid < 0) return 1;
  Child floor = FrameFloor(text);
  if (floor.pid < 0) return 1;
  Child paced;
  int master = CatThroughPty("paced.out", paced);
  if (master < 0 || paced.pid < 0) return 1;
  std::size_t fed = 0;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  const double start = Now();
  while (fed < text.size()) {
    next.tv_nsec += kFrameNs;
    if (next.tv_nsec >= 1'000'000'000) next.tv_nsec -= 1'000'000'000, ++next.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    auto due = static_cast<std::size_t>((Now() - start) * kBytesPerSecond);
    if (due > text.size()) due = text.size();
    if (due > fed && write(master, text.data() + fed, due - fed) > 0) fed = due;
    velmora.Reap(false);
  }
  FinishPeer(master, "paced.out", text.size());
  paced.Reap(true);
  velmora.Reap(true);
  floor.Reap(true);

  // The same bytes through a pty all at once.
  Child bulk;
  master = CatThroughPty("bulk.out", bulk);
  if (master < 0 || bulk.pid < 0) return 1;
  for (std::size_t done = 0; done < text.size();) {
    ssize_t n = write(master, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  FinishPeer(master, "bulk.out", text.size());
  bulk.Reap(true);

  const std::string expected = text.substr(0, text.size() - 1);  // the script ends at ENDE
  bool ok = WIFEXITED(velmora.status) && WEXITSTATUS(velmora.status) == 0 &&
            ReadFile("velmora.out") == expected && ReadFile("VELMORA.LOG") == expected &&
            ReadFile("paced.out") == text && ReadFile("bulk.out") == text &&
            ReadFile("floor.out") == text;
  std::printf("%zu KiB at 9600 baud\n", kib);
  Report("velmora, exec: far end, LOGALL, standard output to a file", velmora, text.size());
  Report("cat through a pty, same bytes at the same pace", paced, text.size());
  Report("the least: a wake a frame, the bytes due to two files", floor, text.size());
  Report("cat through a pty, same bytes at once", bulk, text.size());
  double peer = CpuSeconds(paced.usage);
  std::printf("velmora / paced cat: %.2f\n", peer > 0 ? CpuSeconds(velmora.usage) / peer : 0.0);
  double least = CpuSeconds(floor.usage);
  std::printf("velmora / the least: %.2f\n", least > 0 ? CpuSeconds(velmora.usage) / least : 0.0);
  if (!ok) std::printf("FAILED: the received text did not arrive whole\n");
  if (std::system(("rm -rf '" + dir + "'").c_str()) != 0) return 1;
  return ok ? 0 : 1;
}
