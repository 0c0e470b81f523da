#!/usr/bin/env bash
# The script loop of bench/script_loop.cpp run by the built velmora as a user runs it (start-up,
# the real clock and its poll points included), beside tclsh running bench/script_loop.tcl and
# python3 running bench/script_loop.py, in one run, ROUNDS rounds (default 5), medians printed.
#
#   bash bench/script_loop_program.sh [BIN_DIR]      (default: build/bin)
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
ROUNDS=${ROUNDS:-5}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/timing.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# 2,000 lines: a jump to the loop, lines that never run, and the loop at the end.
awk 'BEGIN {
  print "GOTO :START"
  n = split(":START|LET A=A+1|IF A<1000 GOTO :START|LET A=0|LET B=B+1|IF B<1000 GOTO :START|STRING $S B|ECHO \"Runden: $S\"", loop, "|")
  for (i = 0; i < 2000 - 1 - n; i++) print "LET Z=Z+" i " ; never runs"
  for (i = 1; i <= n; i++) print loop[i]
}' > LOOP.VLM

for ((r = 0; r < ROUNDS; r++)); do
  wall sh -c "PC_DISPLAY=none PC_SCREEN=screen.txt '$BIN/velmora' LOOP > /dev/null" >> times.velmora
  grep -q 'Runden: 1000' screen.txt || { echo "velmora did not finish the loop" >&2; exit 1; }
  wall sh -c "tclsh '$HERE/script_loop.tcl' > /dev/null" >> times.tclsh
  wall sh -c "python3 '$HERE/script_loop.py' > /dev/null" >> times.python3
done
printf '%-40s %7.3f s\n' "velmora LOOP (built program)" "$(median < times.velmora)"
printf '%-40s %7.3f s\n' "tclsh script_loop.tcl" "$(median < times.tclsh)"
printf '%-40s %7.3f s\n' "python3 script_loop.py" "$(median < times.python3)"
