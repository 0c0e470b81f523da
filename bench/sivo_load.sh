#!/usr/bin/env bash
# Sivo loading a 1.1 GB text of 12.5 million lines until its last line is on the screen after End,
# in both reading modes, beside pagers reaching the end of the same file in the same run: the
# median of ROUNDS runs each (default 5), with the peak resident memory. The file is generated once
# into DATA_DIR and kept there.
#
#   bash bench/sivo_load.sh [BIN_DIR] [DATA_DIR]      (defaults: build/bin, build-bench/data)
#
# How each reaches the end (each counts every line on the way), the file in the page cache:
#   sivo      PC_DISPLAY=none, keys <End><screen end.txt><Esc>, start to exit; Readln mode through
#             a copy of the program whose options record says Readln
#   vim -R    -es +'$' +q: reads the whole file, moves to the last line and quits, start to exit
#   less -N   +G in an 80x25 tmux pane, start until its screen shows "(END)" (with line numbers)
#   most      +<last line> in an 80x25 tmux pane, start until its status line shows "100%"
#   wc -l     for scale
# The pagers in tmux are timed by watching the pane every 10 ms; their memory is taken at exit.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
ROUNDS=${ROUNDS:-5}
source "$(dirname "$0")/timing.sh"
DATA=$(work_dir "${2:-build-bench/data}")
TEXT=$DATA/sivo-text.txt
RUN=$(mktemp -d)
SOCKET=sivo-load-bench-$$
trap 'tmux -L "$SOCKET" kill-server 2> /dev/null || true; rm -rf "$RUN"' EXIT

if [[ ! -s $TEXT ]]; then
  echo "making $TEXT (once)" >&2
  # 125,000 lines of German words with a tab now and then: 2 % empty, 1 % of 160 to 299
  # characters (they go on as further lines in Blockread mode), the rest 15 to 159; LF ends.
  # Repeated a hundred times.
  gawk 'BEGIN {
    srand(5); nw = split("der die das und ist nicht ein eine zu den mit sich des auf fuer von dem im Text Zeile Modem Fenster Datei lesen", w, " ")
    for (i = 0; i < 125000; i++) {
      r = rand(); len = r < 0.02 ? 0 : r < 0.03 ? 160 + int(rand() * 140) : 15 + int(rand() * 145)
      s = ""; while (length(s) < len) s = s w[int(rand() * nw) + 1] (rand() < 0.03 ? "\t" : " ")
      print substr(s, 1, len)
    }
  }' > "$RUN/block"
  for ((i = 0; i < 100; i++)); do cat "$RUN/block"; done > "$TEXT.part"
  mv "$TEXT.part" "$TEXT"
fi
BYTES=$(stat -c %s "$TEXT")
LINES=$(wc -l < "$TEXT")
cat "$TEXT" > /dev/null  # into the page cache

# A copy of sivo that loads in Readln mode: the last byte of its options record (found by its
# marker) says Readln.
cp "$BIN/sivo" "$RUN/sivo-readln"
at=$(grep -obUa 'SIVOKEN 1.0' "$RUN/sivo-readln" | head -n 1 | cut -d: -f1)
printf '\x00' | dd of="$RUN/sivo-readln" bs=1 seek=$((at - 1 + 27)) conv=notrunc status=none
printf '<End><screen %s/end.txt><Esc>' "$RUN" > "$RUN/end.keys"

# One run of a program that ends by itself: "seconds peak_kB".
direct() {
  local t0 s
  t0=$(now)
  /usr/bin/time -f %M -o "$RUN/rss" bash -c "$(declare -f "$1"); $1" < /dev/null > /dev/null 2>&1 || true
  s=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }')
  echo "$s $(tail -n 1 "$RUN/rss")"
}
# One run of a pager in a tmux pane until the pane shows the marker: "seconds peak_kB".
in_pane() {  # marker, command
  local t0 s
  rm -f "$RUN/rss"
  t0=$(now)
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 80 -y 25 "/usr/bin/time -f %M -o '$RUN/rss' $2"
  until tmux -L "$SOCKET" capture-pane -p 2> /dev/null | grep -qF "$1"; do sleep 0.01; done
  s=$(awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.4f", b - a }')
  tmux -L "$SOCKET" send-keys q
  while tmux -L "$SOCKET" has-session 2> /dev/null; do sleep 0.01; done
  echo "$s $(tail -n 1 "$RUN/rss")"
}
sivo_blockread() { PC_DISPLAY=none PC_KEYS=$RUN/end.keys "$BIN/sivo" "$TEXT"; }
sivo_readln() { PC_DISPLAY=none PC_KEYS=$RUN/end.keys "$RUN/sivo-readln" "$TEXT"; }
VIM=$(command -v vim || command -v vim.tiny || true)
peer_vim() { "$VIM" -R -es -u NONE -i NONE +'$' +q "$TEXT"; }
peer_wc() { wc -l "$TEXT"; }
export BIN RUN TEXT VIM

row() {  # name, how (direct or in_pane), arguments
  local name=$1 how=$2
  shift 2
  : > "$RUN/runs"
  for ((r = 0; r < ROUNDS; r++)); do "$how" "$@" >> "$RUN/runs"; done
  printf '%-16s %8.3f s  peak %6.0f MB  %.2fx the file\n' "$name" "$(cut -d' ' -f1 "$RUN/runs" | median)" \
    "$(cut -d' ' -f2 "$RUN/runs" | median | awk '{ print $1 / 1024 }')" \
    "$(cut -d' ' -f2 "$RUN/runs" | median | awk -v b="$BYTES" '{ print $1 * 1024 / b }')"
}

printf 'text: %d MB, %d lines; median of %d runs\n' $((BYTES >> 20)) "$LINES" "$ROUNDS"
row "sivo Blockread" direct sivo_blockread
grep -q "Zeile:" "$RUN/end.txt" || { echo "sivo did not show the end" >&2; exit 1; }
row "sivo Readln" direct sivo_readln
[[ -n $VIM ]] && row "vim -R" direct peer_vim
command -v less > /dev/null && row "less -N" in_pane "(END)" "less -N +G '$TEXT'"
command -v most > /dev/null && row "most" in_pane "100%" "most +$LINES '$TEXT'"
row "wc -l" direct peer_wc
