// Sivo on a one-line text from its start to its end after Esc, as a fresh process, headless
// (PC_DISPLAY=none) and on a terminal (a pty of 80 x 25 that the process has as its controlling
// terminal), beside cat showing the same text the same ways. The programs take turns, round after
// round; medians in milliseconds.
//
//   bench_sivo_start [ROUNDS]      (default 200; sivo is taken from the bench's own directory)
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Program {
  std::string name;
  std::vector<std::string> argv;
  bool terminal;  // PC_DISPLAY=terminal on a pty, else PC_DISPLAY=none
  std::vector<double> ms;
};

// A pty of 80 x 25; the slave's path for the child to open as its terminal.
int OpenPty(std::string& slave) {
  int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return -1;
  slave = ::ptsname(master);
  winsize size{25, 80, 0, 0};
  ::ioctl(master, TIOCSWINSZ, &size);
  return master;
}

// Runs argv and returns its wall time in milliseconds, or -1 when it failed. On a terminal, the
// child starts a session and opens the pty as its standard descriptors; what it writes there is
// read away meanwhile.
double Run(const Program& p) {
  std::vector<char*> args;
  for (const std::string& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::string display = p.terminal ? "PC_DISPLAY=terminal" : "PC_DISPLAY=none";
  std::vector<char*> env{display.data()};
  for (char** e = environ; *e != nullptr; ++e) env.push_back(*e);
  env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  std::string slave;
  int master = -1;
  if (p.terminal) {
    master = OpenPty(slave);
    if (master < 0) return -1;
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  auto start = Clock::now();
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  int status = 0;
  if (failed == 0 && master >= 0) {
    char buffer[4096];
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      pollfd fd{master, POLLIN, 0};
      if (::poll(&fd, 1, 1) > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;
    }
  } else if (failed == 0) {
    ::waitpid(pid, &status, 0);
  }
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (master >= 0) {
    if (::waitpid(pid, &status, 0) > 0) ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    ::close(master);
  }
  return failed == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  fs::path dir = bench::MakeScratchDirectory("bench-sivo-start");
  if (dir.empty()) return 1;
  if (::chdir(dir.c_str()) != 0) return 1;
  std::ofstream("one.txt") << "eine Zeile\n";
  std::ofstream("esc.keys") << "<Esc>";
  ::setenv("PC_KEYS", "esc.keys", 1);
  ::setenv("TERM", "xterm", 1);
  ::unsetenv("PC_DISPLAY");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  std::string sivo = (bin / "sivo").string();
  std::vector<Program> programs = {
      {"sivo headless", {sivo, "one.txt"}, false, {}},
      {"cat headless", {"cat", "one.txt"}, false, {}},
      {"sivo on a terminal", {sivo, "one.txt"}, true, {}},
      {"cat on a terminal", {"cat", "one.txt"}, true, {}},
  };
  int status = 0;
  for (int r = 0; r < rounds + 5 && status == 0; ++r) {  // the first five warm the caches
    for (Program& p : programs) {
      double ms = Run(p);
      if (ms < 0) {
        std::fprintf(stderr, "%s failed\n", p.name.c_str());
        status = 1;
      } else if (r >= 5) {
        p.ms.push_back(ms);
      }
    }
  }
  std::printf("sivo on a one-line text to Esc, median of %d runs\n", rounds);
  for (const Program& p : programs) std::printf("%-20s %7.2f ms\n", (p.name + ":").c_str(), bench::Median(p.ms));
  fs::remove_all(dir);
  return status;
}
