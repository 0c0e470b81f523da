#!/bin/bash
# Velmora's interpreter as a user runs it: the usage line, a missing script, an error with its
# line number, and a normal run that reads a line from the keyboard (a key script) and uses the
# pound notation in a UTF-8 script.
set -u
source "$(dirname "$0")/lib/scratch.sh"

run() { PC_DISPLAY=none PC_SCREEN=screen.txt timeout 60 "$BIN/velmora" "$@" > stdout.txt; }

run
rc=$?
[ $rc -eq 0 ] || fail "usage: exit code $rc"
[ "$(cat stdout.txt)" = $'Velmora [Scriptdatei] [Namenskuerzel]\r' ] || fail "usage line: $(cat stdout.txt)"

run NOPE
rc=$?
[ $rc -eq 1 ] || fail "missing script: exit code $rc"
grep -q 'NOPE.VLM nicht gefunden! in Zeile 0' screen.txt || fail "missing script: $(cat screen.txt)"

printf 'ECHO "a"\r\n\r\nfoo bar\r\nECHO "never"\r\n' > ERR.VLM
run ERR
rc=$?
[ $rc -eq 1 ] || fail "error: exit code $rc"
grep -q 'Unbekannter Befehl: foo bar in Zeile 3' screen.txt || fail "error: $(cat screen.txt)"
grep -q never screen.txt && fail "error: the run went on"

cat > OK.VLM <<'VLM'
{ a UTF-8 script: the pound sign arrives as code page 437
}
LET $N = READCON "Name? "
IF $N = "OTTO" GOSUB :HELLO
LET A=12346
LET B=£A
STRING $S B
ECHO "B=$S"
STOP
:HELLO
ECHO "hallo $N"
RETURN
VLM
# Typed once READCON waits: keys that come between statements would interrupt the script.
printf '<wait 1000>otto<Enter>' > keys
PC_KEYS=keys run OK ab
rc=$?
[ $rc -eq 0 ] || fail "normal run: exit code $rc: $(cat screen.txt)"
grep -q 'Name? otto' screen.txt || fail "prompt: $(cat screen.txt)"
grep -q 'hallo otto' screen.txt || fail "gosub: $(cat screen.txt)"
grep -q 'B=12350' screen.txt || fail "pound notation: $(cat screen.txt)"
echo "velmora interpreter: ok"
