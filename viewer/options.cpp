#include "viewer/options.h"

namespace sivo {

// Initialised data, stored whole in the executable. The marker is written character by
// character so that it is the only copy of its text in the program.
ViewerOptions viewerOptions = {
    11,
    {'S', 'I', 'V', 'O', 'K', 'E', 'N', ' ', '1', '.', '0'},
    0x1E,  // text: yellow on blue
    0x38,  // menu: dark grey on cyan
    0x3A,  // info: light green on cyan
    0x1A,  // marked: light green on blue
    0,
    0,
    {0, 1000, 0, 1000},
    0,
    ReadMode::Blockread,
};

}  // namespace sivo
