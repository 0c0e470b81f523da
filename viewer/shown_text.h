#pragma once
// The text now shown, kept up with its file while the viewer runs: what the index found since the
// last look goes into the line count and the facts of the file, a text cut at the index's limits
// is marked, a file that became shorter is noted, and a view that stands at the end of a growing
// text follows it.
#include <memory>
#include <string>

#include "viewer/viewer.h"

namespace sivo {

inline constexpr std::string_view kChangedNote = "Datei ge\x84ndert: Zeilen nach ihrem neuen Ende leer";

// Shows the file from the file itself; false when it is no regular file that can be opened.
bool ShowFromFile(Viewer& v, const std::string& path);

// Shows a text that comes in (a pipe, standard input), kept in memory as it comes: the first
// screen once it is there (or the text ended, or a second passed), the rest followed behind it.
// owned: the reader, when the text keeps it.
void ShowFromStream(Viewer& v, ByteReader& reader, std::unique_ptr<ByteReader> owned);

// Takes in what the index found; true when the line count or the size changed. Once per frame.
bool RefreshShownText(Viewer& v);

// Before End: the last lines of a text still being indexed, found from its file's end (or the
// whole text waited for where they cannot be found so).
void ShowEndOfText(Viewer& v);

// Until the index has the whole text as it is now (End and the search need it); the status line
// then shows what it found.
void WaitForWholeText(Viewer& v);

}  // namespace sivo
