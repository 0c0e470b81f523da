#pragma once
// The folder input/ holds what types and steers in place of a user: key scripts (this file, PC_KEYS),
// scripts of the joystick and the mouse (device_script, PC_JOYSTICK and PC_MOUSE as files), and a
// joystick device of the host behind the game port (linux_joystick).
//
// PC_KEYS: a file of keys to type. Its characters are typed as they stand (UTF-8 files become
// CP437); named keys are written in angle brackets, <F1>..<F10>, <Up> <Down> <Left> <Right>
// <Home> <End> <PgUp> <PgDn> <Ins> <Del> <Esc> <Enter> <Backspace> <Tab> and <Alt-X> (any
// letter), case-insensitive; <wait N> types nothing for N ms of the program's clock. A "<" that
// does not open one of these is typed itself. Line ends in the file only lay it out: Enter is
// written <Enter>.
//
// <screen FILE> writes the screen as text (the PC_SCREEN form) and <frame FILE> the frame as a
// binary PPM image, each as the next frame shows it, taken once the program has read every key
// typed before the item and looks at the keyboard again; keys after the item wait for it. FILE
// is relative to the directory the program started in. Items still waiting when the program
// ends are taken of the last screen.
//
// The keys between two waits or items are one group with a due time on the machine's clock; a
// group is typed at the first poll point at or after its time (a few keys ahead of the program:
// the rest waits in the script). The file is read in pieces as its keys are used (a FIFO or
// <(...) that keeps producing plays in flat memory); the first piece with other than ASCII
// decides whether the file is UTF-8.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/types/units.h"

namespace pc::host {

enum class Capture : std::uint8_t { None, Screen, Frame };

struct KeyGroup {
  Ms due = 0;                       // after the start of the script
  std::vector<std::uint8_t> codes;  // PC key codes, extended keys as 0 + scan code
  Capture capture = Capture::None;  // an item that looks at the screen (then no codes)
  std::string path;
};

// The groups of a key file's text (CP437).
std::vector<KeyGroup> ParseKeyScript(std::string_view text);

// A key file's bytes, piece by piece, into groups: an item cut by the end of a piece waits for the
// next one (up to kLongestHeld bytes), as does a UTF-8 character. Feeding a text in any pieces
// gives the keys and items of the whole text.
class KeyTextReader {
public:
  static constexpr std::size_t kLongestHeld = 4200;  // "<screen " and the longest path
  std::vector<KeyGroup> Feed(std::string_view piece, bool atEnd);

private:
  std::string held_;
  Ms due_ = 0;
  std::optional<bool> utf8_;
};

class ScriptStream;

class KeyScript final : public KeySource {
public:
  // Codes the script types ahead of the program; and below how many it keeps it reads on.
  static constexpr std::size_t kTypeAhead = 64;
  static constexpr std::size_t kLowWater = 16384;
  static constexpr int kPiecesAtOnce = 16;

  // Starts the script at `start` on the machine's clock.
  KeyScript(std::vector<KeyGroup> groups, Ms start);
  ~KeyScript() override;
  // Opens a key file; null with a message in error when it cannot be read.
  static std::unique_ptr<KeyScript> FromFile(const std::string& path, Ms start, std::string& error);

  void Gather(Machine& machine) override;
  int WaitFd() const override;
  std::optional<Ms> NextDue(Ms now) const override;
  bool Exhausted() const override;
  // At program end: the items still waiting, of the last screen.
  void TakeRemainingCaptures(Machine& machine);

private:
  // Reads pieces until enough keys are kept, the file has nothing more now, or `pieces` were
  // read (a stream of line ends only must not hold the program).
  void ReadOn(std::size_t enough, int pieces = kPiecesAtOnce);
  void Keep(std::vector<KeyGroup> groups);
  void PopFront();
  // Takes the screen item at the front when its moment has come; false while it still waits.
  bool CaptureWhenDue(Machine& machine, const KeyGroup& item);
  void Take(Machine& machine, const KeyGroup& item, bool last);

  std::deque<KeyGroup> groups_;
  std::size_t keptCodes_ = 0;
  std::size_t typed_ = 0;  // codes of the front group typed already
  std::unique_ptr<ScriptStream> stream_;
  KeyTextReader reader_;
  std::string piece_;
  Ms start_;
  bool armed_ = false;             // every key before the item has been read
  std::uint64_t armedLooks_ = 0;   // the keyboard's empty looks when it was
  std::optional<Ms> captureAt_;    // the frame the item is taken of
};

}  // namespace pc::host
