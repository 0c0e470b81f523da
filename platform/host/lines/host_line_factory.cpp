#include <string_view>

#include "platform/host/modem/demo_line.h"
#include "platform/host/lines/exec_line.h"
#include "platform/host/lines/host_line_factory.h"
#include "platform/host/modem/modem_setup.h"
#include "platform/host/lines/pty_line.h"
#include "platform/host/lines/serial_device_line.h"
#include "platform/host/lines/tcp_line.h"

namespace pc::host {

namespace {

struct Opening {
  const std::string& rest;  // the setting after its prefix
  Clock& clock;
  std::string_view portName;
  const LineNotice& notice;
  std::string& error;
  bool& settingFault;
};

// An address that is not HOST:PORT: nothing on the host could make it open.
const Opening& NoteAddressForm(const Opening& o) {
  std::string host, port;
  if (!host::SplitHostPort(o.rest, host, port)) o.settingFault = true;
  return o;
}

using Opener = std::unique_ptr<HostLine> (*)(const Opening&);

// The forms of a PC_COMn setting, tested in this order; a whole word must match exactly.
struct Form {
  std::string_view prefix;
  bool wholeWord;
  Opener open;
};

constexpr Form kForms[] = {
    {"demo", true, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return std::make_unique<DemoLine>(o.clock);
     }},
    {"modem", true, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return OpenModemLine("", o.clock, o.error, o.portName, o.notice, &o.settingFault);
     }},
    {"modem:", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return OpenModemLine(o.rest, o.clock, o.error, o.portName, o.notice, &o.settingFault);
     }},
    {"pty", true, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return host::PtyLine::Open(std::string(o.portName), o.clock, o.error, o.notice);
     }},
    {"tcp:", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return host::TcpLine::Open(NoteAddressForm(o).rest, o.clock, o.error);
     }},
    {"telnet:", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return host::TelnetLine::Open(NoteAddressForm(o).rest, o.clock, o.error);
     }},
    {"exec:", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       if (o.rest.empty()) o.settingFault = true;
       return host::ExecLine::Open(o.rest, o.clock, o.error);
     }},
    {"/", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return host::SerialDeviceLine::Open("/" + o.rest, o.clock, o.error);
     }},
    {"./", false, [](const Opening& o) -> std::unique_ptr<HostLine> {
       return host::SerialDeviceLine::Open("./" + o.rest, o.clock, o.error);
     }},
};

}  // namespace

std::unique_ptr<HostLine> OpenHostLine(const std::string& setting, Clock& clock, std::string& error,
                                       std::string_view portName, LineNotice notice, bool* settingFault) {
  bool fault = false;
  if (settingFault) *settingFault = false;
  for (const Form& form : kForms) {
    bool match = form.wholeWord ? setting == form.prefix : setting.starts_with(form.prefix);
    if (!match) continue;
    std::string rest = setting.substr(form.prefix.size());
    auto line = form.open(Opening{rest, clock, portName, notice, error, fault});
    if (settingFault) *settingFault = !line && fault;
    return line;
  }
  error = "unbekannte Art der Leitung (Geraet, pty, tcp:, telnet:, exec:, modem oder demo)";
  if (settingFault) *settingFault = true;
  return nullptr;
}

}  // namespace pc::host
