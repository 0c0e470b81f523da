#!/usr/bin/env bash
# Quernel's throughput on a generated mail folder, beside `cat` copying the same file and the awk
# one-liner that puts a line in front of every letter, all in one run on the same warm file.
# cat copies file to file inside the kernel (copy_file_range); a program that changes the bytes
# has to read them into memory and write them back, so dd's plain read-and-write copy is shown
# too, as the floor any such program stands on.
#
#   bash bench/quernel_folder.sh [BIN_DIR] [SIZE_MB]      (defaults: build/bin, 1024)
#
# The folder is generated in a temporary directory and removed afterwards.
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SIZE_MB=${2:-1024}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# One megabyte of letters (envelope, headers with From:, body lines of varied length, now and then
# an unescaped body line starting with From), repeated to the size asked for.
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
: > folder
for ((i = 0; i < SIZE_MB; i++)); do cat block; done > folder
BYTES=$(stat -c %s folder)
cat folder > /dev/null

rate() {  # name, seconds
  awk -v n="$1" -v s="$2" -v b="$BYTES" 'BEGIN { printf "%-28s %7.2f s  %8.1f MB/s\n", n, s, b / s / 1048576 }'
}
timed() {  # name, command...
  local name=$1; shift
  local t0 t1
  sync  # the previous run's output is written back before this run starts
  t0=$(date +%s.%N); "$@"; t1=$(date +%s.%N)
  rate "$name" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')"
  rm -f out
}

echo "folder: $((BYTES / 1048576)) MB, $(grep -c '^From ' folder) letters"
timed "cat" sh -c 'cat folder > out'
timed "cat through a pipe" sh -c 'cat folder | cat > out'
timed "dd bs=256K (read and write)" dd if=folder of=out bs=256K status=none
timed "awk separator line" sh -c "awk '/^From/ && !/From:/ {print \"----\"} 1' folder > out"
timed "quernel to a file" env PC_DISPLAY=none "$BIN/quernel" folder out
timed "quernel to standard output" sh -c "PC_DISPLAY=none '$BIN/quernel' folder > out"
