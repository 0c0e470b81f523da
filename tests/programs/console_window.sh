#!/usr/bin/env bash
# The window on SDL's offscreen driver, as a user's program meets it: keys from a key script,
# <screen> and <frame> items mid-run, and the frame as a 720x400 PPM of what the screen shows.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=sdl SDL_VIDEODRIVER=offscreen

mkdir sub
printf 'abc<screen sub/mid.txt><frame mid.ppm>d<Enter>' > keys
PC_KEYS=keys PC_SCREEN=screen "$BIN/console_probe" line > out 2> err || fail "line: exit code $?"
grep -qx 'Eingabe: abc' sub/mid.txt || fail "screen item: not the screen after abc"
grep -qx 'Gelesen: \[abcd\]' screen || fail "line: result missing"
[ "$(head -c 15 mid.ppm)" = "$(printf 'P6\n720 400\n255\n')" ] || fail "frame item: no PPM header"
[ "$(stat -c %s mid.ppm)" -eq $((15 + 720 * 400 * 3)) ] || fail "frame item: not 720x400"
[ ! -s err ] || fail "unexpected messages: $(cat err)"

# No window can be opened: the terminal is used (none here: no controlling terminal), and it is said.
rc=0
SDL_VIDEODRIVER=nonexistent PC_KEYS=keys PC_SCREEN=screen setsid -w "$BIN/console_probe" line > out 2> err < /dev/null || rc=$?
[ "$rc" -eq 0 ] || fail "no window: exit code $rc"
grep -q 'PC_DISPLAY=sdl: Fenster nicht moeglich' err || fail "no window: no message"
echo ok
