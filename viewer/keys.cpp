/*
 * Holds one table that ties a key to an action, a redraw and a help line, so that what a key does
 * and what the menu windows say of it come from the same row. DispatchKey finds the row, runs its
 * action on the viewer or the motion state and then carries out the row's redraw. WriteKeyHelp
 * walks the same table for one window and adds the current state of a switch to its line. A new
 * key needs a row with a key code that no other row has.
 */
#include "viewer/keys.h"

#include <string>

#include "platform/console/keyboard.h"
#include "viewer/colours.h"
#include "viewer/display/status_line.h"
#include "viewer/display/text_window.h"
#include "viewer/fatal_error.h"
#include "viewer/input/joystick.h"
#include "viewer/range.h"
#include "viewer/save_options.h"
#include "viewer/search.h"

namespace sivo {

namespace {

constexpr std::int32_t kPageLines = 24;

// Scan codes and characters share the same numbers: the Home key's scan code 71 is also the
// character 'G'. The extended flag is what keeps the two apart in FindKey.
constexpr KeyCode Scan(std::uint8_t code) { return {true, code}; }
constexpr KeyCode Char(char c) { return {false, static_cast<std::uint8_t>(c)}; }

// 0 becomes 1 and every other value becomes 0, so the result is a plain 0 or 1 whatever the flag
// held.
std::uint8_t Toggled(std::uint8_t flag) { return flag ? 0 : 1; }

// The actions. Each takes the key's code, so one serves a group of keys.
void InfoWindow(Viewer& v, MotionState&, std::uint8_t) { ShowInfoWindow(v); }
void Search(Viewer& v, MotionState&, std::uint8_t) { SearchDialog(v); }
void RangeWindow(Viewer& v, MotionState&, std::uint8_t) { ShowRangeWindow(v); }
void ColourWindow(Viewer& v, MotionState&, std::uint8_t) { ShowColourWindow(v); }
void ControlWindow(Viewer& v, MotionState&, std::uint8_t) { ShowControlWindow(v); }
// Alt-X ends the whole run at once, past every file still to come: text mode, an empty line and
// exit code 1, the way out of an abort.
void EndAtOnce(Viewer& v, MotionState&, std::uint8_t) { FatalError(v.machine, ""); }
void Start(Viewer& v, MotionState&, std::uint8_t) { GoToStart(v); }
void End(Viewer& v, MotionState&, std::uint8_t) { GoToEnd(v); }
void PageUp(Viewer& v, MotionState&, std::uint8_t) { MoveUp(v, kPageLines); }
void PageDown(Viewer& v, MotionState&, std::uint8_t) { MoveDown(v, kPageLines); }
// The arrow's scan code is itself stored as the direction, so the direction constants have to
// agree with the scan codes of the arrow keys. The speed stays as it was.
void Steer(Viewer&, MotionState& motion, std::uint8_t scanCode) { motion.direction = scanCode; }

// "1" to "9": 2 shifted left by the digit - 1; "0", "Q" and "W" the three fastest.
void Speed(Viewer&, MotionState& motion, std::uint8_t key) {
  // '1' gives 2, '5' gives 32 and '9' gives 512; '0' then goes on at four times that. The default
  // branch checks nothing, so only the rows for '1' to '9' may reach it: a character below '1'
  // would make the shift count negative.
  switch (key) {
    case '0': motion.speed = 2048; break;
    case 'Q': motion.speed = 4096; break;
    case 'W': motion.speed = 8192; break;
    default: motion.speed = static_cast<std::uint16_t>(2 << (key - '1')); break;
  }
}
void Faster(Viewer&, MotionState& motion, std::uint8_t) {
  // The step is an eighth of the speed plus 1, and the 1 is what gets it off zero: 0 becomes 1, 64
  // becomes 73. The highest value reached is 9217, from 8192, after which the key does nothing;
  // that fits well within 16 bits.
  if (motion.speed < 8193) motion.speed = static_cast<std::uint16_t>(motion.speed + motion.speed / 8 + 1);
}
void Slower(Viewer&, MotionState& motion, std::uint8_t) {
  // The step never exceeds the speed, so the unsigned value cannot wrap: 1 becomes 0, 8 becomes 6.
  // It does not exactly undo Faster, since 64 goes up to 73 and from there down to 63.
  if (motion.speed > 0) motion.speed = static_cast<std::uint16_t>(motion.speed - (motion.speed / 8 + 1));
}
// The speed is kept, so the next arrow key moves on at the same pace.
void Stop(Viewer&, MotionState& motion, std::uint8_t) { motion.direction = direction::kStopped; }
void TogglePause(Viewer& v, MotionState&, std::uint8_t) { v.options.pauseEachLine = Toggled(v.options.pauseEachLine); }
// This works without a stick as well. The search for one is left to JoystickSteering, which does
// it on its first pass with the option on and steers nothing if none is found.
void ToggleJoystick(Viewer& v, MotionState&, std::uint8_t) { v.options.joystickOn = Toggled(v.options.joystickOn); }
void ToggleMouse(Viewer& v, MotionState&, std::uint8_t) {
  // Without a mouse the option stays as it is. The row's redraw still runs and shows the unchanged
  // state.
  if (v.mouseFound) v.options.mouseOn = Toggled(v.options.mouseOn);
}
void ToggleReadMode(Viewer& v, MotionState&, std::uint8_t) {
  ReadMode& mode = v.options.readMode;
  mode = mode == ReadMode::Blockread ? ReadMode::Readln : ReadMode::Blockread;
}
void Calibrate(Viewer& v, MotionState&, std::uint8_t) { CalibrateJoystick(v); }
void Save(Viewer& v, MotionState&, std::uint8_t) { SaveOptions(v); }
// One action serves all eight colour keys; StepColour is given the character to tell them apart.
// The redraw differs by row: the text and mark colours draw the text window again, the menu and
// info colours go through Recolour.
void Colour(Viewer& v, MotionState&, std::uint8_t key) { StepColour(v.options, key); }
void MarkBegin(Viewer& v, MotionState&, std::uint8_t) { SetMarkBegin(v); }
void MarkEnd(Viewer& v, MotionState&, std::uint8_t) { SetMarkEnd(v); }
void Print(Viewer& v, MotionState&, std::uint8_t) { PrintRange(v); }

// The state functions below are called each time a help line is written, not when the table is
// built, so a window drawn after a toggle shows the new value.
std::string_view OnOff(std::uint8_t flag) { return flag ? "an" : "aus"; }
std::string_view JoystickState(const ViewerOptions& o) { return OnOff(o.joystickOn); }
std::string_view MouseState(const ViewerOptions& o) { return OnOff(o.mouseOn); }
std::string_view ReadModeState(const ViewerOptions& o) {
  return o.readMode == ReadMode::Blockread ? "Blockread" : "Readln";
}

constexpr KeyHelp Info(int row, std::string_view text) { return {HelpWindow::Info, row, 13, text}; }
constexpr KeyHelp Range(int row, std::string_view text) { return {HelpWindow::Range, row, 13, text}; }
constexpr KeyHelp Colours(int row, std::string_view text) { return {HelpWindow::Colours, row, 13, text}; }
constexpr KeyHelp Control(int row, std::string_view text, std::string_view (*state)(const ViewerOptions&) = nullptr) {
  return {HelpWindow::Control, row, 13, text, state};
}
// For keys without a line of their own. Where several keys share one line, as the arrows or the
// speed keys do, the first row of the group carries it and the others use this; its window is
// None, so WriteKeyHelp passes over them for the menu windows.
constexpr KeyHelp kNoHelp{};

using R = Redraw;

// In CP437: "\x84" a-umlaut, "\x94" o-umlaut; 18h to 1Bh are the four arrows.
constexpr KeyRow kKeys[] = {
    {Scan(pc::scan::kF1), InfoWindow, R::Nothing, Info(10, "F1      Hilfe                         ")},
    {Scan(pc::scan::kF2), Search, R::Nothing, Info(11, "F2      Suchen                     -> ")},
    {Scan(pc::scan::kF3), RangeWindow, R::Nothing, Info(12, "F3      Bereich w\x84hlen und Drucken -> ")},
    {Scan(pc::scan::kF4), ColourWindow, R::Nothing, Info(13, "F4      Farben                     -> ")},
    {Scan(pc::scan::kF5), ControlWindow, R::Nothing, Info(14, "F5      Steuerung und Lesemodus    -> ")},
    {Char('O'), Save, R::Nothing, Info(15, "O       Optionen abspeichern          ")},
    {Scan(pc::scan::kAltX), EndAtOnce, R::Nothing, kNoHelp},

    {Scan(pc::scan::kUp), Steer, R::Nothing, {HelpWindow::Control, 5, 15, "\x18\x19\x1A\x1B    Richtung"}},
    {Scan(pc::scan::kDown), Steer, R::Nothing, kNoHelp},
    {Scan(pc::scan::kLeft), Steer, R::Nothing, kNoHelp},
    {Scan(pc::scan::kRight), Steer, R::Nothing, kNoHelp},
    {Char('1'), Speed, R::Nothing, Control(6, " 1..9,0QW Geschwindigkeit")},
    {Char('2'), Speed, R::Nothing, kNoHelp},
    {Char('3'), Speed, R::Nothing, kNoHelp},
    {Char('4'), Speed, R::Nothing, kNoHelp},
    {Char('5'), Speed, R::Nothing, kNoHelp},
    {Char('6'), Speed, R::Nothing, kNoHelp},
    {Char('7'), Speed, R::Nothing, kNoHelp},
    {Char('8'), Speed, R::Nothing, kNoHelp},
    {Char('9'), Speed, R::Nothing, kNoHelp},
    {Char('0'), Speed, R::Nothing, kNoHelp},
    {Char('Q'), Speed, R::Nothing, kNoHelp},
    {Char('W'), Speed, R::Nothing, kNoHelp},
    {Char('+'), Faster, R::Nothing, Control(7, "  +       Geschwindigkeit erh\x94hen")},
    {Char('-'), Slower, R::Nothing, Control(8, "  -       Geschwindigkeit verringern")},
    {Char(pc::key::kEnter), Stop, R::Nothing, kNoHelp},
    {Char(' '), Stop, R::Nothing, kNoHelp},
    {Char('P'), TogglePause, R::Nothing, Control(10, "  P       Pause nach jeder Zeile")},
    {Scan(pc::scan::kPgUp), PageUp, R::Nothing, Control(11, "  PgUp    hochbl\x84ttern")},
    {Scan(pc::scan::kPgDn), PageDown, R::Nothing, Control(12, "  PgDwn   runterbl\x84ttern")},
    {Scan(pc::scan::kHome), Start, R::Nothing, Control(13, "  Home    Textanfang")},
    {Scan(pc::scan::kEnd), End, R::Nothing, Control(14, "  End     Textende")},
    {Char('J'), ToggleJoystick, R::ControlWindow, Control(16, "  J       Joystick: zur Zeit ", JoystickState)},
    {Char('K'), Calibrate, R::Nothing, Control(17, "  K       Joystick kalibrieren")},
    {Char('M'), ToggleMouse, R::ControlWindow, Control(18, "  M       Maus: zur Zeit ", MouseState)},
    {Char('L'), ToggleReadMode, R::ControlWindow, Control(20, "  L       Lesemodus: zur Zeit ", ReadModeState)},

    {Char('A'), MarkBegin, R::TextWindow, Range(5, "  A       Anfang")},
    {Char('E'), MarkEnd, R::TextWindow, Range(6, "  E       Ende")},
    {Char('D'), Print, R::Nothing, Range(7, "  D       Drucken")},

    {Char('Y'), Colour, R::TextWindow, Colours(5, "  Y       Vordergrund")},
    {Char('X'), Colour, R::TextWindow, Colours(6, "  X       Hintergrund")},
    {Char('C'), Colour, R::TextWindow, Colours(7, "  C       Markiert Vordergrund")},
    {Char('V'), Colour, R::TextWindow, Colours(8, "  V       Markiert Hintergrund")},
    {Char('F'), Colour, R::Recolour, Colours(9, "  F       Menu Vordergrund")},
    {Char('G'), Colour, R::Recolour, Colours(10, "  G       Menu Hintergrund")},
    {Char(','), Colour, R::Recolour, Colours(11, "  ,       Info Vordergrund")},
    {Char('.'), Colour, R::Recolour, Colours(12, "  .       Info Hintergrund")},
};

}  // namespace

std::span<const KeyRow> ViewerKeys() { return kKeys; }

// The pointer leads into the constant table and stays valid for the whole run. The first match
// wins, so a second row for the same key would never be reached.
const KeyRow* FindKey(KeyCode key) {
  for (const KeyRow& row : kKeys)
    if (row.key.extended == key.extended && row.key.code == key.code) return &row;
  return nullptr;
}

bool DispatchKey(Viewer& v, MotionState& motion, KeyCode key) {
  if (const KeyRow* row = FindKey(key)) {
    // The action has to come before the redraw, which reads what the action changed: J first turns
    // the joystick option from 0 to 1, and the control window drawn next then says "an".
    row->action(v, motion, key.code);
    switch (row->redraw) {
      case Redraw::TextWindow: RenderLines(v, v.view.topLine, v.view.topLine + kWindowRows - 1, true); break;
      case Redraw::Recolour: Recolour(v); break;
      case Redraw::ControlWindow: ShowControlWindow(v); break;
      case Redraw::Nothing: break;
    }
  }
  // The loop ends at the code 27, also as the second code of an extended key.
  return key.code != pc::key::kEsc;
}

// Help columns count from the view's first column: with a = 10, a line at column 13 is written at
// 23. Rows are used as they stand in the table.
void WriteKeyHelp(Viewer& v, HelpWindow window, int a) {
  for (const KeyRow& row : kKeys) {
    const KeyHelp& help = row.help;
    if (help.window != window) continue;
    std::string text(help.text);
    // The state follows directly, so the table's text must end in the space that parts them, as in
    // "zur Zeit " and "an".
    if (help.state) text += help.state(v.options);
    WriteAt(v, a + help.column, help.row, v.options.menuColour, text);
  }
}

}  // namespace sivo
