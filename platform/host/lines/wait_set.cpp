/*
 * Adds, changes and removes epoll registrations, passing over negative descriptors.
 */
#include "platform/host/lines/wait_set.h"

#include <errno.h>
#include <sys/epoll.h>

namespace pc::host {

WaitSet::WaitSet() : epoll_(epoll_create1(EPOLL_CLOEXEC)) {}

void WaitSet::Watch(int fd, std::uint32_t events) {
  if (fd < 0 || !epoll_) return;
  epoll_event e{};
  e.events = events;
  e.data.fd = fd;
  // ENOENT means fd is not in the set yet, so the change is retried as an addition.
  if (epoll_ctl(epoll_.get(), EPOLL_CTL_MOD, fd, &e) != 0 && errno == ENOENT)
    epoll_ctl(epoll_.get(), EPOLL_CTL_ADD, fd, &e);
}

void WaitSet::Forget(int fd) {
  if (fd < 0 || !epoll_) return;
  epoll_ctl(epoll_.get(), EPOLL_CTL_DEL, fd, nullptr);
}

}  // namespace pc::host
