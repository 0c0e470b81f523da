#pragma once
// The command-line parameters: the blank-separated words after the program name, from 1, and the
// options the host took off the command line before them (by their long names).
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class ProgramArgs {
public:
  ProgramArgs() = default;
  explicit ProgramArgs(std::vector<std::string> params, std::vector<std::string> options = {})
      : params_(std::move(params)), options_(std::move(options)) {}
  static ProgramArgs FromMain(int argc, char** argv) {
    return ProgramArgs(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  }
  int Count() const { return static_cast<int>(params_.size()); }
  // Parameter n (1-based); empty when there is none.
  std::string Param(int n) const {
    return n >= 1 && n <= Count() ? params_[static_cast<std::size_t>(n - 1)] : std::string();
  }

  // Whether the option (its long name, "--overwrite") was given.
  bool Has(std::string_view option) const {
    return std::find(options_.begin(), options_.end(), option) != options_.end();
  }

private:
  std::vector<std::string> params_;
  std::vector<std::string> options_;
};

}  // namespace pc
