/*
 * Turns the text of a key file into timed groups of key codes and capture items, and plays them
 * into the machine's keyboard as its clock advances. Bytes come from a ScriptStream in pieces,
 * pass through KeyTextReader, which holds back what the end of a piece cut, and queue up as
 * KeyGroups. Gather works on the front of that queue: it types codes while the keyboard has room,
 * or steps a capture through armed, scheduled and taken. typed_, armed_ and captureAt_ describe
 * that front group alone, and keptCodes_ decides when more of the file is read.
 */
#include "platform/host/input/key_script.h"

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/devices/vga_raster.h"
#include "platform/dos/host_file.h"
#include "platform/host/display/console_font.h"
#include "platform/host/display/output_file.h"
#include "platform/host/display/screen_dump.h"
#include "platform/host/input/script_stream.h"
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

// Counts what stands between the brackets: "wait 4294967295" has 15 characters. Anything longer is
// typed as it stands.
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
    // Capped after each digit, so a huge number gives a very long wait instead of being rejected.
    ms = std::min<Ms>(ms * 10 + (name[i] - '0'), kForever / 2);
  }
  return ms;
}

// Appends the codes of a named key; false when the name is no key.
bool AppendNamedKey(std::string_view name, std::vector<std::uint8_t>& codes) {
  for (const NamedKey& k : kNamedKeys) {
    if (k.name != name) continue;
    // The leading 0 marks an extended key: <F1> becomes 0, 59.
    if (k.extended) codes.push_back(0);
    codes.push_back(k.code);
    return true;
  }
  if (name.size() == 5 && name.substr(0, 4) == "alt-") {
    // A result of 0 means no such letter; "alt-1" then falls through to false and is typed as
    // text.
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
    // Only the keyword is compared in lower case; the path is cut from the original text and keeps
    // its case.
    if (rest.size() < item.word.size() || Lower(rest.substr(0, item.word.size())) != item.word) continue;
    std::size_t close = text.find('>', i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // For "<screen s.txt>" at i = 0, close is 13 and the word 7 long, so the path starts at 8 and
    // has 13 - 0 - 1 - 7 = 5 characters.
    std::string_view path = text.substr(i + 1 + item.word.size(), close - i - 1 - item.word.size());
    while (!path.empty() && path.front() == ' ') path.remove_prefix(1);
    while (!path.empty() && path.back() == ' ') path.remove_suffix(1);
    if (path.empty()) return std::nullopt;
    // i moves only on success; after a failure the caller still stands on the '<' and can try it
    // as a key or type it.
    i = close;
    return KeyGroup{0, {}, item.kind, std::string(path)};
  }
  return std::nullopt;
}

// The groups of text, the due times counted on from `due` (moved to the end's).
std::vector<KeyGroup> ParseKeyText(std::string_view text, Ms& due) {
  // The last group is always an open key group that takes the next codes; it is dropped wherever
  // it turns out empty.
  std::vector<KeyGroup> groups(1);
  groups.back().due = due;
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
          // An empty group is reused, so "<wait 50><wait 50>x" gives one group at 100, while
          // "a<wait 100>b" gives one at 0 and one at 100.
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
    // Of an unknown item only the '<' is typed here; the loop then takes its other characters one
    // by one.
    groups.back().codes.push_back(static_cast<std::uint8_t>(c));
  }
  if (groups.back().codes.empty()) groups.pop_back();
  return groups;
}

// Where a piece may be cut: before an item that has not closed yet (within kLongestHeld of the
// end), else before a UTF-8 character the piece ends inside.
std::size_t SafeCut(std::string_view text) {
  std::size_t lastClose = text.rfind('>');
  std::size_t open = text.find('<', lastClose == std::string_view::npos ? 0 : lastClose);
  // In "ab<F1>c<wa" the cut is at 7 and "<wa" is held. A '<' further back than kLongestHeld is no
  // longer waited for, which bounds the held text.
  if (open != std::string_view::npos && text.size() - open <= KeyTextReader::kLongestHeld) return open;
  // Three bytes back are enough, since a cut character of four bytes leaves at most three. A piece
  // ending in E2 82 finds the lead byte at back = 2, needs 3 bytes, and is cut before it.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    auto b = static_cast<std::uint8_t>(text[text.size() - back]);
    if ((b & 0xC0) != 0xC0) continue;  // not a lead byte
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    return length > back ? text.size() - back : text.size();
  }
  return text.size();
}

// The groups of a whole text: keys in CP437 (converted when the text is UTF-8), file names as
// the file wrote them.
std::vector<KeyGroup> ParseText(std::string_view bytes, bool utf8, Ms& due) {
  if (!utf8) return ParseKeyText(bytes, due);
  // The second pass counts on its own copy; sharing due would add each wait twice.
  Ms rawDue = due;
  // Parsed twice: the converted text gives the key codes, the raw bytes the file names. Conversion
  // leaves the ASCII brackets and keywords alone, so the nth capture of one list matches the nth
  // of the other.
  std::vector<KeyGroup> groups = ParseKeyText(Utf8ToCp437(bytes), due);
  std::vector<KeyGroup> raw = ParseKeyText(bytes, rawDue);
  for (std::size_t g = 0, r = 0; g < groups.size(); ++g) {
    if (groups[g].capture == Capture::None) continue;
    while (r < raw.size() && raw[r].capture == Capture::None) ++r;
    if (r < raw.size()) groups[g].path = raw[r++].path;
  }
  return groups;
}

bool HasNonAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<std::uint8_t>(c) >= 0x80) return true;
  return false;
}

}  // namespace

std::vector<KeyGroup> ParseKeyScript(std::string_view text) {
  Ms due = 0;
  return ParseKeyText(text, due);
}

std::vector<KeyGroup> KeyTextReader::Feed(std::string_view piece, bool atEnd) {
  held_.append(piece);
  // At the end nothing more can complete a held item, so all of it is parsed and an unclosed one
  // is typed as text.
  const std::size_t cut = atEnd ? held_.size() : SafeCut(held_);
  const std::string_view text(held_.data(), cut);
  // Stays undecided while the pieces are plain ASCII, which reads the same either way; once set it
  // holds for the rest of the file.
  if (!utf8_ && HasNonAscii(text)) utf8_ = IsUtf8WithNonAscii(text);
  std::vector<KeyGroup> groups = ParseText(text, utf8_.value_or(false), due_);
  // text is a view into held_, so the bytes may go only after parsing.
  held_.erase(0, cut);
  return groups;
}

KeyScript::KeyScript(std::vector<KeyGroup> groups, Ms start) : start_(start) { Keep(std::move(groups)); }

// Defined here because the header only declares ScriptStream, and deleting it through the
// unique_ptr needs the full type.
KeyScript::~KeyScript() = default;

std::unique_ptr<KeyScript> KeyScript::FromFile(const std::string& path, Ms start, std::string& error) {
  std::unique_ptr<ScriptStream> stream = ScriptStream::Open(path);
  if (!stream) {
    error = "PC_KEYS: Datei " + path + " nicht lesbar";
    return nullptr;
  }
  auto script = std::make_unique<KeyScript>(std::vector<KeyGroup>{}, start);
  script->stream_ = std::move(stream);
  script->ReadOn(kLowWater);
  return script;
}

void KeyScript::Keep(std::vector<KeyGroup> groups) {
  for (KeyGroup& g : groups) {
    std::error_code ignored;  // a path that cannot be made absolute is used as it stands
    // Made absolute when queued, so a later change of the working directory does not move the
    // output.
    if (g.capture != Capture::None)
      if (auto absolute = std::filesystem::absolute(g.path, ignored); !ignored) g.path = absolute.string();
    keptCodes_ += g.codes.size();
    groups_.push_back(std::move(g));
  }
}

// Needs a non-empty queue. A group counts in keptCodes_ in full until it leaves here, however many
// of its codes have been typed.
void KeyScript::PopFront() {
  keptCodes_ -= groups_.front().codes.size();
  groups_.pop_front();
  typed_ = 0;
}

void KeyScript::ReadOn(std::size_t enough, int pieces) {
  for (; stream_ && (keptCodes_ < enough || groups_.empty()) && pieces > 0; --pieces) {
    piece_.clear();
    ScriptStream::Got got = stream_->ReadPiece(piece_);
    if (got == ScriptStream::Got::kNothingYet) return;
    const bool end = got == ScriptStream::Got::kEnd;
    // The last call may bring an empty piece; it is still needed to flush what the reader holds.
    Keep(reader_.Feed(piece_, end));
    if (end) stream_.reset();
  }
}

bool KeyScript::Exhausted() const { return groups_.empty() && !stream_; }

int KeyScript::WaitFd() const {
  // With kLowWater codes or more in the queue no descriptor is offered, so input that is not
  // wanted yet causes no wake.
  return stream_ && keptCodes_ < kLowWater ? stream_->WaitFd() : -1;
}

void KeyScript::Gather(Machine& machine) {
  if (stream_ && keptCodes_ < kLowWater && machine.ShouldRead(stream_->WaitFd())) ReadOn(kLowWater);
  while (!groups_.empty() && start_ + groups_.front().due <= machine.Now()) {
    const KeyGroup& group = groups_.front();
    if (group.capture != Capture::None) {
      // A capture that still waits blocks everything behind it, even groups whose time has come.
      if (!CaptureWhenDue(machine, group)) return;
      PopFront();
      continue;
    }
    // typed_ lasts between calls: of a group of 100 codes, 64 go into an empty buffer and 36 wait
    // for later polls.
    while (typed_ < group.codes.size() && machine.keyboard.typedWaiting() < kTypeAhead)
      machine.keyboard.Push(group.codes[typed_++]);
    if (typed_ < group.codes.size()) return;  // the rest once the program has read some
    PopFront();
  }
}

// Usually spans several polls. First the keyboard must be empty, then the program must look at it
// again or be waiting for a key, and then the clock must reach the next frame. Clearing the state
// at the end makes a following capture go through all of it again, so it gets a later frame.
bool KeyScript::CaptureWhenDue(Machine& machine, const KeyGroup& item) {
  if (!armed_) {
    if (!machine.keyboard.Empty()) return false;
    armed_ = true;
    armedLooks_ = machine.keyboard.emptyLooks();
  }
  if (!captureAt_) {
    if (machine.keyboard.emptyLooks() == armedLooks_ && !machine.keyboard.waiting()) return false;
    captureAt_ = machine.vga.NextFrameAt();
  }
  if (machine.Now() < *captureAt_) return false;
  Take(machine, item, false);
  armed_ = false;
  captureAt_.reset();
  return true;
}

// With last set, the current registers are used and the frame number is one past the one shown, as
// no further frame is awaited. A failed write is only reported on stderr; the item still counts as
// taken.
void KeyScript::Take(Machine& machine, const KeyGroup& item, bool last) {
  const DisplayRegisters registers = last ? machine.vga.Current() : machine.vga.Displayed();
  std::int64_t frame = machine.vga.FrameShown() + (last ? 1 : 0);
  std::string error;
  if (item.capture == Capture::Screen) {
    if (!WriteScreenDump(item.path, ScanOut(machine.video, registers), error))
      std::fprintf(stderr, "PC_KEYS: %s\n", error.c_str());
    return;
  }
  // The font is loaded once, at the first frame item, and its outcome kept for later ones; screen
  // items need none.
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
  if (!WriteOutputFile(item.path, std::string_view(reinterpret_cast<const char*>(ppm.data()), ppm.size())))
    std::fprintf(stderr, "PC_KEYS: Datei %s nicht schreibbar\n", item.path.c_str());
}

// Empties the queue whatever the due times: captures are taken, keys dropped. The two maximum
// limits let a regular file be read to its end in one call.
void KeyScript::TakeRemainingCaptures(Machine& machine) {
  // A regular file is read to its end for its items; a stream only as far as it came.
  if (stream_ && stream_->Finite()) ReadOn(static_cast<std::size_t>(-1), std::numeric_limits<int>::max());
  for (; !groups_.empty(); PopFront())
    if (groups_.front().capture != Capture::None) Take(machine, groups_.front(), true);
}

// Gives the earlier of two wakes: for reading on, and for the front group or its scheduled frame.
std::optional<Ms> KeyScript::NextDue(Ms now) const {
  std::optional<Ms> retry;
  if (stream_ && stream_->NoWriter() && keptCodes_ < kLowWater) retry = now + ScriptStream::kNoWriterRetryMs;
  if (stream_ && stream_->Finite() && keptCodes_ < kLowWater) retry = now;  // read on at once
  if (groups_.empty()) return retry;
  std::optional<Ms> due;
  const KeyGroup& front = groups_.front();
  if (captureAt_) {
    due = captureAt_;
  } else if (front.capture != Capture::None && start_ + front.due <= now) {
    // A screen item whose time has come waits for the program to look at the keyboard, which
    // needs no wake of its own; so do keys typed ahead.
  } else if (typed_ == 0) {
    // Only a group not yet begun needs a wake by the clock; one partly typed goes on when the
    // program reads keys.
    due = start_ + front.due;
  }
  if (!retry) return due;
  return due ? std::min(*due, *retry) : retry;
}

}  // namespace pc::host
