#include "platform/host/start/terminal_question.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/dos/host_file.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {

// The first character of the next line typed; 0 at the end of input or on a signal.
char FirstOfLine(int fd) {
  char first = 0;
  bool atStart = true;
  for (;;) {
    char c;
    if (::read(fd, &c, 1) != 1) return 0;
    if (c == '\n') return first == 0 ? ' ' : first;
    if (atStart && c != ' ') {
      first = c;
      atStart = false;
    }
  }
}

}  // namespace

char AskOnTerminal(std::string_view question) {
  int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return 0;
  const std::string prompt = Cp437ToUtf8(question) + " ";
  char answer = 0;
  while (answer == 0) {
    hostfile::WriteAll(fd, prompt.data(), prompt.size());
    char c = FirstOfLine(fd);
    if (c == 0) answer = 'N';
    if (c == 'j' || c == 'J') answer = 'J';
    if (c == 'n' || c == 'N') answer = 'N';
  }
  ::close(fd);
  return answer;
}

}  // namespace pc::host
