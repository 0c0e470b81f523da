#pragma once
// Return line numbers of GOSUB, newest on top.
#include <cstddef>
#include <cstdint>

namespace velmora {

class GosubStack {
public:
  // The memory the stack may take, in entries: as much as a DOS program's heap could ever hold,
  // so that a recursion of GOSUB without RETURN fails with a message instead of eating the host.
  static constexpr std::size_t kMaxDepth = 65535;

  GosubStack() = default;
  ~GosubStack();
  GosubStack(const GosubStack&) = delete;
  GosubStack& operator=(const GosubStack&) = delete;

  // False when the entry could not be stored (out of memory): the caller reports it.
  bool Push(std::uint16_t returnLine);
  // 0 when empty.
  std::uint16_t Pop();
  bool Empty() const { return top_ == nullptr; }
  std::size_t Depth() const { return depth_; }

private:
  struct GosubNode {
    std::uint16_t returnLine;
    GosubNode* below;
  };
  GosubNode* top_ = nullptr;
  std::size_t depth_ = 0;
};

}  // namespace velmora
