#pragma once
// DOS's chain of exit handlers. Install returns the handler that was in place; a handler that wants
// the chain to go on re-installs the one it replaced. Ending the program runs the newest first.
#include <functional>

namespace pc {

using ExitHandler = std::function<void()>;

class ExitChain {
public:
  ExitHandler Install(ExitHandler handler) {
    ExitHandler previous = std::move(current_);
    current_ = std::move(handler);
    return previous;
  }
  // Runs handlers until none is left installed. A handler is taken out before it runs, so one
  // that does not re-install its predecessor ends the chain.
  void RunAll() {
    for (int guard = 0; current_ && guard < 1000; ++guard) {
      ExitHandler h = std::move(current_);
      current_ = nullptr;
      h();
    }
  }
  bool Empty() const { return !current_; }

private:
  ExitHandler current_;
};

// Thrown by Machine::Exit once the exit chain has run; the program's main catches it and returns
// the code. Nothing else may catch it.
struct ProgramExit {
  int code;
};

}  // namespace pc
