// A script loop of 1,000,000 passes of LET and IF with a GOTO back, at the end of a 2,000-line
// script, so that every jump re-reads some 2,000 lines from the script's buffer; beside the same
// loop in tclsh, in one run.
//
//   bench_script_loop [PATH_TO_script_loop.tcl]     (default: bench/script_loop.tcl)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/machine/machine.h"
#include "velmora/interpreter/program_entry.h"

namespace {

constexpr int kScriptLines = 2000;

// The first line jumps over the filler to :START near the end: 1 jump, 1991 filler lines and 8
// loop lines make 2000. A counts to 1000 in each of B's 1000 rounds, so LET A=A+1 runs 1,000,000
// times before the last IF falls through to the ECHO.
std::string LoopScript() {
  std::string script = "GOTO :START\n";
  const char* loop[] = {":START", "LET A=A+1", "IF A<1000 GOTO :START", "LET A=0", "LET B=B+1",
                        "IF B<1000 GOTO :START", "STRING $S B", "ECHO \"Runden: $S\""};
  int filler = kScriptLines - 1 - static_cast<int>(std::size(loop));
  for (int i = 0; i < filler; ++i) script += "LET Z=Z+" + std::to_string(i) + " ; never runs\n";
  for (const char* line : loop) script += std::string(line) + "\n";
  return script;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Resolved before the working directory changes below; a relative path would then point into the
  // scratch directory.
  std::filesystem::path tcl = std::filesystem::absolute(argc > 1 ? argv[1] : "bench/script_loop.tcl");
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "script-loop-bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  // The temporary stream closes at the end of this statement, so the script is written out before
  // the interpreter starts.
  std::ofstream("LOOP.VLM") << LoopScript();

  pc::Machine machine(std::make_unique<pc::RealClock>());
  machine.standardOutput.SetTarget(pc::StandardOutput::Target::Capture);
  machine.args = pc::ProgramArgs({"LOOP"});
  auto start = std::chrono::steady_clock::now();
  // Stays -1 if ProgramEntry returns without throwing ProgramExit, and the run then counts as
  // failed.
  int code = -1;
  try {
    velmora::ProgramEntry(machine);
  } catch (const pc::ProgramExit& e) {
    code = e.code;
  }
  double velmora = Seconds(start);
  char row[80];
  std::string shown(machine.console.RowText(3, row));
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
  // is erased.
  shown.erase(shown.find_last_not_of(' ') + 1);

  start = std::chrono::steady_clock::now();
  std::string command = "tclsh '" + tcl.string() + "' > /dev/null";
  int tclStatus = std::system(command.c_str());
  double tclsh = Seconds(start);

  std::printf("velmora: %d-line script, 1,000,000 passes of LET/IF/GOTO: %.3f s (exit %d, \"%s\")\n",
              kScriptLines, velmora, code, shown.c_str());
  std::printf("tclsh:   the same loop: %.3f s%s\n", tclsh, tclStatus == 0 ? "" : " (tclsh failed)");
  std::filesystem::current_path("/");
  std::filesystem::remove_all(dir);
  // Only velmora's exit code and its 3 s limit decide the result; a failed tclsh is merely
  // reported.
  return code == 0 && velmora < 3.0 ? 0 : 1;
}
