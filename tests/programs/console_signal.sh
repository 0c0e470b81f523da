#!/usr/bin/env bash
# A termination signal ends a waiting program through its exit chain: the exit code is 128 + the
# signal and the last screen is still written.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
pid=
at_exit '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null'
export PC_DISPLAY=none

printf '<wait 600000>x' > keys
PC_KEYS=keys PC_SCREEN=screen "$BIN/console_probe" wait > out 2> err &
pid=$!
# The probe says when it is set up and waiting.
for _ in $(seq 1 600); do
  grep -q wartet err && break
  sleep 0.1
done
kill -TERM "$pid"
rc=0
wait "$pid" || rc=$?
pid=
[ "$rc" -eq 143 ] || fail "exit code $rc"
[ -f screen ] || fail "no screen written on the way out"
echo ok
