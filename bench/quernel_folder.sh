#!/usr/bin/env bash
# Quernel's throughput on a generated mail folder, beside `cat` copying the same file and the awk
# one-liner that puts a line in front of every letter, in one run on the same warm file, ROUNDS
# rounds (default 3), medians printed. cat copies file to file inside the kernel
# (copy_file_range); a program that changes the bytes has to read them into memory and write them
# back, so dd's plain read-and-write copy is shown too, as the floor any such program stands on.
# Quernel is measured to a file and to redirected standard output, with its peak memory.
#
#   bash bench/quernel_folder.sh [BIN_DIR] [SIZE_MB] [DATA_DIR]   (defaults: build/bin, 1024, none)
#
# With DATA_DIR the folder is generated there once and kept; otherwise in a temporary directory.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SIZE_MB=${2:-1024}
ROUNDS=${ROUNDS:-3}
source "$(dirname "$0")/timing.sh"
DATA=$(work_dir "${3:-}")
FOLDER=$DATA/folder-${SIZE_MB}MB
RUN=$(mktemp -d "$DATA/run.XXXXXX")
trap 'rm -rf "$RUN"; [[ -n ${3:-} ]] || rm -rf "$DATA"' EXIT
cd "$RUN"

# One megabyte of letters (envelope, headers with From:, body lines of varied length, now and then
# an unescaped body line starting with From), repeated to the size asked for.
if [[ ! -s $FOLDER ]]; then
  awk 'BEGIN {
    srand(7); n = 0; size = 0
    while (size < 1048576) {
      n++
      line[1] = "From user" n "@host.example Mon Mar " (n % 28 + 1) " 12:00:00 1996"
      line[2] = "From: User " n " <user" n "@host.example>"
      line[3] = "To: me@here.example"
      line[4] = "Subject: Brief Nummer " n
      line[5] = ""
      k = 5
      body = int(rand() * 20) + 3
      for (i = 0; i < body; i++) {
        len = int(rand() * 76)
        s = ""
        while (length(s) < len) s = s "lorem ipsum dolor sit amet "
        line[++k] = substr(s, 1, len)
        if (rand() < 0.02) line[++k] = "From here on, a body line"
      }
      line[++k] = ""
      for (i = 1; i <= k; i++) { print line[i]; size += length(line[i]) + 1 }
    }
  }' > block
  for ((i = 0; i < SIZE_MB; i++)); do cat block; done > "$FOLDER.part"
  mv "$FOLDER.part" "$FOLDER"
fi
ln -s "$FOLDER" folder
BYTES=$(stat -c %s "$FOLDER")
cat folder > /dev/null

# Each also on two cores (taskset -c 0,1); "over" rows write over the output of the run before.
Q="PC_DISPLAY=none '$BIN/quernel'"
Q2="PC_DISPLAY=none taskset -c 0,1 '$BIN/quernel'"
names=("cat" "cat through a pipe" "dd bs=256K (read and write)" "awk separator line"
       "quernel to a file" "quernel to standard output" "quernel into a pipe"
       "cat on 2 cores" "quernel to a file on 2 cores" "cat over on 2 cores" "quernel over on 2 cores"
       "cat over" "quernel over")
commands=("cat folder > out" "cat folder | cat > out" "dd if=folder of=out bs=256K status=none"
          "awk '/^From/ && !/From:/ {print \"----\"} 1' folder > out"
          "$Q folder out" "$Q folder > out" "$Q folder | cat > out"
          "taskset -c 0,1 cat folder > out" "$Q2 folder out"
          "taskset -c 0,1 cat folder > out" "$Q2 folder out"
          "cat folder > out" "$Q folder out")
keep=(0 0 0 0 0 0 0 0 0 1 1 1 1)  # 1: the output of the run before stays to be written over
for ((r = 0; r < ROUNDS; r++)); do
  for i in "${!names[@]}"; do
    if ((keep[i])); then "$BIN/quernel" folder out > /dev/null 2>&1 || true; else rm -f out; fi
    sync  # the previous run's output is written back before this run starts
    RSS_FILE=rss wall sh -c "${commands[$i]}" >> "times.$i"
    cat rss >> "rss.$i"
  done
  rm -f out
done

echo "folder: $((BYTES / 1048576)) MB, $(grep -c '^From ' folder) letters, median of $ROUNDS rounds"
for i in "${!names[@]}"; do
  s=$(median < "times.$i")
  kb=$(median < "rss.$i")
  awk -v n="${names[$i]}" -v s="$s" -v b="$BYTES" -v kb="$kb" \
    'BEGIN { printf "%-28s %7.3f s  %8.1f MB/s  %7.1f MB resident\n", n, s, b / s / 1048576, kb / 1024 }'
done
