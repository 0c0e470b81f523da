#pragma once
// The viewer's keys as one table: each row is a key (an extended key by its scan code, an ordinary
// one by its upper-case character), what it does, what the control loop redraws after it, and the
// line of help that lists it in one of the menu windows. The control loop dispatches through the
// table and the windows of F1, F3, F4 and F5 write their key lines from it.
#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/control_loop.h"

namespace sivo {

struct KeyCode {
  bool extended;      // the scan code of an extended key, else a character
  std::uint8_t code;  // upper-cased (a to z only), as the loop reads it
};

// What the control loop brings up to date after a key's action.
enum class Redraw : std::uint8_t { Nothing, TextWindow, Recolour, ControlWindow };

// The window whose key lines hold a key's help.
enum class HelpWindow : std::uint8_t { None, Info, Range, Colours, Control };

struct KeyHelp {
  HelpWindow window = HelpWindow::None;
  int row = 0;     // window row
  int column = 0;  // from the view's first column
  std::string_view text;
  // The switch's state written behind the text ("an", "aus", ...), for keys that toggle one.
  std::string_view (*state)(const ViewerOptions&) = nullptr;
};

struct KeyRow {
  KeyCode key;
  void (*action)(Viewer&, MotionState&, std::uint8_t code);
  Redraw redraw;
  KeyHelp help;
};

std::span<const KeyRow> ViewerKeys();
// The row of the key; null for a key that does nothing.
const KeyRow* FindKey(KeyCode key);

// Runs the key's action and its redraw; false for Esc (leave the loop).
bool DispatchKey(Viewer& v, MotionState& motion, KeyCode key);

// Writes the help lines of the keys that the window lists, in the menu colour, with a the view's
// first column.
void WriteKeyHelp(Viewer& v, HelpWindow window, int a);

}  // namespace sivo
