#!/usr/bin/env bash
# Standard output: redirected, the bytes go out unchanged and the screen never sees them; on a
# terminal, the ANSI console interprets them into the screen and no byte reaches the terminal.
set -euo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export PC_DISPLAY=none
fail() { echo "FAIL: $*" >&2; exit 1; }

PC_SCREEN=screen "$bin/console_probe" echo > out < /dev/null || fail "redirected: exit code $?"
printf '\033[31mrot\033[0m\r\n' | cmp -s - out || fail "redirected: bytes changed"
! grep -q rot screen || fail "redirected: the screen shows standard output"

if command -v script > /dev/null; then
  PC_SCREEN=screen script -qec "$bin/console_probe echo" typescript > /dev/null < /dev/null ||
    fail "terminal: exit code $?"
  grep -qx 'rot' screen || fail "terminal: ANSI text not on the screen"
  ! grep -q rot typescript || fail "terminal: bytes reached the terminal"
fi
echo ok
