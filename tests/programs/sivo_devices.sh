#!/usr/bin/env bash
# Sivo steered by a scripted mouse and a scripted joystick (stick B only): pushed all the way
# down, each brings the end of the text on the screen (the last line in the window's last row, or
# one row higher when the text stands at the end with its last scan lines up).
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
for i in $(seq 1 300); do echo "Dies ist Zeile $i"; done > lang.txt

# M switches the mouse on (the F5 window shows it; Space goes on and stops); 400 mickeys down is
# the lower end of the range.
printf 'm <wait 3000><screen mouse.txt><Esc>' > mouse.keys
printf '<wait 1000><move 0 400>' > mouse.moves
PC_KEYS=mouse.keys PC_MOUSE=mouse.moves "$BIN/sivo" lang.txt < /dev/null > out.txt
grep -q '^Dies ist Zeile 300$' mouse.txt || fail "mouse: $(head -1 mouse.txt)"

printf 'j <wait 3000><screen stick.txt><Esc>' > stick.keys
printf '<B 0 0><wait 1000><B 0 100>' > stick.moves
PC_KEYS=stick.keys PC_JOYSTICK=stick.moves "$BIN/sivo" lang.txt < /dev/null > out.txt
grep -q '^Dies ist Zeile 300$' stick.txt || fail "joystick: $(head -1 stick.txt)"

# A faulty script is named and plays nothing.
printf '<C 0 0>' > bad.moves
PC_JOYSTICK=bad.moves "$BIN/sivo" lang.txt < /dev/null > out.txt 2> err.txt
grep -q 'PC_JOYSTICK: bad.moves: unbekannt <C 0 0>' err.txt || fail "faulty script: $(cat err.txt)"
echo "sivo devices tests passed"
