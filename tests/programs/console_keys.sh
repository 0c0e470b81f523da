#!/usr/bin/env bash
# Keys from PC_KEYS and the screen in PC_SCREEN, headless: a line typed with editing, the exit
# when the keys are used up, and a key file that cannot be read.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none

printf 'abc<Backspace>d\n<wait 20><Enter>' > keys
PC_KEYS=keys PC_SCREEN=screen "$BIN/console_probe" line > out || fail "line: exit code $?"
grep -qx 'Eingabe: abd' screen || fail "line: echo missing"
grep -qx 'Gelesen: \[abd\]' screen || fail "line: result missing"
[ "$(wc -l < screen)" -eq 25 ] || fail "line: screen dump is not 25 rows"
grep -q '╔══ Konsolen-Probe ══╗  Grüße' screen || fail "line: CP437 glyphs not in UTF-8"

printf 'x<F1>' > keys
rc=0
PC_KEYS=keys PC_SCREEN=screen "$BIN/console_probe" keys > out 2> err || rc=$?
[ "$rc" -eq 2 ] || fail "used-up keys: exit code $rc"
grep -q 'Keine Eingabe mehr' err || fail "used-up keys: no message"
grep -q '^\[120 x\] \[0 59\]' screen || fail "used-up keys: screen not written on the way out"

rc=0
PC_KEYS=missing-file PC_SCREEN=screen "$BIN/console_probe" wait > out 2> err || rc=$?
[ "$rc" -eq 2 ] || fail "missing key file: exit code $rc"
grep -q 'PC_KEYS: Datei missing-file nicht lesbar' err || fail "missing key file: no message"
echo ok
