#pragma once
// The program's environment as DOS hands it over: NAME=value settings, looked up by name.
#include <map>
#include <string>
#include <string_view>

namespace pc {

class ProgramEnvironment {
public:
  // From a block of "NAME=value" strings ending in a null pointer (the host's environ).
  static ProgramEnvironment FromBlock(char** block) {
    ProgramEnvironment environment;
    for (char** entry = block; entry && *entry; ++entry) {
      std::string_view text = *entry;
      std::size_t equals = text.find('=');
      if (equals != std::string_view::npos) environment.Set(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
  }
  void Set(std::string_view name, std::string_view value) { values_[std::string(name)] = std::string(value); }
  // The value; empty when the name is not set.
  std::string Get(std::string_view name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::string() : found->second;
  }

private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace pc
