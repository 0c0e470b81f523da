#pragma once
// The folder lines/ holds what stands behind a UART on this host: the descriptor line every other
// builds on (fd_line), TCP and its telnet stage (tcp_line, telnet_session), the pseudo-terminal
// (pty_line), a real serial device (serial_device_line), a local program as the far end with the
// shell command that starts it (exec_line, shell_command), the wait set that puts several
// descriptors behind one (wait_set), and this factory, which turns a PC_COMn setting into a line.
//
// Opens the host line a PC_COMn setting names.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/devices/host_line.h"

namespace pc {
class Clock;
}  // namespace pc

namespace pc::host {

// Opens the line a PC_COMn setting names. On failure returns null and sets error to a message.
// portName ("COM1") is how the line names itself in what it tells the user (the pty's slave
// path); notice receives such a text (by default it goes to standard error). settingFault, when
// given, tells a failure that lies in the setting itself (an unknown form, an address of the wrong
// form, a phone book that cannot be a book, a bad listen=) from one of the host (a device that is
// not there, a connection refused).
using LineNotice = std::function<void(const std::string&)>;
std::unique_ptr<HostLine> OpenHostLine(const std::string& setting, Clock& clock, std::string& error,
                                       std::string_view portName = "COM", LineNotice notice = {},
                                       bool* settingFault = nullptr);

}  // namespace pc::host
