#!/usr/bin/env bash
# Velmora writing to exec: far ends that are slow or go away: a far end that starts reading late
# gets every byte, one that reads only after the program's own wait too; one that exits while the
# script still sends, or never reads, is told once on standard error with exit code 1.
set -uo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
setup='SETUP COM1 9600 8 N 1 3 BUFFER'

# 2,000 one-byte-apart pieces and an end mark: 4,004 bytes, each WRITE its own statement.
write_script() {
  { echo "$setup"; for _ in $(seq 2000); do echo 'WRITE "X^M"'; done; echo 'WRITE "END^M"'; echo "$1"; } > T.VLM
}
expected=$( { for _ in $(seq 2000); do printf 'X\r'; done; printf 'END\r'; } | od -An -tx1 | tr -d ' \n')

run() {
  rm -f got.bin err.txt
  PC_COM1=$1 timeout 100 "$BIN/velmora" T > /dev/null 2> err.txt
}

write_script ''
run 'exec:sleep 4; cat > got.bin' || fail "far end 4 s late: exit code $?"
[ "$(od -An -tx1 got.bin | tr -d ' \n')" = "$expected" ] || fail "far end 4 s late: got.bin holds $(wc -c < got.bin) bytes"
! grep -q 'nicht gesendet' err.txt || fail "far end 4 s late: $(cat err.txt)"

# The script waits longer than the far end sleeps: the bytes wait in the line meanwhile.
write_script 'DELAY 42000'
run 'exec:sleep 40; cat > got.bin' || fail "far end 40 s late: exit code $?"
[ "$(od -An -tx1 got.bin | tr -d ' \n')" = "$expected" ] || fail "far end 40 s late: got.bin holds $(wc -c < got.bin) bytes"

# The far end takes ten bytes and exits; what the script sends after that is told.
{ echo "$setup"; echo 'WRITE "0123456789"'; echo 'DELAY 1000'; for _ in $(seq 500); do echo 'WRITE "X^M"'; done; } > T.VLM
run 'exec:head -c 10 > got.bin'
rc=$?
[ "$rc" -eq 1 ] || fail "far end gone: exit code $rc"
[ "$(grep -c 'nicht gesendet' err.txt)" -eq 1 ] && grep -qx 'COM1: 1000 Bytes nicht gesendet: Gegenstelle liest nicht' err.txt ||
  fail "far end gone: '$(cat err.txt)'"
[ "$(cat got.bin)" = "0123456789" ] || fail "far end gone: got.bin"

# A far end that never reads holds the end up for the drain's time only, then it is told.
printf '%s\nWRITE "hello^M"\n' "$setup" > T.VLM
start=$(date +%s)
run 'exec:sleep 60'
rc=$?
[ "$rc" -eq 1 ] || fail "far end taking nothing: exit code $rc"
[ $(($(date +%s) - start)) -le 16 ] || fail "far end taking nothing held the end up"
grep -qx 'COM1: 6 Bytes nicht gesendet: Gegenstelle liest nicht' err.txt || fail "far end taking nothing: '$(cat err.txt)'"
echo ok
