#pragma once
// Several descriptors behind one: an epoll set whose own descriptor is readable when one of its
// members is ready for what it is watched for (reading, writing, the peer hanging up). A host
// line has one descriptor to wait on; the modem waits on its calls and its listening socket
// through this one.
#include <cstdint>

#include "platform/host/lines/fd_line.h"

namespace pc::host {

class WaitSet {
public:
  WaitSet();
  int Fd() const { return epoll_.get(); }
  // Watches fd for events (EPOLLIN, EPOLLOUT, EPOLLRDHUP), replacing what it was watched for.
  void Watch(int fd, std::uint32_t events);
  // Before fd is closed (closing takes it out too, but then its number may be used again).
  void Forget(int fd);

private:
  UniqueFd epoll_;
};

}  // namespace pc::host
