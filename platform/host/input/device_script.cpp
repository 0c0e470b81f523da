/*
 * Turns script text into timed joystick or mouse events and applies them to the machine once its
 * clock reaches them. The text is cut at angle brackets, and each event's due time is the sum of
 * the waits before it. A reader carries cut items and the running time from one piece to the next,
 * and the player queues the resulting events. Gather first refills that queue from the stream and
 * then plays what is due, while WaitFd and NextDue tell the caller when another call is
 * worthwhile. A script from a file is read only as it plays.
 */
#include "platform/host/input/device_script.h"

#include <charconv>
#include <cstdio>

#include "platform/host/input/script_stream.h"
#include "platform/machine/machine.h"

namespace pc::host {

namespace {

using What = DeviceEvent::What;

// The position is the button number given to the mouse: left 0, right 1, middle 2.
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

// The whole word must be a decimal number within lo..hi: "5x" fails because parsing stops early,
// and "+5" because from_chars takes no plus sign. On failure out keeps its value. The cast is
// lossless as long as the caller's bounds fit an int.
bool Number(const std::string& word, long long lo, long long hi, int& out) {
  long long v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (ec != std::errc{} || end != word.data() + word.size() || v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

int StickOf(const std::string& word) { return word == "a" ? 0 : word == "b" ? 1 : -1; }

// May leave e partly filled when it returns false, as for "a 0 101"; the caller then drops it.
bool JoystickEvent(const std::vector<std::string>& w, DeviceEvent& e) {
  if (w.size() == 3 && StickOf(w[0]) >= 0) {
    e = {0, What::Stick, StickOf(w[0]), 0, 0};
    return Number(w[1], -100, 100, e.a) && Number(w[2], -100, 100, e.b);
  }
  if (w.size() == 2 && (w[0] == "press" || w[0] == "release")) {
    const std::string& b = w[1];
    // The length test comes first because it guards b[1]. "b2" becomes stick 1, button 1.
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

// Multiplies before dividing so the fraction is not lost: 50 gives 16383, and -100 gives -32767,
// so both directions reach equally far.
std::int16_t Travel(int percent) { return static_cast<std::int16_t>(percent * 32767 / 100); }

}  // namespace

namespace {

// Appends the events of text, the due times counted on from `due`.
bool ParseDeviceText(DeviceKind kind, std::string_view text, Ms& due, std::vector<DeviceEvent>& events,
                     std::string& error) {
  for (std::size_t open = text.find('<'); open != std::string_view::npos; open = text.find('<', open + 1)) {
    std::size_t close = text.find('>', open);
    // Without a closing bracket the item runs to the end of the text.
    std::string_view item = text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    std::vector<std::string> w = Words(item);
    int ms = 0;
    DeviceEvent e;
    if (w.size() == 2 && w[0] == "wait" && Number(w[1], 0, 1LL << 30, ms)) {
      // A wait makes no event and only moves the time on for those that follow: after <wait 500>
      // and <wait 10>, the next event is due at 510.
      due += ms;
    } else if (close != std::string_view::npos && (kind == DeviceKind::Joystick ? JoystickEvent(w, e) : MouseEvent(w, e))) {
      e.due = due;
      events.push_back(e);
    } else {
      error.clear();
      error.append(1, '<').append(item).append(1, '>');
      // Events ahead of the faulty item stay in the list; ReadOn counts on that to play a stream
      // up to its fault.
      return false;
    }
    if (close == std::string_view::npos) break;
    open = close;
  }
  return true;
}

// Longest unfinished item, in bytes, that is kept for the next piece.
constexpr std::size_t kLongestHeld = 4096;
constexpr std::size_t kLowWater = 256;  // events kept below which the file is read on
constexpr int kPiecesAtOnce = 16;

}  // namespace

bool ParseDeviceScript(DeviceKind kind, std::string_view text, std::vector<DeviceEvent>& events, std::string& error) {
  events.clear();
  Ms due = 0;
  return ParseDeviceText(kind, text, due, events, error);
}

bool DeviceTextReader::Feed(std::string_view piece, bool atEnd, std::vector<DeviceEvent>& events, std::string& error) {
  held_.append(piece);
  std::size_t cut = held_.size();
  if (!atEnd) {
    // An item the piece's end cuts waits for the next piece.
    std::size_t lastClose = held_.rfind('>');
    // Searching from the last '>' skips finished items. In "<wait 5><mo" that bracket is at 7 and
    // the open item at 8, so eight bytes are parsed now and "<mo" is held. An item that has grown
    // past kLongestHeld is parsed as it stands, so a '<' that is never closed cannot make held_
    // grow without end.
    std::size_t open = held_.find('<', lastClose == std::string::npos ? 0 : lastClose);
    if (open != std::string::npos && held_.size() - open <= kLongestHeld) cut = open;
  }
  // due_ goes in by reference, so waits in earlier pieces still count for events in later ones.
  const bool ok = ParseDeviceText(kind_, std::string_view(held_).substr(0, cut), due_, events, error);
  held_.erase(0, cut);
  return ok;
}

DeviceScript::DeviceScript(DeviceKind kind, std::vector<DeviceEvent> events, Ms start)
    : kind_(kind), events_(events.begin(), events.end()), start_(start), reader_(kind) {}

// Defined here because the header only declares ScriptStream, and destroying the unique_ptr needs
// the complete type.
DeviceScript::~DeviceScript() = default;

namespace {

const char* SettingOf(DeviceKind kind) { return kind == DeviceKind::Joystick ? "PC_JOYSTICK" : "PC_MOUSE"; }

// Reads a regular file through to its end for a faulty item, in pieces.
bool CheckWholeFile(DeviceKind kind, ScriptStream& stream, std::string& item) {
  // A reader of its own, so the check leaves nothing behind in the one that plays the script.
  DeviceTextReader reader(kind);
  std::vector<DeviceEvent> events;
  std::string piece;
  for (;;) {
    piece.clear();
    const bool end = stream.ReadPiece(piece) != ScriptStream::Got::kText;
    events.clear();
    if (!reader.Feed(piece, end, events, item)) return false;
    if (end) return true;
  }
}

}  // namespace

std::unique_ptr<DeviceScript> DeviceScript::FromFile(DeviceKind kind, const std::string& path, Ms start,
                                                     std::string& error) {
  const std::string setting = SettingOf(kind);
  std::unique_ptr<ScriptStream> stream = ScriptStream::Open(path);
  if (!stream) {
    error = setting + ": Datei " + path + " nicht lesbar";
    return nullptr;
  }
  std::string item;
  // A file is checked whole before it plays; a stream as far as it has come.
  if (stream->Finite()) {
    if (!CheckWholeFile(kind, *stream, item)) {
      error = setting + ": " + path + ": unbekannt " + item;
      return nullptr;
    }
    // The check has read the first stream to its end, so playing needs a freshly opened one.
    stream = ScriptStream::Open(path);
    if (!stream) {
      error = setting + ": Datei " + path + " nicht lesbar";
      return nullptr;
    }
  }
  auto script = std::make_unique<DeviceScript>(kind, std::vector<DeviceEvent>{}, start);
  script->path_ = path;
  script->stream_ = std::move(stream);
  // Fills the queue before the script starts. A fault met in these first pieces makes the opening
  // fail even for a FIFO; later ones are reported by Gather.
  if (!script->ReadOn(item)) {
    error = setting + ": " + path + ": unbekannt " + item;
    return nullptr;
  }
  return script;
}

bool DeviceScript::ReadOn(std::string& item) {
  std::vector<DeviceEvent> events;
  // A few pieces at a time: a stream of blanks only must not hold the program.
  for (int pieces = 0; stream_ && events_.size() < kLowWater && pieces < kPiecesAtOnce; ++pieces) {
    piece_.clear();
    ScriptStream::Got got = stream_->ReadPiece(piece_);
    // The stream stays open, and a later Gather tries again.
    if (got == ScriptStream::Got::kNothingYet) break;
    const bool end = got == ScriptStream::Got::kEnd;
    events.clear();
    const bool ok = reader_.Feed(piece_, end, events, item);
    // Queued even when the piece held a fault, so that the events before it still play.
    events_.insert(events_.end(), events.begin(), events.end());
    // From here on nothing more is read, WaitFd returns -1 and NextDue looks at the queue alone.
    if (end || !ok) stream_.reset();
    if (!ok) return false;
  }
  return true;
}

void DeviceScript::Gather(Machine& machine) {
  // Reading comes before playing, so an event that arrives already due is applied in the same
  // call.
  if (stream_ && events_.size() < kLowWater && machine.ShouldRead(stream_->WaitFd())) {
    std::string item;
    if (!ReadOn(item))  // a stream's fault: it plays up to there
      std::fprintf(stderr, "%s: %s: unbekannt %s\n", SettingOf(kind_), path_.c_str(), item.c_str());
  }
  // Catches up on all events whose time has passed, in script order, including several with the
  // same due time.
  for (; !events_.empty() && start_ + events_.front().due <= machine.Now(); events_.pop_front())
    Apply(machine, events_.front());
}

// With enough events queued no descriptor is offered, since its bytes would wake the wait without
// being read.
int DeviceScript::WaitFd() const { return stream_ && events_.size() < kLowWater ? stream_->WaitFd() : -1; }

std::optional<Ms> DeviceScript::NextDue(Ms now) const {
  std::optional<Ms> due;
  if (!events_.empty()) due = start_ + events_.front().due;
  // While the stream has no writer, a timed retry is asked for as well, and the earlier of the two
  // moments wins.
  if (stream_ && stream_->NoWriter() && events_.size() < kLowWater) {
    const Ms retry = now + ScriptStream::kNoWriterRetryMs;
    due = due ? std::min(*due, retry) : retry;
  }
  return due;
}

void DeviceScript::Apply(Machine& machine, const DeviceEvent& e) {
  if (kind_ == DeviceKind::Mouse) {
    if (e.what == What::Move) machine.mouse.Move(e.a, e.b);
    else machine.mouse.SetButton(e.which, e.what == What::Press);
    return;
  }
  // Works on a copy of the stick's present state, so a button event keeps the position and a move
  // keeps the buttons.
  StickInput s = machine.gamePort.stick(e.which);
  switch (e.what) {
    case What::Stick:
      s.connected = true;
      s.x = Travel(e.a);
      s.y = Travel(e.b);
      break;
    case What::Press:
    case What::Release: (e.a == 0 ? s.button1 : s.button2) = e.what == What::Press; break;
    // Resets the whole stick, so buttons held at that moment are released too.
    case What::Unplug: s = {}; break;
    case What::Move: break;
  }
  machine.gamePort.SetStick(e.which, s);
}

}  // namespace pc::host
