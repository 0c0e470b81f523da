#!/usr/bin/env bash
# PC_TERMINAL_MODE as a user sets it: with ansi the MiniTerminal's cursor keys reach a far end that
# records what it gets as their sequences; the default sends nothing for them; an unknown value
# is told on standard error and the DOS terminal is used.
set -uo pipefail
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export PC_DISPLAY=none
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'SETUP COM1 9600 8 N 1 3 BUFFER\nTERMINAL ""\n' > T.VLM
printf '<wait 200>a<Up><Down><Right><Left><Home><End><PgUp><PgDn><Ins><Del>b<F9>' > keys.txt

# Runs the script with the mode given; what the far end got is in wire.bin.
run() {
  rm -f wire.bin
  PC_TERMINAL_MODE=$1 PC_KEYS=keys.txt PC_COM1='exec:cat > wire.bin' timeout 30 "$bin/velmora" T \
    > /dev/null 2> stderr.txt
  local rc=$?
  [ "$rc" -eq 0 ] || fail "PC_TERMINAL_MODE=$1: exit code $rc: $(cat stderr.txt)"
}

run ansi
want=$(printf 'a\033[A\033[B\033[C\033[D\033[H\033[F\033[5~\033[6~\033[L\033[3~b' | od -An -tx1)
[ "$(od -An -tx1 < wire.bin)" = "$want" ] || fail "ansi: the far end got $(od -An -c wire.bin)"
! grep -q unbekannt stderr.txt || fail "ansi: standard error: $(cat stderr.txt)"

for mode in dos ''; do
  run "$mode"
  [ "$(cat wire.bin)" = ab ] || fail "'$mode': the far end got $(od -An -c wire.bin)"
done

run vt100
[ "$(cat wire.bin)" = ab ] || fail "vt100: the far end got $(od -An -c wire.bin)"
grep -qx 'PC_TERMINAL_MODE=vt100: unbekannt (dos oder ansi), es gilt dos' stderr.txt ||
  fail "vt100: standard error: $(cat stderr.txt)"
echo ok
