#pragma once
// The command-line parameters: the blank-separated words after the program name, from 1.
#include <string>
#include <vector>

namespace pc {

class ProgramArgs {
public:
  ProgramArgs() = default;
  explicit ProgramArgs(std::vector<std::string> params) : params_(std::move(params)) {}
  static ProgramArgs FromMain(int argc, char** argv) {
    return ProgramArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  }
  int Count() const { return static_cast<int>(params_.size()); }
  // Parameter n (1-based); empty when there is none.
  std::string Param(int n) const {
    return n >= 1 && n <= Count() ? params_[static_cast<std::size_t>(n - 1)] : std::string();
  }

private:
  std::vector<std::string> params_;
};

}  // namespace pc
