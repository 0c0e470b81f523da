#!/usr/bin/env bash
# SivoIRC replaying a generated IRC log piece headless (PC_DISPLAY=none), beside tmux drawing the
# same bytes in a detached 80x25 pane, in one run.
#
#   bash bench/sivoirc_replay.sh [BIN_DIR] [SIZE_MB]      (defaults: build/bin, 100)
#
# The piece is what a full-screen IRC client sends: for every line a scrolling region of rows 1 to
# 22, a line feed at its bottom, the new line there with colours, the status line and the input
# line redrawn.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SIZE_MB=${2:-100}
WORK=$(mktemp -d)
trap 'tmux -L sivoirc-bench kill-server 2>/dev/null || true; rm -rf "$WORK"' EXIT
cd "$WORK"

awk 'BEGIN {
  srand(11); e = sprintf("%c", 27); size = 0; n = 0
  split("anna bert carla dieter eva franz gabi", nicks, " ")
  text = "hat jemand die neue Version schon ausprobiert? bei mir laeuft sie ganz gut, nur das Modem "
  while (size < 1048576) {
    n++
    nick = nicks[n % 7 + 1]
    msg = substr(text, 1, int(rand() * 60) + 10)
    s = e "[1;22r" e "[22;1H\n" e "[1;3" (n % 7 + 1) "m<" nick ">" e "[0m " msg n
    s = s e "[r" e "[23;1H" e "[7m[12:" sprintf("%02d", n % 60) "] [#kanal] [" n "]" e "[K" e "[0m"
    s = s e "[25;1H" e "[K" e "[25;1H"
    printf "%s", s
    size += length(s)
  }
}' > block
for ((i = 0; i < SIZE_MB; i++)); do cat block; done > piece
BYTES=$(stat -c %s piece)
cat piece > /dev/null

rate() {  # name, seconds
  awk -v n="$1" -v s="$2" -v b="$BYTES" 'BEGIN { printf "%-30s %7.2f s  %8.1f MB/s\n", n, s, b / s / 1048576 }'
}
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }

echo "piece: $((BYTES / 1048576)) MB"
t0=$(now)
PC_DISPLAY=none "$BIN/sivoirc" piece out.txt < /dev/null > /dev/null
rate "sivoirc headless" "$(elapsed "$t0")"
echo "  $(wc -l < out.txt) lines written"

if command -v tmux > /dev/null; then
  t0=$(now)
  tmux -L sivoirc-bench -f /dev/null new-session -d -x 80 -y 25 "cat piece; tmux -L sivoirc-bench wait-for -S done; sleep 60"
  tmux -L sivoirc-bench wait-for done
  rate "tmux pane (peer)" "$(elapsed "$t0")"
fi
