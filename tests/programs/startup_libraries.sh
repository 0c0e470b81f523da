#!/usr/bin/env bash
# What the programs load at start: SDL and the window systems and sound servers behind it are not
# linked, a run that opens no window and sounds no tone loads none of them, and the window loads
# SDL when it opens. Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"

host_libs='lib(SDL2|X11|xcb|wayland|pulse|asound)[^ ]*'
for p in velmora sivo sivoirc quernel console_probe; do
  [[ -e $BIN/$p ]] || continue
  libs=$(ldd "$BIN/$p")
  linked=$(grep -oE "$host_libs" <<< "$libs" | sort -u | tr "\n" " " || true)
  [[ -z $linked ]] || fail "$p links $linked"
done

printf 'From a@x Mon\nHallo\n' > folder
LD_DEBUG=files PC_DISPLAY=none "$BIN/quernel" folder out > /dev/null 2> loaded || fail "quernel: exit code $?"
! grep -qE "file=$host_libs" loaded || fail "quernel without a window loads $(grep -oE "file=$host_libs" loaded | head -n 3)"

printf '<Enter>' > keys
LD_DEBUG=files PC_DISPLAY=sdl SDL_VIDEODRIVER=offscreen PC_KEYS=keys "$BIN/console_probe" line > /dev/null 2> loaded \
  || fail "window: exit code $?"
grep -q 'file=libSDL2' loaded || fail "the window did not load SDL"
echo "start-up library tests passed"
