#!/usr/bin/env bash
# On a terminal (tmux, 80x24): a converter in a pipe leaves the terminal to the pipe (grep's lines
# stay after quernel ends), and a fatal signal (SIGSEGV, SIGABRT, the abort of an uncaught
# exception) gives the terminal back as it was before the program took it, then ends the program
# with that signal.
# Arguments: the bin directory and the source directory.
set -euo pipefail
bin=$1
command -v tmux > /dev/null || { echo "skipped: no tmux"; exit 0; }
work=$(mktemp -d)
tmx() { tmux -L "$server" -f /dev/null "$@"; }
servers=()
trap 'for s in "${servers[@]}"; do server=$s tmx kill-server 2> /dev/null || true; done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; tmx capture-pane -p >&2 || true; exit 1; }
# Waits up to 20 s for a condition.
until_ok() { for _ in $(seq 200); do eval "$1" && return 0; sleep 0.1; done; fail "$2"; }
await() {
  local text=$1
  until_ok 'tmx capture-pane -p | grep -q "$text"' "no '$text'"
}
# A pane of its own server running COMMAND through run.sh.
start() {
  server="cli-terminal-$$-$1"
  servers+=("$server")
  shift
  tmx new-session -d -x 80 -y 24 "cd $work && bash run.sh $*"
}
cd "$work"
# The command's process id goes to pid, the terminal's settings before and after it to stty files.
cat > run.sh <<'SH'
ulimit -c 0
stty -a > before.txt
sh -c 'echo $$ > pid; exec "$@"' sh "$@"
echo "EXIT $?"
stty -a > after.txt
sleep 60
SH

for i in 1 2 3 4; do printf 'From u%d@x Mon\nSubject: Brief %d\n\nText\n' "$i" "$i"; done > real.mbox
printf '%s real.mbox | grep --line-buffered Subject\n' "$bin/quernel" > pipe.sh
start grep bash pipe.sh
await 'EXIT 0'
for i in 1 2 3 4; do tmx capture-pane -p | grep -qx "Subject: Brief $i" || fail "grep's line $i is gone"; done
printf '%s real.mbox | head -3\n' "$bin/quernel" > pipe.sh
start head bash pipe.sh
await 'EXIT 0'
tmx capture-pane -p | grep -qx 'Subject: Brief 1' || fail "head's lines are gone"

# A signal to a program that holds the terminal: velmora waiting for a line, sivo showing a text,
# a program that throws when a key comes.
printf 'LET $A = READCON "Eingabe: "\r\n' > T.VLM
printf 'Zeile\n' > z.txt
for case in "velmora T|Eingabe:|SEGV|139" "sivo z.txt|Zeile|ABRT|134" "console_probe throw|wirft|key|134"; do
  IFS='|' read -r command shown sig code <<< "$case"
  rm -f pid after.txt
  start "${command%% *}" env TERM=xterm PC_DISPLAY=terminal "$bin/$command"
  await "$shown"
  until_ok '[[ -s pid ]]' "no pid"
  if [[ $sig == key ]]; then tmx send-keys x; else kill -"$sig" "$(cat pid)"; fi
  await "EXIT $code"
  until_ok '[[ -s after.txt ]]' "no stty after the end"
  cmp -s before.txt after.txt || fail "$command after $sig: $(diff before.txt after.txt)"
done
echo ok
