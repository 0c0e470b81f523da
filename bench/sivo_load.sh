#!/usr/bin/env bash
# Sivo loading a 1.1 GB text of 12.5 million lines until its last line is on the screen after End,
# in both reading modes, beside pagers reaching the end of the same file in the same run: the
# median of five runs each, with the peak resident memory. The file is made once and kept.
#
#   bash bench/sivo_load.sh [BIN_DIR] [DATA_DIR]      (defaults: build/bin, build-bench/data)
#
# How each reaches the end (all count every line on the way):
#   sivo      PC_DISPLAY=none, keys <End><screen end.txt><Esc>; Readln through a copy of the
#             program whose options record says Readln
#   less -N   +G under `script` (a pty of 80x25), with q typed behind it: less shows the last
#             page with its line numbers, then quits
#   vim -R    -es +'$' +q: Ex mode moves to the last line and quits (no screen is drawn)
#   most      +<last line> under `script`, q typed behind it
#   wc -l     for scale
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
DATA=${2:-build-bench/data}
RUNS=5
mkdir -p "$DATA"
DATA=$(cd "$DATA" && pwd)
TEXT=$DATA/text.txt
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

if [[ ! -s $TEXT ]]; then
  echo "making $TEXT (once)" >&2
  # 125,000 lines of German words with a tab now and then: 2 % empty, 1 % of 160 to 299
  # characters (they go on as further lines in Blockread mode), the rest 15 to 159; LF ends.
  gawk 'BEGIN {
    srand(5); nw = split("der die das und ist nicht ein eine zu den mit sich des auf fuer von dem im Text Zeile Modem Fenster Datei lesen", w, " ")
    for (i = 0; i < 125000; i++) {
      r = rand(); len = r < 0.02 ? 0 : r < 0.03 ? 160 + int(rand() * 140) : 15 + int(rand() * 145)
      s = ""; while (length(s) < len) s = s w[int(rand() * nw) + 1] (rand() < 0.03 ? "\t" : " ")
      print substr(s, 1, len)
    }
  }' > "$WORK/block"
  for ((i = 0; i < 100; i++)); do cat "$WORK/block"; done > "$TEXT.part"
  mv "$TEXT.part" "$TEXT"
fi
BYTES=$(stat -c %s "$TEXT")
LINES=$(wc -l < "$TEXT")
cat "$TEXT" > /dev/null  # into the page cache

# A copy of sivo that loads in Readln mode: the last byte of its options record (found by its
# marker) says Readln.
cp "$BIN/sivo" "$WORK/sivo-readln"
at=$(grep -obUa 'SIVOKEN 1.0' "$WORK/sivo-readln" | head -1 | cut -d: -f1)
printf '\x00' | dd of="$WORK/sivo-readln" bs=1 seek=$((at - 1 + 27)) conv=notrunc status=none
printf '<End><screen %s/end.txt><Esc>' "$WORK" > "$WORK/end.keys"

# One run of a shell command: prints "seconds peak_kb" (the peak of the largest process in it).
measure() {
  /usr/bin/time -f '%e %M' -o "$WORK/time" bash -c "$1" < /dev/null > /dev/null 2>&1 || true
  tail -1 "$WORK/time"
}
export TEXT WORK LINES
SIVO="PC_DISPLAY=none PC_KEYS=\"\$WORK/end.keys\""
IN_PTY="printf q | script -qec"
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
row() {  # name, command
  local name=$1
  : > "$WORK/runs"
  for ((r = 0; r < RUNS; r++)); do measure "$2" >> "$WORK/runs"; done
  local s kb
  s=$(cut -d' ' -f1 "$WORK/runs" | median)
  kb=$(cut -d' ' -f2 "$WORK/runs" | median)
  echo "$name $s $kb" >> "$WORK/rows"
}

: > "$WORK/rows"
row "sivo-blockread" "$SIVO '$BIN/sivo' \"\$TEXT\""
grep -q "Zeile:" "$WORK/end.txt" || { echo "sivo did not show the end" >&2; exit 1; }
row "sivo-readln" "$SIVO \"\$WORK/sivo-readln\" \"\$TEXT\""
command -v less > /dev/null && row "less-N" "$IN_PTY 'stty rows 25 cols 80; less -N +G \"\$TEXT\"' /dev/null"
command -v vim > /dev/null && row "vim-R" "vim -R -es -u NONE -i NONE +'\$' +q \"\$TEXT\""
command -v most > /dev/null && row "most" "$IN_PTY 'stty rows 25 cols 80; most +\$LINES \"\$TEXT\"' /dev/null"
row "wc-l" "wc -l \"\$TEXT\""

printf 'text: %d bytes, %d lines (median of %d runs)\n' "$BYTES" "$LINES" "$RUNS"
awk -v b="$BYTES" '{ t[$1] = $2; m[$1] = $3; o[NR] = $1 }
  END {
    for (i = 1; i <= NR; i++) {
      n = o[i]
      printf "%-16s %7.2f s  peak %6.0f MB (%.2fx the file)", n, t[n], m[n] / 1024, m[n] * 1024 / b
      if (n ~ /^sivo/) {
        for (p in t) if (p !~ /^sivo/ && p != "wc-l") printf "  %s/%s %.2f", n, p, t[n] / t[p]
      }
      printf "\n"
    }
  }' "$WORK/rows"
