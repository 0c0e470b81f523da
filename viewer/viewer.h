#pragma once
// The viewer's records for one run: the options, the text now shown and the facts of its file,
// the scroll position, the row ring, the marked range, the colours last applied to the screen and
// the state of the video layer. One instance, made by the program start; tests make their own.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/device_file.h"
#include "platform/machine/clock.h"
#include "viewer/display/vga_ops.h"
#include "viewer/loader_support.h"
#include "viewer/options.h"
#include "viewer/search.h"
#include "viewer/settings_file.h"
#include "viewer/text_store.h"

namespace pc {
class Machine;
}

namespace sivo {

inline constexpr int kWindowRows = 26;       // rows of the text window in video memory
inline constexpr int kVirtualColumns = 160;  // cells per row of the virtual screen
inline constexpr int kRowBytes = kVirtualColumns * 2;
inline constexpr int kWindowOffset = kRowBytes;  // the text window begins one row into memory
inline constexpr int kSplitScanLine = 384;
inline constexpr int kMarkerCellHeight = 16;
inline constexpr int kEndFineOffset = 15;

// Facts of the file now shown.
struct FileInfo {
  std::string name;  // as the screen shows it, in CP437
  std::uint64_t size = 0;
  pc::DateTime time;
  std::int32_t realLineCount = 0;
  // Set when the load stopped at the memory budget: the line the F1 window shows (and standard
  // error gets after the end); the status line marks the name with a '*'.
  std::string cutNote;
  // Set when the file became shorter while it was shown: the line the F1 window shows.
  std::string changedNote;
};

struct ViewState {
  std::int32_t topLine = 0;
  std::int16_t fineOffset = 0;
  std::int16_t panOffset = 0;
  std::uint8_t ringTop = 0;
  std::uint16_t charHeight = 16;
  std::uint16_t maxPan = 720;
  // The view follows a text that grows: set at its end, cleared when the view moves back.
  bool following = false;
};

// The 26 rows of the text window off screen; window row r is ring row (ringTop + r) mod 26.
struct RowRing {
  std::array<std::uint8_t, kWindowRows * kRowBytes> cells{};
  std::uint8_t* Row(int ringRow) { return cells.data() + ringRow * kRowBytes; }
};

struct MarkedRange {
  std::int32_t markBegin = 1;
  std::int32_t markEnd = 0;
  bool Holds(std::int32_t line) const { return markBegin <= line && line <= markEnd; }
};

struct Viewer {
  Viewer(pc::Machine& m, ViewerOptions& o) : machine(m), options(o) {}
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  ~Viewer() { ReleaseText(store); }

  pc::Machine& machine;
  ViewerOptions& options;
  TextStore store;
  FileInfo file;
  ViewState view;
  RowRing ring;
  MarkedRange mark;
  SearchSettings search;
  pc::DeviceFile printer{machine};  // LPT1, opened at program start
  VgaState vga;
  std::uint8_t appliedMenuColour = 0, appliedInfoColour = 0;  // last brought to the screen
  bool positionUpdate = false;  // set by ApplyMotion, cleared once the hardware position is set
  bool mouseFound = false;
  // The joystick found (0 stick A, 1 stick B, 2 none) and the readings calibration took, by
  // stick, axis (0 X, 1 Y) and corner (0 upper left, 1 lower right).
  std::uint8_t stick = 2;
  bool stickLookedFor = false;
  std::uint16_t corners[2][2][2] = {};
  // What a load may take (the least of the host's limits); unlimited when not set.
  std::function<std::uint64_t()> memoryAvailable;
  // The text behind the pattern "-".
  ByteReader* standardInput = nullptr;
  // Readln's tab stops (every this many columns); 0: a tab is eight spaces.
  std::size_t tabStop = 0;
  // Where the settings go when the executable cannot keep them; whether the user's settings file
  // was found invalid at start (told once, over the first file).
  SettingsPlaces settings;
  bool settingsInvalid = false;
  // What the walk met (a file that could not be read, a text cut short for memory): one line each,
  // given to reportAfterEnd when the program ends. A file that could not be read makes the exit
  // code 1.
  std::vector<std::string> walkNotes;
  bool walkFailed = false;
  // A test's hook: a text shown from its file is not indexed until the test lets it.
  bool holdIndexer = false;
  std::function<void(std::string_view line)> reportAfterEnd;
};

}  // namespace sivo
