#!/usr/bin/env bash
# Velmora on a real terminal (tmux): in the MiniTerminal the control keys go to the line as their
# codes; elsewhere Ctrl-C ends the program with exit code 130, SIGQUIT from another process ends
# it through the exit chain, and the terminal is usable again after every way out.
set -euo pipefail
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 0; }
source "$(dirname "$0")/lib/scratch.sh"
run=0  # each run gets its own tmux server
tmx() { tmux -L "velmora-keys-$$-$run" -f /dev/null "$@"; }
at_exit 'tmx kill-server 2> /dev/null'
fail() { echo "FAIL: $*" >&2; tmx capture-pane -p -t t 2> /dev/null >&2 || true; exit 1; }
# Waits up to 30 s for a condition.
wait_for() { for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done; fail "timed out: $2"; }
pane_has() { tmx capture-pane -p -t t | grep -q "$1"; }

# Runs velmora on T.VLM in a fresh pane; the shell there notes the exit code and the terminal modes.
start() {
  rm -f rc stty.out
  tmx kill-server 2> /dev/null || true
  run=$((run + 1))
  tmx new-session -d -s t -x 80 -y 25 -c "$WORK" \
    "PC_COM1='exec:cat > ct.out' '$BIN/velmora' T; echo \$? > rc.tmp; stty -a > stty.out; mv rc.tmp rc; sleep 60"
}
terminal_restored() { grep -qw icanon stty.out && grep -qw echo stty.out && grep -qw isig stty.out; }

printf 'SETUP COM1 9600 8 N 1 4 BUFFER\nTERMINAL "Handbetrieb"\n' > T.VLM
start
wait_for 'pane_has "MiniTerminal aktiviert"' "MiniTerminal"
tmx send-keys -t t a b C-c 'C-\' C-z C-s C-q C-j
wait_for '[ "$(stat -c %s ct.out 2> /dev/null || echo 0)" -ge 8 ]' "keys on the line"
[ "$(od -An -tx1 ct.out | tr -d ' \n')" = "6162031c1a13110a" ] || fail "keys on the line: $(od -An -c ct.out)"
tmx send-keys -t t F10 j
wait_for '[ -f rc ]' "end after F10"
[ "$(cat rc)" = 1 ] || fail "F10: exit code $(cat rc)"
terminal_restored || fail "F10: terminal not restored: $(cat stty.out)"

printf 'DELAY 60000\n' > T.VLM
start
wait_for 'pane_has "Velmora 1.1"' "banner"
tmx send-keys -t t C-c
wait_for '[ -f rc ]' "end after Ctrl-C"
[ "$(cat rc)" = 130 ] || fail "Ctrl-C: exit code $(cat rc)"
terminal_restored || fail "Ctrl-C: terminal not restored"

start
wait_for 'pane_has "Velmora 1.1"' "banner"
pid=$(pgrep -x velmora -P "$(tmx display -p -t t '#{pane_pid}')") || fail "no velmora to signal"
kill -QUIT "$pid"
wait_for '[ -f rc ]' "end after SIGQUIT"
[ "$(cat rc)" = 131 ] || fail "SIGQUIT: exit code $(cat rc)"
terminal_restored || fail "SIGQUIT: terminal not restored"
echo ok
