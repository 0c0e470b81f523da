#!/usr/bin/env bash
# A terminal of 24 rows (tmux): the part of the screen with the cursor is shown, so the prompt on
# the 25th row and the typing stay visible, and a notice follows the program's end.
set -euo pipefail
bin=$1
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 0; }
work=$(mktemp -d)
server="short-terminal-$$"
tmx() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tmx kill-server 2> /dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; tmx capture-pane -p >&2 || true; exit 1; }
# Waits up to 20 s for the pane to show the text.
await() { for _ in $(seq 200); do tmx capture-pane -p | grep -q "$1" && return 0; sleep 0.1; done; fail "no '$1'"; }

{
  for i in $(seq 30); do printf 'ECHO "Zeile %d"\r\n' "$i"; done
  printf 'LET $A = READCON "Eingabe: "\r\nECHO $A\r\n'
} > "$work/T.VLM"
tmx new-session -d -x 80 -y 24 "cd $work && TERM=xterm PC_DISPLAY=terminal $bin/velmora T; echo EXIT \$?; sleep 60"
await 'Eingabe:'
tmx capture-pane -p | sed -n 24p | grep -q '^Eingabe:' || fail "prompt not on the last row"
tmx send-keys hallo
await 'Eingabe: hallo'
tmx send-keys Enter
await 'EXIT 0'
tmx capture-pane -p | grep -q 'Terminal 80x24 kleiner als 80x25' || fail "no notice after the end"
echo ok
