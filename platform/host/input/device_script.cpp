#include "platform/host/input/device_script.h"

#include <charconv>

#include "platform/dos/host_file.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

using What = DeviceEvent::What;

constexpr std::string_view kMouseButtons[] = {"left", "right", "middle"};

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::vector<std::string> Words(std::string_view item) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < item.size()) {
    while (i < item.size() && item[i] == ' ') ++i;
    std::size_t start = i;
    while (i < item.size() && item[i] != ' ') ++i;
    if (i > start) words.push_back(Lower(item.substr(start, i - start)));
  }
  return words;
}

bool Number(const std::string& word, long long lo, long long hi, int& out) {
  long long v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc{} || end != word.data() + word.size() || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

int StickOf(const std::string& word) { return word == "a" ? 0 : word == "b" ? 1 : -1; }

bool JoystickEvent(const std::vector<std::string>& w, DeviceEvent& e) {
  if (w.size() == 3 && StickOf(w[0]) >= 0) {
    e = {0, What::Stick, StickOf(w[0]), 0, 0};
    return Number(w[1], -100, 100, e.a) && Number(w[2], -100, 100, e.b);
  }
  if (w.size() == 2 && (w[0] == "press" || w[0] == "release")) {
    const std::string& b = w[1];
    if (b.size() != 2 || StickOf(b.substr(0, 1)) < 0 || (b[1] != '1' && b[1] != '2')) return false;
    e = {0, w[0] == "press" ? What::Press : What::Release, StickOf(b.substr(0, 1)), b[1] - '1', 0};
    return true;
  }
  if (w.size() == 2 && w[0] == "unplug" && StickOf(w[1]) >= 0) {
    e = {0, What::Unplug, StickOf(w[1]), 0, 0};
    return true;
  }
  return false;
}

bool MouseEvent(const std::vector<std::string>& w, DeviceEvent& e) {
  if (w.size() == 3 && w[0] == "move") {
    e = {0, What::Move, 0, 0, 0};
    return Number(w[1], -100000, 100000, e.a) && Number(w[2], -100000, 100000, e.b);
  }
  if (w.size() == 2 && (w[0] == "press" || w[0] == "release")) {
    for (int b = 0; b < 3; ++b)
      if (w[1] == kMouseButtons[b]) {
        e = {0, w[0] == "press" ? What::Press : What::Release, b, 0, 0};
        return true;
      }
  }
  return false;
}

std::int16_t Travel(int percent) { return static_cast<std::int16_t>(percent * 32767 / 100); }

}  // namespace

bool ParseDeviceScript(DeviceKind kind, std::string_view text, std::vector<DeviceEvent>& events, std::string& error) {
  events.clear();
  Ms due = 0;
  for (std::size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
    std::size_t close = text.find('>', open);
    std::string_view item = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    std::vector<std::string> w = Words(item);
    int ms = 0;
    DeviceEvent e;
    if (w.size() == 2 && w[0] == "wait" && Number(w[1], 0, 1LL << 30, ms)) {
      due += ms;
    } else if (close != std::string_view::npos && (kind == DeviceKind::Joystick ? JoystickEvent(w, e) : MouseEvent(w, e))) {
      e.due = due;
      events.push_back(e);
    } else {
      error.clear();
      error.append(1, '<').append(item).append(1, '>');
      return false;
    }
    if (close == std::string_view::npos) break;
    open = close;
  }
  return true;
}

DeviceScript::DeviceScript(DeviceKind kind, std::vector<DeviceEvent> events, Ms start)
    : kind_(kind), events_(std::move(events)), start_(start) {}

std::unique_ptr<DeviceScript> DeviceScript::FromFile(DeviceKind kind, const std::string& path, Ms start,
                                                     std::string& error) {
  const char* setting = kind == DeviceKind::Joystick ? "PC_JOYSTICK" : "PC_MOUSE";
  std::string bytes;
  const int fd = hostfile::Open(path, hostfile::Mode::Read);
  const bool read = fd >= 0 && hostfile::ReadAll(fd, bytes);
  hostfile::CloseFd(fd);
  if (!read) {
    error = std::string(setting) + ": Datei " + path + " nicht lesbar";
    return nullptr;
  }
  std::vector<DeviceEvent> events;
  std::string item;
  if (!ParseDeviceScript(kind, bytes, events, item)) {
    error = std::string(setting) + ": " + path + ": unbekannt " + item;
    return nullptr;
  }
  return std::make_unique<DeviceScript>(kind, std::move(events), start);
}

void DeviceScript::Gather(Machine& machine) {
  for (; next_ < events_.size() && start_ + events_[next_].due <= machine.Now(); ++next_) Apply(machine, events_[next_]);
}

std::optional<Ms> DeviceScript::NextDue(Ms) const {
  if (next_ >= events_.size()) return std::nullopt;
  return start_ + events_[next_].due;
}

void DeviceScript::Apply(Machine& machine, const DeviceEvent& e) {
  if (kind_ == DeviceKind::Mouse) {
    if (e.what == What::Move) machine.mouse.Move(e.a, e.b);
    else machine.mouse.SetButton(e.which, e.what == What::Press);
    return;
  }
  StickInput s = machine.gamePort.stick(e.which);
  switch (e.what) {
    case What::Stick:
      s.connected = true;
      s.x = Travel(e.a);
      s.y = Travel(e.b);
      break;
    case What::Press:
    case What::Release: (e.a == 0 ? s.button1 : s.button2) = e.what == What::Press; break;
    case What::Unplug: s = {}; break;
    case What::Move: break;
  }
  machine.gamePort.SetStick(e.which, s);
}

}  // namespace pc::host
