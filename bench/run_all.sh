#!/usr/bin/env bash
# Every benchmark under bench/ beside its peer, in one run, ROUNDS rounds each (default 3), as one
# table: task, ours, peer, ratio (ours / peer, in time: above 1 is slower), and the figure the
# benchmark must reach; rows that miss it are marked and make the run fail. Large generated inputs
# stay in DATA_DIR for the next run.
#
#   bash bench/run_all.sh BIN_DIR DATA_DIR      (make bench: build-release/bin build-release/bench-data)
set -euo pipefail
BIN=$(cd "$1" && pwd)
mkdir -p "$2"
DATA=$(cd "$2" && pwd)
HERE=$(cd "$(dirname "$0")" && pwd)
export ROUNDS=${ROUNDS:-3}
source "$HERE/timing.sh"
LOG=$DATA/last-run.txt
: > "$LOG"

rows=()  # task|ours|peer|rule|limit   rule: ratio (ours/peer at most limit), time (ours under limit), or -
row() { rows+=("$1|$2|$3|$4|$5"); }

# The first number after a pattern, in a benchmark's output.
after() {  # file, extended regex ending just before the number
  grep -oE "$2[0-9.]+" "$1" | head -n 1 | grep -oE '[0-9.]+$'
}
# Runs a benchmark binary ROUNDS times; each round's output goes to out.N in a scratch directory.
rounds() {  # name, arguments...
  local name=$1 dir=$SCRATCH/$1
  shift
  mkdir -p "$dir"
  echo "== $name $*" >> "$LOG"
  for ((r = 0; r < ROUNDS; r++)); do
    (cd "$SCRATCH" && "$BIN/$name" "$@") > "$dir/out.$r" 2>&1 || echo "(exit $?)" >> "$dir/out.$r"
    cat "$dir/out.$r" >> "$LOG"
  done
}
# The median over the rounds of the number after a pattern.
med() {  # name, pattern
  for f in "$SCRATCH/$1"/out.*; do after "$f" "$2"; done | median
}
# Seconds for SIZE_MB at a rate in MB/s.
secs() { awk -v mb="$1" -v r="$2" 'BEGIN { if (r > 0) printf "%.3f", mb / r }'; }

SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
echo "Benchmarks, $ROUNDS rounds each (medians); raw output in $LOG" >&2

rounds bench_script_loop "$HERE/script_loop.tcl"
row "script loop, in-process (s)" "$(med bench_script_loop 'GOTO: ')" "$(med bench_script_loop 'loop: ')" time "3 s"

ROUNDS=5 bash "$HERE/script_loop_program.sh" "$BIN" > "$SCRATCH/loop.txt"
cat "$SCRATCH/loop.txt" >> "$LOG"
row "script loop, built velmora vs tclsh (s)" "$(after "$SCRATCH/loop.txt" 'program\) +')" \
    "$(after "$SCRATCH/loop.txt" 'tcl +')" ratio 0.7
row "script loop, built velmora vs python3 (s)" "$(after "$SCRATCH/loop.txt" 'program\) +')" \
    "$(after "$SCRATCH/loop.txt" 'py +')" ratio 1.2

bash "$HERE/script_delay.sh" "$BIN" > "$SCRATCH/delay.txt"
cat "$SCRATCH/delay.txt" >> "$LOG"
row "1000 x DELAY 10, built velmora vs the time asked (s)" "$(after "$SCRATCH/delay.txt" 'wall +')" 10 time "10.1 s"
row "1000 x DELAY 10, CPU (s)" "$(after "$SCRATCH/delay.txt" 'CPU +')" - - -

rounds bench_received_megabyte
row "1 MB received, in-process (s CPU)" "$(med bench_received_megabyte 'session log ')" \
    "$(med bench_received_megabyte 'alone ')" time "0.3 s"

rounds bench_uart_receive
row "UART model 1 MB vs host line (s CPU)" "$(med bench_uart_receive 'clock\): ')" \
    "$(med bench_uart_receive 'directly: ')" - -
row "2000 bytes at 9600 baud vs the wire (s)" "$(med bench_uart_receive 'socket: ')" 2.08 - -

rounds bench_modem_receive
row "modem 1 MB from a host vs a socket pair (s CPU)" "$(med bench_modem_receive 'baud: ')" \
    "$(med bench_modem_receive 'pair: ')" time "1 s"
row "modem 2000 bytes at 9600 baud vs the wire (s)" "$(med bench_modem_receive 'modem: ')" 2.08 - -

# A telnet host flooding a 115200-baud line on loopback with protocol only (the worse of an
# endless subnegotiation and an IAC NUL storm) beside the same host sending plain data.
rounds bench_telnet_flood
row "telnet host sending only protocol vs plain data (% of a core)" "$(med bench_telnet_flood 'protocol only: ')" \
    "$(med bench_telnet_flood 'plain data: ')" time "5 %"

# The built velmora receiving 64 KiB at 9600 baud (68 s of the wire, one round) beside cat taking
# the same bytes through a pty at the same pace, a program doing only what the task needs of each
# frame (one wake, the bytes due written to two files), and cat taking them all at once.
ROUNDS=1 rounds bench_received_program "$BIN" 64
row "velmora at 9600 baud vs paced cat (s CPU/MiB)" \
    "$(med bench_received_program 'a file +[0-9.]+ s CPU +')" \
    "$(med bench_received_program 'same pace +[0-9.]+ s CPU +')" time "0.3 s"
row "velmora at 9600 baud vs a bare wake a frame (s CPU/MiB)" \
    "$(med bench_received_program 'a file +[0-9.]+ s CPU +')" \
    "$(med bench_received_program 'two files +[0-9.]+ s CPU +')" time "0.3 s"
row "velmora at 9600 baud vs cat at once (s CPU/MiB)" \
    "$(med bench_received_program 'a file +[0-9.]+ s CPU +')" \
    "$(med bench_received_program 'at once +[0-9.]+ s CPU +')" - -

# At 70.08 frames a second, 5 % of a core is 0.713 ms a frame and 15 % is 2.14 ms.
rounds bench_vga_frame 350
row "VGA frame: rasterizer vs memcpy (ms)" "$(med bench_vga_frame 'rasterizer: +')" \
    "$(med bench_vga_frame 'memcpy\): +')" time "0.713 ms"
row "VGA frame: SDL window vs rasterizer (ms)" "$(med bench_vga_frame 'software\): ')" \
    "$(med bench_vga_frame 'rasterizer: +')" time "2.14 ms"

TEXT_MB=256
rounds bench_text_load $TEXT_MB
for kind in CP437 UTF-8; do
  ours=$(for f in "$SCRATCH"/bench_text_load/out.*; do secs $TEXT_MB "$(grep "^$kind" "$f" | grep -oE 'TextFile lines [0-9.]+' | grep -oE '[0-9.]+$')"; echo; done | median)
  peer=$(for f in "$SCRATCH"/bench_text_load/out.*; do secs $TEXT_MB "$(grep "^$kind" "$f" | grep -oE 'read into memory [0-9.]+' | grep -oE '[0-9.]+$')"; echo; done | median)
  row "text load $kind $TEXT_MB MB vs read into memory (s)" "$ours" "$peer" - -
done

rounds bench_quernel_convert 256
row "quernel conversion 256 MB in memory vs memcpy (s)" "$(med bench_quernel_convert 'FolderConverter +')" \
    "$(med bench_quernel_convert 'memcpy +')" - -

bash "$HERE/quernel_folder.sh" "$BIN" 1024 "$DATA" > "$SCRATCH/quernel.txt"
cat "$SCRATCH/quernel.txt" >> "$LOG"
q() { after "$SCRATCH/quernel.txt" "^$1 +"; }
qmem() { grep "^$1 " "$SCRATCH/quernel.txt" | grep -oE '[0-9.]+ MB resident' | grep -oE '^[0-9.]+'; }
row "quernel 1 GB to a file vs cat (s)" "$(q 'quernel to a file')" "$(q cat)" ratio 1.05
row "quernel 1 GB to a file vs cat, 2 cores (s)" "$(q 'quernel to a file on 2 cores')" "$(q 'cat on 2 cores')" ratio 1.1
row "quernel over its last output vs cat (s)" "$(q 'quernel over')" "$(q 'cat over')" ratio 1.05
row "quernel over its last output vs cat, 2 cores (s)" "$(q 'quernel over on 2 cores')" \
    "$(q 'cat over on 2 cores')" ratio 1.1
row "quernel into a pipe vs cat into a pipe (s)" "$(q 'quernel into a pipe')" "$(q 'cat through a pipe')" ratio 1.2
row "quernel 1 GB to a file vs awk (s)" "$(q 'quernel to a file')" "$(q 'awk separator line')" ratio 1
row "quernel to stdout vs to a file (s)" "$(q 'quernel to standard output')" "$(q 'quernel to a file')" ratio 1.2
row "quernel to stdout vs to a file (MB resident)" "$(qmem 'quernel to standard output')" \
    "$(qmem 'quernel to a file')" ratio 1.2

rounds bench_startup 200
row "start-up: quernel 10 KB folder vs cat (ms)" "$(med bench_startup 'quernel: +')" \
    "$(med bench_startup 'cat: +')" time "3 ms"
row "start-up: quernel 10 KB folder vs tclsh (ms)" "$(med bench_startup 'quernel: +')" \
    "$(med bench_startup 'tclsh: +')" - -

bash "$HERE/sivoirc_replay.sh" "$BIN" 100 "$DATA" > "$SCRATCH/sivoirc.txt"
cat "$SCRATCH/sivoirc.txt" >> "$LOG"
row "sivoirc 100 MB headless vs tmux pane (s)" "$(after "$SCRATCH/sivoirc.txt" 'headless +')" \
    "$(after "$SCRATCH/sivoirc.txt" 'peer\) +')" time "3 s"

# A search that finds nothing in 1.1 GB (12.5 million lines), in both reading modes, each case
# the median of five; the file stays in DATA_DIR.
(cd "$SCRATCH" && "$BIN/bench_sivo_search" "$DATA") > "$SCRATCH/sivo_search.txt" 2>&1 || true
cat "$SCRATCH/sivo_search.txt" >> "$LOG"
row "sivo search 1.1 GB, none found, vs grep -c (s)" "$(after "$SCRATCH/sivo_search.txt" 'case-sensitive: ')" \
    "$(after "$SCRATCH/sivo_search.txt" 'grep -c  \(LC_ALL=C\) +')" time "0.5 s"
row "sivo search ignoring case vs grep -ic (s)" "$(after "$SCRATCH/sivo_search.txt" 'case-ignoring: ')" \
    "$(after "$SCRATCH/sivo_search.txt" 'grep -ic \(LC_ALL=C\) +')" time "0.5 s"

rounds bench_sivo_start 100
row "sivo 1-line text to Esc, headless vs cat (ms)" "$(med bench_sivo_start 'sivo headless: +')" \
    "$(med bench_sivo_start 'cat headless: +')" time "5 ms"
row "sivo 1-line text to Esc, on a terminal vs cat (ms)" "$(med bench_sivo_start 'sivo on a terminal: +')" \
    "$(med bench_sivo_start 'cat on a terminal: +')" time "5 ms"

ROUNDS=5 bash "$HERE/sivo_load.sh" "$BIN" "$DATA" > "$SCRATCH/sivo.txt"
cat "$SCRATCH/sivo.txt" >> "$LOG"
sivo_s() { after "$SCRATCH/sivo.txt" "^$1 +"; }
speak() { grep "^$1 " "$SCRATCH/sivo.txt" | grep -oE 'peak +[0-9.]+' | grep -oE '[0-9.]+$'; }
file_mb=$(after "$SCRATCH/sivo.txt" 'text: ')
row "sivo 1.1 GB Blockread open+End vs wc -l (s)" "$(sivo_s 'sivo Blockread')" "$(sivo_s 'wc -l')" ratio 1.5
row "sivo Blockread vs vim -R (s)" "$(sivo_s 'sivo Blockread')" "$(sivo_s 'vim -R')" time "0.4 s"
row "sivo Blockread vs less -N (s)" "$(sivo_s 'sivo Blockread')" "$(sivo_s 'less -N')" - -
row "sivo Blockread vs most (s)" "$(sivo_s 'sivo Blockread')" "$(sivo_s most)" - -
row "sivo Blockread peak vs the file (MB)" "$(speak 'sivo Blockread')" "$file_mb" ratio 0.15
row "sivo 1.1 GB Readln open+End vs Blockread (s)" "$(sivo_s 'sivo Readln')" "$(sivo_s 'sivo Blockread')" ratio 1.2
row "sivo Readln peak vs the file (MB)" "$(speak 'sivo Readln')" "$file_mb" ratio 0.15

rounds bench_sivo_first_screen "$DATA/sivo-text.txt" "$DATA"
row "sivo first screen of 1.1 GB (ms)" "$(med bench_sivo_first_screen 'first screen of [0-9]+ MB: ')" "" time "50 ms"
row "sivo first screen of 20 GB (ms)" "$(med bench_sivo_first_screen 'first screen of 20 GB: ')" "" time "50 ms"
row "sivo last screen after End, 1.1 GB (ms)" "$(med bench_sivo_first_screen 'last screen after End: ')" "" time "50 ms"

bash "$HERE/sivo_scroll.sh" "$BIN" 8 > "$SCRATCH/scroll.txt"
cat "$SCRATCH/scroll.txt" >> "$LOG"
raster=$(med bench_vga_frame 'rasterizer: +[0-9.]+ ms a frame, ')
row "sivo scrolling headless vs still (% of a core)" "$(after "$SCRATCH/scroll.txt" 'headless scrolling: ')" \
    "$(grep '^headless' "$SCRATCH/scroll.txt" | grep -oE 'still: [0-9.]+' | grep -oE '[0-9.]+$')" time "5 %"
row "sivo window scrolling, with X server, vs rasterizer (% of a core)" \
    "$(after "$SCRATCH/scroll.txt" 'window scrolling with the X server: ')" "$raster" time "8 %"
row "sivo window scrolling, sivo alone, vs rasterizer (% of a core)" \
    "$(after "$SCRATCH/scroll.txt" 'window scrolling with the X server: [0-9.]+ % of a core \(sivo ')" "$raster" time "5 %"
row "sivo window still, with X server (% of a core)" \
    "$(after "$SCRATCH/scroll.txt" 'window standing still with the X server: ')" - time "1 %"
row "sivo window frame gaps p10 vs the model (ms)" "$(after "$SCRATCH/scroll.txt" 'gaps p10 ')" 14.27 - -
row "sivo window frame gaps p90 vs the model (ms)" "$(after "$SCRATCH/scroll.txt" 'p90 ')" 14.27 - -

# ZMODEM in the MiniTerminal: 1 MiB from sz on an exec: line at 115200 baud (91 s of the wire, one
# round), beside the wire's time; and the CPU time that program and rz take meanwhile.
ROUNDS=1 rounds bench_zmodem_receive 1
row "ZMODEM 1 MiB at 115200 baud vs the wire (s)" "$(med bench_zmodem_receive 'baud: ')" \
    "$(med bench_zmodem_receive 'wire ')" ratio 1.15
row "ZMODEM 1 MiB at 115200 baud, program and rz (s CPU)" \
    "$(med bench_zmodem_receive 'program ')" "$(med bench_zmodem_receive 'rz ')" time "3 s"

# Benchmarks that have no row yet still run, so that none is forgotten.
declare -A known
for n in bench_script_loop bench_received_megabyte bench_uart_receive bench_modem_receive bench_telnet_flood \
         bench_vga_frame bench_received_program bench_text_load bench_quernel_convert bench_startup \
         bench_sivo_search bench_sivo_start bench_sivo_first_screen bench_zmodem_receive script_loop_program.sh \
         quernel_folder.sh sivoirc_replay.sh sivo_load.sh sivo_scroll.sh script_delay.sh timing.sh run_all.sh; do
  known[$n]=1
done
others=()
for b in "$BIN"/bench_* "$HERE"/*.sh; do
  [[ -e $b && -z ${known[$(basename "$b")]:-} ]] && others+=("$b")
done

failed=0
width=4  # the task column is as wide as its longest task
for r in "${rows[@]}"; do task=${r%%|*}; ((${#task} > width)) && width=${#task}; done
printf '\n%-*s %9s %9s %7s  %-16s\n' "$width" task ours peer ratio "must reach"
for r in "${rows[@]}"; do
  IFS='|' read -r task ours peer rule limit <<< "$r"
  ratio=$(awk -v a="$ours" -v b="$peer" 'BEGIN { if (a != "" && b > 0) printf "%.2f", a / b; else print "-" }')
  verdict=""
  case $rule in
    ratio) need="ratio <= $limit"
           awk -v x="$ratio" -v l="$limit" 'BEGIN { exit !(x != "-" && x <= l) }' || verdict="  << FAIL" ;;
    time)  need="ours < $limit"
           awk -v x="$ours" -v l="$limit" 'BEGIN { exit !(x != "" && x + 0 < l + 0) }' || verdict="  << FAIL" ;;
    *)     need="-" ;;
  esac
  [[ -n $verdict ]] && failed=$((failed + 1))
  printf '%-*s %9s %9s %7s  %-16s%s\n' "$width" "$task" "${ours:--}" "${peer:--}" "$ratio" "$need" "$verdict"
done
for b in "${others[@]}"; do
  echo
  echo "== $(basename "$b") (no row in the table yet)"
  if [[ $b == *.sh ]]; then bash "$b" "$BIN" || true; else (cd "$SCRATCH" && "$b") || true; fi
done
echo
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
if [[ $failed -gt 0 ]]; then
  echo "$failed row(s) miss their figure"
  exit 1
fi
