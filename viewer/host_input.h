#pragma once
// The host's standard input as the text behind the pattern "-".
#include "platform/host/standard_input.h"
#include "viewer/loader_support.h"

namespace sivo {

class StandardInputText final : public ByteReader {
public:
  explicit StandardInputText(pc::Machine& machine) : machine_(machine) {}
  std::size_t Read(void* buffer, std::size_t count) override {
    return pc::ReadStandardInput(machine_, buffer, count);
  }

private:
  pc::Machine& machine_;
};

}  // namespace sivo
