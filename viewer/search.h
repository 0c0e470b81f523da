#pragma once
// The search of F2: a dialog that takes a search text of up to 25 characters, switches case
// sensitivity (F1) and direction (F2), and on Enter finds the next line holding the text. Each
// search goes once around the whole text, from the line behind the last hit, or from the first
// line on screen when the dialog opens and after the text or a switch changed. The hit line is brought near the
// middle of the window, the dialog moves above or below it, and the matched characters are shown
// in the marked colour. Search text, switches and hit count hold for the whole run.
#include <cstdint>
#include <string>
#include <string_view>

namespace sivo {

struct Viewer;

inline constexpr std::size_t kSearchTextMax = 25;

// Kept for the whole run, across dialogs and files.
struct SearchSettings {
  std::string text;
  bool caseSensitive = false;
  bool forward = true;
  // Hits since the count last restarted (at a switch, an edit or the wrap at the text's ends).
  // Wider than the 16 bits of old, so a long text's count does not wrap.
  std::uint32_t hitCount = 0;
};

// One dialog's positions.
struct SearchPass {
  std::int32_t nextLine = 0;  // where the next search begins (it gives up when it comes back there)
  std::int32_t hitLine = 0;
  int hitColumn = 0;  // 1-based position of the match in the hit line
  int hitRow = 0;     // window row of the hit line
  int x = 0, y = 7;   // dialog origin in text-window coordinates
};

// The 1-based position of the first occurrence of pattern in line, 0 when there is none. The
// pattern is given upper-cased (a-z only) when the search ignores case; only a-z fold, umlauts
// are compared as they are. An empty pattern is never found.
int FindInLine(std::string_view line, std::string_view pattern, bool caseSensitive);

// One search from pass.nextLine, once around the text; on a hit the view is moved and redrawn as
// the dialog needs it.
bool SearchStep(Viewer& v, SearchPass& pass);

// F2: runs the dialog until Esc (also taken when no key can come any more).
void SearchDialog(Viewer& v);
// kind: 0 not found, 1 found, 2 plain.
void DrawSearchDialog(Viewer& v, const SearchPass& pass, int kind);
void ShowSearchFlags(Viewer& v, const SearchPass& pass);

}  // namespace sivo
