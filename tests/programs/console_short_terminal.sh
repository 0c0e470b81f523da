#!/usr/bin/env bash
# A terminal of 24 rows (tmux): the part of the screen with the cursor is shown, so the prompt on
# the 25th row and the typing stay visible, and a notice follows the program's end. Sivo's status
# line stays on the last row with the text's first line above it at the start and its last line
# after End.
set -euo pipefail
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 0; }
source "$(dirname "$0")/lib/scratch.sh"
tmx() { tmux -L "$server" -f /dev/null "$@"; }
at_exit 'for s in velmora sivo; do server="short-terminal-$$-$s" tmx kill-server 2> /dev/null || true; done'
fail() { echo "FAIL: $*" >&2; tmx capture-pane -p >&2 || true; exit 1; }
# Waits up to 20 s for a condition on the pane.
until_ok() { for _ in $(seq 200); do eval "$1" && return 0; sleep 0.1; done; fail "$2"; }
await() {
  local text=$1
  until_ok 'tmx capture-pane -p | grep -q "$text"' "no '$text'"
}
# Row N of the pane is exactly TEXT; row N matches PATTERN.
row_is() { tmx capture-pane -p | sed -n "$1p" | grep -qx "$2"; }
row_has() { tmx capture-pane -p | sed -n "$1p" | grep -q "$2"; }

# Each program gets its own tmux server: one ended and started again under the same name can race.
server="short-terminal-$$-velmora"
{
  for i in $(seq 30); do printf 'ECHO "Zeile %d"\r\n' "$i"; done
  printf 'LET $A = READCON "Eingabe: "\r\nECHO $A\r\n'
} > "$WORK/T.VLM"
tmx new-session -d -x 80 -y 24 "cd $WORK && TERM=xterm PC_DISPLAY=terminal $BIN/velmora T; echo EXIT \$?; sleep 60"
await 'Eingabe:'
tmx capture-pane -p | sed -n 24p | grep -q '^Eingabe:' || fail "prompt not on the last row"
tmx send-keys hallo
await 'Eingabe: hallo'
tmx send-keys Enter
await 'EXIT 0'
tmx capture-pane -p | grep -q 'Terminal 80x24 kleiner als 80x25' || fail "no notice after the end"

for i in $(seq 500); do printf 'Zeile %d\r\n' "$i"; done > "$WORK/z.txt"
server="short-terminal-$$-sivo"
# The pane's own TERM, so that tmux's End is the End of the terminal description.
tmx new-session -d -x 80 -y 24 "cd $WORK && PC_DISPLAY=terminal $BIN/sivo z.txt; echo EXIT \$?; sleep 60"
until_ok 'row_is 1 "Zeile 1" && row_is 23 "Zeile 23" && row_has 24 "^ F1 Hilfe.*Zeile: *1 "' \
  "start: not the first 23 lines above the status line"
tmx send-keys End
until_ok 'row_is 1 "Zeile 478" && row_is 23 "Zeile 500" && row_has 24 "^ F1 Hilfe.*Zeile: *477 "' \
  "after End: not the last 23 lines above the status line"
tmx send-keys Escape
await 'EXIT 0'
echo ok
