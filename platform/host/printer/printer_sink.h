#pragma once
// The folder printer/ holds the printer behind LPT1 on this host: a file, a command or the spooler,
// a job per print (this file).
//
// What stands behind LPT1 on this host, as PC_PRINTER says:
//
//   PATH       a file or a device: each job is appended to it
//   |COMMAND   each job is piped into COMMAND, run by `sh -c` (its output goes to standard error)
//   unset      the system print spooler: `|lp` where lp is installed, else `|lpr`; with neither
//              there is no printer, and every job is kept as below
//
// A job starts with the first byte and ends when no byte has come for two seconds of the
// program's clock, and at program end; so each print of a program is a job of its own. A file or
// device is opened and written without waiting: a FIFO that nobody reads, or a device that takes
// nothing, is tried again on the program's clock and fails the job after two seconds without
// progress.
//
// Nothing is lost silently: every job is also written to a copy in the temporary directory
// ($TMPDIR or /tmp), removed once the printer has taken the job whole. A job it could not take
// (no printer, a file that cannot be opened or written, a command that cannot be started, ends
// with an error, or ends before reading the whole job) keeps its copy: the bell sounds and a
// message names the reason and the copy; the program goes on.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/printer_port.h"
#include "platform/host/lines/fd_line.h"
#include "platform/machine/event_source.h"

namespace pc {
class Machine;
}  // namespace pc

namespace pc::host {

struct PrinterSetting {
  enum class Kind { File, Command, None };
  Kind kind = Kind::None;
  std::string target;  // the path or the command; for None why there is no printer
};

// The setting for a PC_PRINTER value; installed(name) tells whether a command is on the PATH.
PrinterSetting ParsePrinterSetting(const std::string& value, const std::function<bool(const char*)>& installed);
bool CommandInstalled(const char* name);

class HostPrinter final : public PrinterSink, public EventSource {
public:
  static constexpr Ms kJobIdleMs = 2000;
  // How long the program's end waits for the commands of its jobs.
  static constexpr int kFinishWaitMs = 10000;
  using Notice = std::function<void(const std::string&)>;

  // notice tells the user about a job that was kept (the caller also sounds the bell).
  HostPrinter(PrinterSetting setting, Machine& machine, Notice notice);
  // The setting found when the first job starts (the spooler's search of the PATH is then not
  // made at every program start).
  HostPrinter(std::function<PrinterSetting()> findSetting, Machine& machine, Notice notice);
  ~HostPrinter() override;

  void Print(const std::uint8_t* bytes, std::size_t n) override;
  void Gather(Machine& machine) override;
  std::optional<Ms> NextDue(Ms now) const override;
  // Program end: ends the running job and waits for the commands of all jobs.
  void Finish();

  int jobsStarted() const { return jobsStarted_; }
  // A job is open or a command of an ended job still runs.
  bool Busy() const { return job_ || !ended_.empty(); }

private:
  struct Job {
    host::UniqueFd out;       // into the file or the command
    host::UniqueFd pipeRead;  // a command's input, held to see what it left unread
    pid_t pid = -1;
    host::UniqueFd copy;
    std::string copyPath;
    std::string pending;  // bytes the command's input could not take yet
    std::string failure;  // the first reason the job is not taken whole
    Ms lastByte = 0;
    Ms progress = 0;      // a file's last progress: its job fails after kJobIdleMs without
  };
  void StartJob();
  void TryOpen(Job& job);
  void Feed(Job& job, const char* bytes, std::size_t n);
  bool Deliver(Job& job, bool wait);
  // An ended job done (the file's bytes in, the command ended); false while it goes on.
  bool Settle(Job& job, bool wait);
  void EndJob();
  // A command's job once it has ended; false while it runs.
  bool Reap(Job& job, bool wait);
  void Conclude(Job& job);

  PrinterSetting setting_;
  std::function<PrinterSetting()> findSetting_;
  Machine& machine_;
  Notice notice_;
  std::unique_ptr<Job> job_;          // the job bytes go to now
  std::vector<std::unique_ptr<Job>> ended_;  // commands whose input has ended, still running
  int jobsStarted_ = 0;
};

}  // namespace pc::host
