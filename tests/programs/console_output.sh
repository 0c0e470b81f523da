#!/usr/bin/env bash
# Standard output: redirected, the bytes go out unchanged and the screen never sees them; on a
# terminal, the ANSI console interprets them into the screen and no escape sequence reaches the
# terminal: with no display showing the screen, its text is copied to standard error as a plain
# line.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none

PC_SCREEN=screen "$BIN/console_probe" echo > out < /dev/null || fail "redirected: exit code $?"
printf '\033[31mrot\033[0m\r\n' | cmp -s - out || fail "redirected: bytes changed"
! grep -q rot screen || fail "redirected: the screen shows standard output"

if command -v script > /dev/null; then
  PC_SCREEN=screen script -qec "$BIN/console_probe echo" typescript > /dev/null < /dev/null ||
    fail "terminal: exit code $?"
  grep -qx 'rot' screen || fail "terminal: ANSI text not on the screen"
  ! grep -q $'\033\\[31m' typescript || fail "terminal: escape sequences reached the terminal"
  grep -q '^rot' typescript || fail "terminal: no plain line on standard error"
fi
echo ok
