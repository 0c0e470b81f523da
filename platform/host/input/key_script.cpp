#include "platform/host/input/key_script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/devices/vga_raster.h"
#include "platform/dos/host_file.h"
#include "platform/host/display/console_font.h"
#include "platform/host/display/screen_dump.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace pc::host {

namespace {

struct NamedKey {
  std::string_view name;
  std::uint8_t code;
  bool extended;
};

constexpr NamedKey kNamedKeys[] = {
    {"f1", scan::kF1, true},     {"f2", scan::kF2, true},       {"f3", scan::kF3, true},
    {"f4", scan::kF4, true},     {"f5", scan::kF5, true},       {"f6", scan::kF6, true},
    {"f7", scan::kF7, true},     {"f8", scan::kF8, true},       {"f9", scan::kF9, true},
    {"f10", scan::kF10, true},   {"up", scan::kUp, true},       {"down", scan::kDown, true},
    {"left", scan::kLeft, true}, {"right", scan::kRight, true}, {"home", scan::kHome, true},
    {"end", scan::kEnd, true},   {"pgup", scan::kPgUp, true},   {"pgdn", scan::kPgDn, true},
    {"ins", scan::kInsert, true}, {"del", scan::kDelete, true}, {"esc", key::kEsc, false},
    {"enter", key::kEnter, false}, {"backspace", key::kBackspace, false},
    {"tab", key::kTab, false}};

constexpr std::size_t kLongestItem = 16;  // "<wait 4294967295>" and any key name fit

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The milliseconds of "wait N"; none when the name is not a wait.
std::optional<Ms> WaitItem(std::string_view name) {
  if (name.substr(0, 4) != "wait") return std::nullopt;
  std::size_t i = 4;
  if (i >= name.size() || name[i] != ' ') return std::nullopt;
  while (i < name.size() && name[i] == ' ') ++i;
  if (i >= name.size()) return std::nullopt;
  Ms ms = 0;
  for (; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    ms = std::min<Ms>(ms * 10 + (name[i] - '0'), kForever / 2);
  }
  return ms;
}

// Appends the codes of a named key; false when the name is no key.
bool AppendNamedKey(std::string_view name, std::vector<std::uint8_t>& codes) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name != name) continue;
    if (k.extended) codes.push_back(0);
    codes.push_back(k.code);
    return true;
  }
  if (name.size() == 5 && name.substr(0, 4) == "alt-") {
    if (std::uint8_t s = scan::AltLetter(name[4])) {
      codes.push_back(0);
      codes.push_back(s);
      return true;
    }
  }
  return false;
}

// "<screen FILE>" or "<frame FILE>" at text[i]: the item, and i moved to its '>'.
std::optional<KeyGroup> CaptureItem(std::string_view text, std::size_t& i) {
  static constexpr struct { std::string_view word; Capture kind; } kItems[] = {
      {"screen ", Capture::Screen}, {"frame ", Capture::Frame}};
  for (const auto& item : kItems) {
    std::string_view rest = text.substr(i + 1);
    if (rest.size() < item.word.size() || Lower(rest.substr(0, item.word.size())) != item.word) continue;
    std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view path = text.substr(i + 1 + item.word.size(), close - i - 1 - item.word.size());
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    if (path.empty()) return std::nullopt;
    i = close;
    return KeyGroup{0, {}, item.kind, std::string(path)};
  }
  return std::nullopt;
}

}  // namespace

std::vector<KeyGroup> ParseKeyScript(std::string_view text) {
  std::vector<KeyGroup> groups(1);
  Ms due = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (c == '<') {
      if (std::optional<KeyGroup> item = CaptureItem(text, i)) {
        if (groups.back().codes.empty()) groups.pop_back();
        item->due = due;
        groups.push_back(std::move(*item));
        groups.emplace_back().due = due;
        continue;
      }
      std::size_t close = text.find('>', i + 1);
      if (close != std::string_view::npos && close - i <= kLongestItem + 1) {
        std::string name = Lower(text.substr(i + 1, close - i - 1));
        if (auto ms = WaitItem(name)) {
          due += *ms;
          if (!groups.back().codes.empty()) groups.emplace_back();
          groups.back().due = due;
          i = close;
          continue;
        }
        if (AppendNamedKey(name, groups.back().codes)) {
          i = close;
          continue;
        }
      }
    }
    groups.back().codes.push_back(static_cast<std::uint8_t>(c));
  }
  if (groups.back().codes.empty()) groups.pop_back();
  return groups;
}

KeyScript::KeyScript(std::vector<KeyGroup> groups, Ms start) : groups_(std::move(groups)), start_(start) {}

std::unique_ptr<KeyScript> KeyScript::FromFile(const std::string& path, Ms start, std::string& error) {
  // Only a file or a device is read: a directory opens on the host, but reading it fails.
  std::string bytes;
  const int fd = hostfile::Open(path, hostfile::Mode::Read);
  const bool read = fd >= 0 && hostfile::ReadAll(fd, bytes);
  hostfile::CloseFd(fd);
  if (!read) {
    error = "PC_KEYS: Datei " + path + " nicht lesbar";
    return nullptr;
  }
  std::vector<KeyGroup> groups;
  if (IsUtf8WithNonAscii(bytes)) {
    groups = ParseKeyScript(Utf8ToCp437(bytes));
    // File names stay as the file wrote them; only the keys are CP437.
    std::vector<KeyGroup> raw = ParseKeyScript(bytes);
    for (std::size_t g = 0, r = 0; g < groups.size(); ++g) {
      if (groups[g].capture == Capture::None) continue;
      while (r < raw.size() && raw[r].capture == Capture::None) ++r;
      if (r < raw.size()) groups[g].path = raw[r++].path;
    }
  } else {
    groups = ParseKeyScript(bytes);
  }
  for (KeyGroup& g : groups) {
    std::error_code ignored;  // a path that cannot be made absolute is used as it stands
    if (g.capture != Capture::None)
      if (auto absolute = std::filesystem::absolute(g.path, ignored); !ignored) g.path = absolute.string();
  }
  return std::make_unique<KeyScript>(std::move(groups), start);
}

void KeyScript::Gather(Machine& machine) {
  while (next_ < groups_.size() && start_ + groups_[next_].due <= machine.Now()) {
    const KeyGroup& group = groups_[next_];
    if (group.capture != Capture::None && !CaptureWhenDue(machine, group)) return;
    for (std::uint8_t code : group.codes) machine.keyboard.Push(code);
    ++next_;
  }
}

bool KeyScript::CaptureWhenDue(Machine& machine, const KeyGroup& item) {
  if (!armed_) {
    if (!machine.keyboard.Empty()) return false;
    armed_ = true;
    armedLooks_ = machine.keyboard.emptyLooks();
  }
  if (!captureAt_) {
    if (machine.keyboard.emptyLooks() == armedLooks_ && !machine.keyboard.waiting()) return false;
    captureAt_ = MsFromNs(machine.vga.NextFrameAt() + Ns{kNsPerMs - 1});  // the whole ms it has come by
  }
  if (machine.Now() < *captureAt_) return false;
  Take(machine, item, false);
  armed_ = false;
  captureAt_.reset();
  return true;
}

void KeyScript::Take(Machine& machine, const KeyGroup& item, bool last) {
  const DisplayRegisters registers = last ? machine.vga.Current() : machine.vga.Displayed();
  std::int64_t frame = machine.vga.FrameShown() + (last ? 1 : 0);
  std::string error;
  if (item.capture == Capture::Screen) {
    if (!WriteScreenDump(item.path, ScanOut(machine.video, registers), error))
      std::fprintf(stderr, "PC_KEYS: %s\n", error.c_str());
    return;
  }
  static VgaFont font;
  static std::string fontPath;
  static bool fontLoaded = LoadVgaFont(font, fontPath, error);
  if (!fontLoaded) {
    std::fprintf(stderr, "PC_KEYS: <frame %s>: %s\n", item.path.c_str(), error.c_str());
    return;
  }
  VgaPicture picture;
  Rasterize(machine.video, registers, font, frame, picture);
  std::vector<std::uint8_t> ppm = PictureAsPpm(picture);
  std::ofstream file(item.path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
  file.close();
  if (!file) std::fprintf(stderr, "PC_KEYS: Datei %s nicht schreibbar\n", item.path.c_str());
}

void KeyScript::TakeRemainingCaptures(Machine& machine) {
  for (; next_ < groups_.size(); ++next_)
    if (groups_[next_].capture != Capture::None) Take(machine, groups_[next_], true);
}

std::optional<Ms> KeyScript::NextDue(Ms now) const {
  if (next_ >= groups_.size()) return std::nullopt;
  if (captureAt_) return captureAt_;
  Ms due = start_ + groups_[next_].due;
  // A screen item whose time has come waits for the program to look at the keyboard, which
  // needs no wake of its own.
  if (groups_[next_].capture != Capture::None && due <= now) return std::nullopt;
  return due;
}

}  // namespace pc::host
