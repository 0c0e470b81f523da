#!/usr/bin/env bash
# SivoIRC replaying a generated IRC log piece headless (PC_DISPLAY=none), beside tmux drawing the
# same bytes in a detached 80x25 pane, in one run, ROUNDS rounds (default 3), medians printed.
#
#   bash bench/sivoirc_replay.sh [BIN_DIR] [SIZE_MB] [DATA_DIR]   (defaults: build/bin, 100, none)
#
# The piece is what a full-screen IRC client sends: for every line a scrolling region of rows 1 to
# 22, a line feed at its bottom, the new line there with colours, the status line and the input
# line redrawn.
# With DATA_DIR the piece is generated there once and kept; otherwise in a temporary directory.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SIZE_MB=${2:-100}
ROUNDS=${ROUNDS:-3}
source "$(dirname "$0")/timing.sh"
DATA=$(work_dir "${3:-}")
PIECE=$DATA/irc-scrolling-piece-${SIZE_MB}MB
RUN=$(mktemp -d "$DATA/run.XXXXXX")
SOCKET=sivoirc-bench-$$
trap 'tmux -L $SOCKET kill-server 2>/dev/null || true; rm -rf "$RUN"; [[ -n ${3:-} ]] || rm -rf "$DATA"' EXIT
cd "$RUN"

if [[ ! -s $PIECE ]]; then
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
  for ((i = 0; i < SIZE_MB; i++)); do cat block; done > "$PIECE.part"
  mv "$PIECE.part" "$PIECE"
fi
ln -s "$PIECE" piece
BYTES=$(stat -c %s "$PIECE")
cat piece > /dev/null

tmux_pane() {
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 \
    "cat piece; tmux -L $SOCKET wait-for -S done; sleep 60"
  tmux -L "$SOCKET" wait-for done
  tmux -L "$SOCKET" kill-server
}
for ((r = 0; r < ROUNDS; r++)); do
  wall sh -c "PC_DISPLAY=none '$BIN/sivoirc' piece out.txt < /dev/null > /dev/null" >> times.sivoirc
  lines=$(wc -l < out.txt)
  rm -f out.txt
  if command -v tmux > /dev/null; then wall tmux_pane >> times.tmux; fi
done

rate() {  # name, seconds
  awk -v n="$1" -v s="$2" -v b="$BYTES" 'BEGIN { printf "%-30s %7.3f s  %8.1f MB/s\n", n, s, b / s / 1048576 }'
}
echo "piece: $((BYTES / 1048576)) MB, median of $ROUNDS rounds"
rate "sivoirc headless" "$(median < times.sivoirc)"
echo "  $lines lines written"
[[ -s times.tmux ]] && rate "tmux pane (peer)" "$(median < times.tmux)"
exit 0
