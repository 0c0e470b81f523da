#!/usr/bin/env bash
# Velmora on an exec: line whose far end writes what it receives to a file: every byte sent is
# there after every way out (end of the script, STOP, an error with the MiniTerminal ended, a
# signal), a queue walk's message with it. Slow far ends: velmora_line_slow.sh.
set -uo pipefail
source "$(dirname "$0")/lib/scratch.sh"
velmora_pid=
at_exit '[ -n "$velmora_pid" ] && kill "$velmora_pid" 2> /dev/null'
export PC_DISPLAY=none
setup='SETUP COM1 9600 8 N 1 3 BUFFER'

# Runs T.VLM with the far end "cat > wire.bin"; checks the exit code and the file.
check() {
  local what=$1 code=$2 want=$3
  rm -f wire.bin
  PC_COM1='exec:cat > wire.bin' timeout 30 "$BIN/velmora" T > /dev/null 2>&1
  local rc=$?
  [ "$rc" -eq "$code" ] || fail "$what: exit code $rc"
  [ "$(cat wire.bin 2> /dev/null)" = "$(printf "$want")" ] || fail "$what: wire.bin holds '$(cat wire.bin 2> /dev/null)'"
}

printf '%s\nWRITE "hello^M"\n' "$setup" > T.VLM
check "end of the script" 0 'hello\r'
printf '%s\nWRITE "hello^M" STOP\nWRITE "never"\n' "$setup" > T.VLM
check "STOP" 0 'hello\r'
printf '%s\nWRITE "hello^M"\nUNBEKANNT\n' "$setup" > T.VLM
check "error, MiniTerminal ended" 1 'hello\r'

printf '@@@\r\n:bob@x.org\r\nHallo Bob\r\n@@@\r\n' > anna.SND
printf '%s\nSETNAME "anna"\nIFADRESS :ok\n:ok\nSENDADRESS\nSEND\nCLOSEFILES\nLOGALL CLOSE\n' "$setup" > T.VLM
check "queue walk" 0 'bob@x.orgHallo Bob\r'

printf '%s\nWRITE "hello^M"\nDELAY 60000\n' "$setup" > T.VLM
rm -f wire.bin
PC_COM1='exec:cat > wire.bin' "$BIN/velmora" T > /dev/null 2>&1 &
velmora_pid=$!
for _ in $(seq 300); do [ -s wire.bin ] && break; sleep 0.1; done
kill -TERM "$velmora_pid"
wait "$velmora_pid"
rc=$?
velmora_pid=
[ "$rc" -eq 143 ] || fail "signal: exit code $rc"
[ "$(cat wire.bin)" = "$(printf 'hello\r')" ] || fail "signal: wire.bin"

echo ok
