#pragma once
// The still line at the bottom (video memory row 0, shown below the split) and the information
// window (F1).
#include "viewer/viewer.h"

namespace sivo {

// Once per file, after its first render.
void ShowStatusLine(Viewer& v);
// Once per control-loop pass: column and line of the view.
void ShowPosition(Viewer& v);
// F1: the file's facts and the keys; waits for a key without reading it.
void ShowInfoWindow(Viewer& v);

}  // namespace sivo
