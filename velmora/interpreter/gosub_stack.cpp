/*
 * Keeps the GOSUB return lines in a linked list of heap nodes, one allocated by each successful
 * Push and freed by the Pop that returns its line.
 */
#include "velmora/interpreter/gosub_stack.h"

#include <new>

namespace velmora {

GosubStack::~GosubStack() {
  while (top_ != nullptr) Pop();
}

bool GosubStack::Push(std::uint16_t returnLine) {
  if (depth_ >= kMaxDepth) return false;
  auto* node = new (std::nothrow) GosubNode{returnLine, top_};
  if (node == nullptr) return false;
  top_ = node;
  ++depth_;
  return true;
}

std::uint16_t GosubStack::Pop() {
  if (top_ == nullptr) return 0;
  GosubNode* node = top_;
  std::uint16_t line = node->returnLine;
  top_ = node->below;
  delete node;
  --depth_;
  return line;
}

}  // namespace velmora
