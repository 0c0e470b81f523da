#pragma once
// A program that the running one starts for a job of its own (a file transfer protocol), as a
// DOS program hands one to EXEC: named by its argument list and run without a shell, its standard
// input and output connected to the caller, its standard error kept apart for its messages.
// Implemented on the host; no call blocks, and the caller waits on OutputFd() through its clock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pc {

class ChildProgram {
public:
  // Ends the program if it still runs (as Stop does) and reaps it.
  virtual ~ChildProgram() = default;
  // Readable when the program has written output or ended; -1 once its output has ended.
  virtual int OutputFd() const = 0;
  // Up to n bytes of its standard output; 0 when none waits.
  virtual std::size_t ReadOutput(std::uint8_t* buffer, std::size_t n) = 0;
  // Bytes for its standard input; how many it took now (0 while it takes none, or has ended).
  virtual std::size_t WriteInput(const std::uint8_t* bytes, std::size_t n) = 0;
  // What it wrote on its standard error since the last call.
  virtual std::string TakeMessages() = 0;
  // Its exit code once it has ended (128 + N when signal N ended it); none while it runs.
  virtual std::optional<int> Ended() = 0;
  // Ends it: a termination signal, then a kill when it is still there after half a second.
  virtual void Stop() = 0;
};

class ProgramStarter {
public:
  virtual ~ProgramStarter() = default;
  // Starts argv[0], looked for in PATH, with the rest as its arguments; null with a short German
  // reason in error when it cannot be started.
  virtual std::unique_ptr<ChildProgram> Start(const std::vector<std::string>& argv, std::string& error) = 0;
};

}  // namespace pc
