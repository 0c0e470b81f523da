#!/usr/bin/env bash
# Sivo scrolling a text at speed 9 (16 scan lines a frame, every frame a new picture) beside the
# same program standing still, in one run: the CPU share of a core, measured from the second
# second on (start-up left out) over SECONDS (default 8),
# - headless (PC_DISPLAY=none: the model, the control loop and its retrace waits), and
# - in the window under Xvfb, the process and the X server each and together,
# and how evenly the window presented the frames while scrolling (from the frame log: the gaps
# between frames presented, beside the 14.27 ms the model takes).
#
#   bash bench/sivo_scroll.sh [BIN_DIR] [SECONDS]      (defaults: build/bin, 8)
set -euo pipefail
BIN=$(cd "${1:-build/bin}" && pwd)
SECONDS_RUN=${2:-8}
WORK=$(mktemp -d)
XPID=""
trap '[[ -n $XPID ]] && kill "$XPID" 2> /dev/null; rm -rf "$WORK"' EXIT
cd "$WORK"

gawk 'BEGIN { srand(3); for (i = 0; i < 20000; i++) { s = ""; n = int(rand() * 150); while (length(s) < n) s = s "Zeile Text Modem " i " "; print substr(s, 1, n) } }' > text.txt
printf '9<Down><wait %d><Esc>' $(((SECONDS_RUN + 2) * 1000)) > scroll.keys
printf '<wait %d><Esc>' $(((SECONDS_RUN + 2) * 1000)) > still.keys

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }  # user + system time of a process
now() { date +%s.%N; }
HZ=$(getconf CLK_TCK)

# Runs sivo with the display and keys given and prints its share and the X server's, in % of a core.
share() {  # display, keys
  DISPLAY=${XDISPLAY:-} PC_DISPLAY=$1 PC_KEYS=$2 PC_FRAME_LOG=$WORK/frames.$1.${2%.keys} "$BIN/sivo" text.txt \
    < /dev/null > /dev/null 2>&1 &
  local pid=$! s0 x0 t0 s1 x1 t1
  sleep 1.5
  s0=$(ticks $pid); x0=$([[ -n $XPID ]] && ticks "$XPID" || echo 0); t0=$(now)
  sleep "$SECONDS_RUN"
  s1=$(ticks $pid); x1=$([[ -n $XPID ]] && ticks "$XPID" || echo 0); t1=$(now)
  wait $pid || true
  awk -v s=$((s1 - s0)) -v x=$((x1 - x0)) -v hz="$HZ" -v t="$t1" -v t0="$t0" \
    'BEGIN { w = t - t0; printf "%.1f %.1f %.1f", s / hz / w * 100, x / hz / w * 100, (s + x) / hz / w * 100 }'
}

read -r hs _ _ <<< "$(share none scroll.keys)"
read -r hq _ _ <<< "$(share none still.keys)"
echo "headless scrolling: $hs % of a core; standing still: $hq %"

if ! command -v Xvfb > /dev/null; then
  echo "window: no Xvfb"
  exit 0
fi
for n in $(seq 90 120); do [[ -e /tmp/.X11-unix/X$n || -e /tmp/.X$n-lock ]] || break; done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp > /dev/null 2>&1 &
XPID=$!
XDISPLAY=":$n"
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
read -r ws wx wt <<< "$(share sdl scroll.keys)"
read -r qs qx qt <<< "$(share sdl still.keys)"
echo "window scrolling with the X server: $wt % of a core (sivo $ws %, X server $wx %)"
echo "window standing still with the X server: $qt % of a core (sivo $qs %, X server $qx %)"
# Gaps between the frames presented while scrolling (after the first second), in ms.
awk '$3 > 1000000 { if (p) print ($3 - p) / 1000; p = $3 }' "$WORK/frames.sdl.scroll" | sort -g |
  awk '{ v[NR] = $1 } END { if (NR) printf "window frames presented: %d, gaps p10 %.2f ms, median %.2f ms, p90 %.2f ms, max %.2f ms (model 14.27 ms)\n", NR + 1, v[int(NR * 0.1) + 1], v[int(NR * 0.5) + 1], v[int(NR * 0.9) + 1], v[NR] }'
