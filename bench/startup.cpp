// Start-up: the built quernel converting a folder of 10 KB (PC_DISPLAY=none, as a script or a
// cron job runs it), beside `cat` of the same folder and `tclsh` running an empty script, each
// started as a fresh process. The programs take turns, round after round, so a busy machine
// slows all of them alike; the medians are printed.
//
//   bench_startup [ROUNDS]      (default 300; quernel is taken from the bench's own directory)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/run_support.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Letters of a few short lines, up to about 10 KB.
void WriteFolder(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  for (int n = 0; out.tellp() < 10000; ++n) {
    out << "From user" << n << "@host.example Mon Mar 4 12:00:00 1996\n"
        << "From: User " << n << " <user" << n << "@host.example>\nSubject: Brief " << n << "\n\n"
        << "lorem ipsum dolor sit amet, consectetur adipiscing elit\nsed do eiusmod tempor\n\n";
  }
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> ms;
};

// Runs argv with standard output to /dev/null and returns its wall time in milliseconds, or -1
// when it could not be started or failed.
double Run(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  auto start = Clock::now();
  pid_t pid = 0;
  int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (failed != 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
  fs::path bin = fs::canonical("/proc/self/exe").parent_path();
  fs::path dir = bench::MakeScratchDirectory("bench-startup");
  if (dir.empty()) return 1;
  WriteFolder(dir / "folder");
  std::ofstream(dir / "empty.tcl").flush();
  ::setenv("PC_DISPLAY", "none", 1);
  if (::chdir(dir.c_str()) != 0) return 1;

  std::vector<Program> programs = {
      {"quernel", {(bin / "quernel").string(), "folder", "out"}, {}},
      {"cat", {"cat", "folder"}, {}},
      {"tclsh", {"tclsh", "empty.tcl"}, {}},
  };
  int status = 0;
  for (int r = 0; r < rounds + 5 && status == 0; ++r) {  // the first five warm the caches
    for (Program& p : programs) {
      double ms = Run(p.argv);
      if (ms < 0) {
        std::fprintf(stderr, "%s failed\n", p.name.c_str());
        status = 1;
      } else if (r >= 5) {
        p.ms.push_back(ms);
      }
    }
  }
  std::printf("%s, 10 KB folder, median of %d runs\n", "start-up", rounds);
  for (const Program& p : programs) std::printf("%-10s %7.2f ms\n", (p.name + ":").c_str(), bench::Median(p.ms));
  fs::remove_all(dir);
  return status;
}
