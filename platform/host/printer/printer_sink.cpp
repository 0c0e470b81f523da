#include "platform/host/printer/printer_sink.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/dos/host_file.h"
#include "platform/host/lines/shell_command.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

constexpr Ms kPollMs = 50;  // how often a running command is looked at

std::string TempDir() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

std::string ExitReason(int status) {
  if (WIFEXITED(status)) return "der Befehl endete mit Code " + std::to_string(WEXITSTATUS(status));
  return "der Befehl wurde mit Signal " + std::to_string(WTERMSIG(status)) + " beendet";
}

}  // namespace

bool CommandInstalled(const char* name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t from = 0; from <= dirs.size();) {
    std::size_t colon = dirs.find(':', from);
    if (colon == std::string::npos) colon = dirs.size();
    std::string dir = dirs.substr(from, colon - from);
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    from = colon + 1;
  }
  return false;
}

PrinterSetting ParsePrinterSetting(const std::string& value, const std::function<bool(const char*)>& installed) {
  using Kind = PrinterSetting::Kind;
  if (!value.empty() && value[0] == '|') {
    if (value.size() == 1) return {Kind::None, "PC_PRINTER=| nennt keinen Befehl"};
    return {Kind::Command, value.substr(1)};
  }
  if (!value.empty()) return {Kind::File, value};
  for (const char* spooler : {"lp", "lpr"})
    if (installed(spooler)) return {Kind::Command, spooler};
  return {Kind::None, "kein Druckdienst (lp, lpr) installiert und PC_PRINTER nicht gesetzt"};
}

HostPrinter::HostPrinter(PrinterSetting setting, Machine& machine, Notice notice)
    : setting_(std::move(setting)), machine_(machine), notice_(std::move(notice)) {}

HostPrinter::HostPrinter(std::function<PrinterSetting()> findSetting, Machine& machine, Notice notice)
    : findSetting_(std::move(findSetting)), machine_(machine), notice_(std::move(notice)) {}

HostPrinter::~HostPrinter() { Finish(); }

void HostPrinter::StartJob() {
  if (findSetting_) setting_ = std::exchange(findSetting_, nullptr)();
  job_ = std::make_unique<Job>();
  Job& job = *job_;
  ++jobsStarted_;
  std::string path = TempDir() + "/lpt1-auftrag-XXXXXX";
  int copy = mkostemp(path.data(), O_CLOEXEC);
  if (copy >= 0) {
    job.copy.Reset(copy);
    job.copyPath = path;
  }
  switch (setting_.kind) {
    case PrinterSetting::Kind::None: job.failure = setting_.target; break;
    case PrinterSetting::Kind::File:
      job.progress = machine_.Now();
      TryOpen(job);
      break;
    case PrinterSetting::Kind::Command: {
      int pipeFds[2];
      if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        job.failure = host::GermanReason(errno);
        break;
      }
      job.pipeRead.Reset(pipeFds[0]);
      job.out.Reset(pipeFds[1]);
      int err = 0;
      // Its output goes to standard error, so a spooler's "request id" line stays off the screen.
      job.pid = host::StartShellCommand(setting_.target, pipeFds[0], STDERR_FILENO, err);
      if (job.pid < 0) job.failure = "Befehl nicht zu starten: " + host::GermanReason(err);
      host::SetNonBlocking(job.out.get());
      break;
    }
  }
}

// A file or device opens without waiting: a FIFO without a reader (ENXIO) or a device that is
// busy is tried again at the next look, until the job's time has passed without progress.
void HostPrinter::TryOpen(Job& job) {
  int fd = ::open(setting_.target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd >= 0) {
    job.out.Reset(fd);
    job.progress = machine_.Now();
    return;
  }
  const int err = errno;
  const bool later = err == ENXIO || err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == EBUSY;
  if (!later || machine_.Now() >= job.progress + kJobIdleMs)
    job.failure = setting_.target + " nicht zu oeffnen: " + (err == ENXIO ? std::string("niemand liest") : host::GermanReason(err));
}

// Into the file or the command's input as far as it takes bytes now; the rest waits for the next
// look. A file that takes nothing for the job's time fails the job.
void HostPrinter::Feed(Job& job, const char* bytes, std::size_t n) {
  if (!job.failure.empty()) return;
  job.pending.append(bytes, n);
  const bool file = setting_.kind == PrinterSetting::Kind::File;
  if (file && !job.out) TryOpen(job);
  if (!job.out) return;
  while (!job.pending.empty()) {
    ssize_t w = ::write(job.out.get(), job.pending.data(), job.pending.size());
    if (w > 0) {
      job.pending.erase(0, static_cast<std::size_t>(w));
      job.progress = machine_.Now();
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      if (w < 0 && errno != EAGAIN) job.failure = (file ? setting_.target + ": " : std::string()) + host::GermanReason(errno);
      else if (file && machine_.Now() >= job.progress + kJobIdleMs) job.failure = setting_.target + ": nimmt nichts an";
      return;
    }
  }
}

// A file's job once all its bytes are in (or it failed); with wait, waits for that on the
// program's clock, each wait no longer than the job's time without progress.
bool HostPrinter::Deliver(Job& job, bool wait) {
  for (;;) {
    Feed(job, "", 0);
    if (!job.failure.empty() || (job.out && job.pending.empty())) break;
    if (!wait) return false;
    machine_.clock().Block({}, machine_.NowNs() + NsFromMs(kPollMs));
  }
  job.out.Reset();
  Conclude(job);
  return true;
}

void HostPrinter::Print(const std::uint8_t* bytes, std::size_t n) {
  if (!job_) StartJob();
  Job& job = *job_;
  job.lastByte = machine_.Now();
  const auto* text = reinterpret_cast<const char*>(bytes);
  if (job.copy && hostfile::WriteAll(job.copy.get(), text, n) != n) job.copy.Reset();  // no copy then
  Feed(job, text, n);
}

void HostPrinter::EndJob() {
  std::unique_ptr<Job> job = std::move(job_);
  const bool file = setting_.kind == PrinterSetting::Kind::File;
  if (file ? Deliver(*job, false) : setting_.kind != PrinterSetting::Kind::Command || job->pid < 0) {
    if (!file) {
      job->out.Reset();
      Conclude(*job);
    }
    return;
  }
  ended_.push_back(std::move(job));  // its input ends once the pending bytes are in
}

bool HostPrinter::Settle(Job& job, bool wait) {
  return setting_.kind == PrinterSetting::Kind::File ? Deliver(job, wait) : Reap(job, wait);
}

// A command's input is closed once all its bytes are in; the job is done when the command ended.
bool HostPrinter::Reap(Job& job, bool wait) {
  if (job.out && !job.pending.empty()) Feed(job, "", 0);
  if (job.out && (job.pending.empty() || !job.failure.empty())) job.out.Reset();
  int status = 0;
  pid_t got = waitpid(job.pid, &status, WNOHANG);
  if (got == 0 && wait) {
    host::WaitForEnd(job.pid, kFinishWaitMs);
    got = waitpid(job.pid, &status, WNOHANG);
  }
  if (got == 0) {
    if (!wait) return false;
    if (job.failure.empty()) job.failure = "der Befehl lief beim Programmende noch";
  } else if (got == job.pid) {
    int unread = 0;
    if (status != 0) job.failure = ExitReason(status);
    else if (!job.pending.empty() || (ioctl(job.pipeRead.get(), FIONREAD, &unread) == 0 && unread > 0))
      job.failure = "der Befehl hat den Auftrag nicht ganz gelesen";
  }
  job.out.Reset();
  job.pipeRead.Reset();
  Conclude(job);
  return true;
}

void HostPrinter::Conclude(Job& job) {
  job.copy.Reset();
  if (job.failure.empty()) {
    if (!job.copyPath.empty()) ::unlink(job.copyPath.c_str());
    return;
  }
  std::string where = job.copyPath.empty() ? "eine Kopie war nicht anzulegen" : "der Auftrag steht in " + job.copyPath;
  machine_.speaker.Bell();
  if (notice_) notice_("Drucker: " + job.failure + "; " + where);
}

void HostPrinter::Gather(Machine& machine) {
  if (job_ && !job_->pending.empty()) Feed(*job_, "", 0);
  if (job_ && machine.Now() >= job_->lastByte + kJobIdleMs) EndJob();
  for (std::size_t i = 0; i < ended_.size();) {
    if (Settle(*ended_[i], false)) ended_.erase(ended_.begin() + static_cast<std::ptrdiff_t>(i));
    else ++i;
  }
}

std::optional<Ms> HostPrinter::NextDue(Ms now) const {
  std::optional<Ms> due;
  if (!ended_.empty()) due = now + kPollMs;
  if (job_ && !job_->pending.empty()) due = now + kPollMs;
  if (job_) due = due ? std::min(*due, job_->lastByte + kJobIdleMs) : job_->lastByte + kJobIdleMs;
  return due;
}

void HostPrinter::Finish() {
  if (job_) EndJob();
  for (auto& job : ended_) Settle(*job, true);
  ended_.clear();
}

}  // namespace pc::host
