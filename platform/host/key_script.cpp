/*
 * Turns a text of keys into timed groups of key codes and types each group once the machine's
 * clock has reached it. FromFile reads the bytes, brings them to CP437 and hands them to
 * ParseKeyScript, whose groups the new KeyScript keeps. From then on Gather pushes what is due and
 * moves next_ on, and NextDue reports the time of the group that next_ points at. Due times count
 * from the start of the script, so start_ is added wherever they meet the clock.
 */
#include "platform/host/key_script.h"

#include <optional>

#include "platform/dos/host_file.h"
#include "platform/machine/machine.h"
#include "platform/types/cp437.h"

namespace pc {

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
    // One character that is no digit, a trailing space included, makes the whole item no wait, and
    // its text is then typed.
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
  // The name arrives in lower case, so <Alt-X> is compared as "alt-x". A zero from AltLetter means
  // there is no such key, and the item falls through to false.
  if (name.size() == 5 && name.substr(0, 4) == "alt-") {
    if (std::uint8_t s = scan::AltLetter(name[4])) {
      codes.push_back(0);
      codes.push_back(s);
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<KeyGroup> ParseKeyScript(std::string_view text) {
  // There is one group from the start, so groups.back() is valid throughout the loop.
  std::vector<KeyGroup> groups(1);
  Ms due = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (c == '<') {
      std::size_t close = text.find('>', i + 1);
      // close - i counts the "<" as well as the name, hence the + 1: for "<f1>" it is 3 with a
      // name of 2. A ">" further away belongs to other text.
      if (close != std::string_view::npos && close - i <= kLongestItem + 1) {
        std::string name = Lower(text.substr(i + 1, close - i - 1));
        if (auto ms = WaitItem(name)) {
          due += *ms;
          // Waits in a row add up in one empty group: "ab<wait 100><wait 200>c" gives "ab" at 0
          // and "c" at 300.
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
  // A wait at the end, or a text without keys, leaves an empty last group, which must not keep the
  // script from being exhausted.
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
  // This comes before parsing because the parser makes one key code of each plain byte.
  if (IsUtf8WithNonAscii(bytes)) bytes = Utf8ToCp437(bytes);
  return std::make_unique<KeyScript>(ParseKeyScript(bytes), start);
}

void KeyScript::Gather(Machine& machine) {
  // The parser's due times never fall, so the first group not yet due ends the search. After a
  // long gap between polls several groups go in at once.
  while (next_ < groups_.size() && start_ + groups_[next_].due <= machine.Now()) {
    for (std::uint8_t code : groups_[next_].codes) machine.keyboard.Push(code);
    ++next_;
  }
}

std::optional<Ms> KeyScript::NextDue(Ms) const {
  if (next_ >= groups_.size()) return std::nullopt;
  return start_ + groups_[next_].due;
}

}  // namespace pc
