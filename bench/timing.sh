# Shared by the shell benchmarks: wall time of a command, the median of rounds, data kept between
# runs. Sourced, not run.

now() { date +%s.%N; }

# Runs a command and prints its wall time in seconds; with RSS_FILE set, the command's peak
# resident memory in kB goes there.
wall() {
  local t0 t1
  t0=$(now)
  if [[ -n ${RSS_FILE:-} ]]; then
    /usr/bin/time -f %M -o "$RSS_FILE" "$@"
  else
    "$@"
  fi
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f\n", b - a }'
}

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# A work directory: inside DATA_DIR when one is given (inputs generated there stay for the next
# run), else a temporary one removed at the end.
work_dir() {
  if [[ -n ${1:-} ]]; then
    mkdir -p "$1" && (cd "$1" && pwd)
  else
    mktemp -d
  fi
}
