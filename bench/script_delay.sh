#!/usr/bin/env bash
# 1,000 x DELAY 10 run by the built velmora as a user runs it (start-up and the real clock
# included), ROUNDS rounds (default 3): the median wall time beside the 10 s asked for, and the
# CPU time the waits cost.
#
#   bash bench/script_delay.sh [BIN_DIR]      (default: build/bin)
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
ROUNDS=${ROUNDS:-3}
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/timing.sh"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

printf ':L\nDELAY 10\nLET A=A+1\nIF A<1000 GOTO :L\nECHO "fertig"\n' > DELAYS.VLM
for ((r = 0; r < ROUNDS; r++)); do
  wall /usr/bin/time -f '%U %S' -o cpu sh -c "PC_DISPLAY=none PC_SCREEN=screen.txt '$BIN/velmora' DELAYS > /dev/null 2>&1" >> times
  grep -q 'fertig' screen.txt || { echo "velmora did not finish the delays" >&2; exit 1; }
  awk '{ printf "%.3f\n", $1 + $2 }' cpu >> cpus
done
printf '%-40s %7.3f s\n' "1000 x DELAY 10, wall" "$(median < times)"
printf '%-40s %7.3f s\n' "1000 x DELAY 10, CPU" "$(median < cpus)"
