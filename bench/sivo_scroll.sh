#!/usr/bin/env bash
# Sivo scrolling a text for SECONDS (default 10) at 16 scan lines a frame, every frame a new
# picture, beside the same program standing still for as long, in one run: the CPU share of a core
# (user and system time over the wall time) headless (PC_DISPLAY=none: the model, the control loop
# and its retrace waits) and in the window on SDL's offscreen driver with the software renderer
# (the whole process: model, rasterizer, upload, scaling, present). The rasterizer alone is
# bench_vga_frame's figure.
#
#   bash bench/sivo_scroll.sh [BIN_DIR] [SECONDS]      (defaults: build/bin, 10)
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SECONDS_RUN=${2:-10}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

gawk 'BEGIN { srand(3); for (i = 0; i < 20000; i++) { s = ""; n = int(rand() * 150); while (length(s) < n) s = s "Zeile Text Modem " i " "; print substr(s, 1, n) } }' > text.txt
printf '9<Down><wait %d><Esc>' $((SECONDS_RUN * 1000)) > scroll.keys
printf '<wait %d><Esc>' $((SECONDS_RUN * 1000)) > still.keys

share() {  # display, keys: percent of a core
  SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software PC_DISPLAY=$1 PC_KEYS=$2 \
    /usr/bin/time -f '%U %S %e' -o cpu "$BIN/sivo" text.txt < /dev/null > /dev/null 2>&1
  awk '{ printf "%.1f", ($1 + $2) / $3 * 100 }' cpu
}
echo "headless scrolling: $(share none scroll.keys) % of a core; standing still: $(share none still.keys) %"
echo "window scrolling: $(share sdl scroll.keys) % of a core; standing still: $(share sdl still.keys) %"
