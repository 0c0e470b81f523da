#!/bin/bash
# Velmora dials a loopback host through the modem (PC_COM1=modem:BOOK): the number is looked up in
# the phone book (a broken line there is told and skipped), CONNECT carries the line's speed, the
# host's prompt is answered, and "+++" with its guard times and ATH hang up. The far end records
# what it got: the escape never reaches it.
set -u
bin=$1
src=$2
work=$(mktemp -d)
peer_pid=
trap '[ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null; rm -rf "$work"' EXIT
cd "$work" || exit 1
fail() { echo "FAIL: $*" >&2; exit 1; }

printf 'hallo\\r\tName: \ngast\\r\tWillkommen, gast.\\r\\n\n' > chat.txt
tclsh "$src/tests/programs/velmora_line_peer.tcl" tcp port.txt chat.txt peer.txt &
peer_pid=$!
for _ in $(seq 300); do [ -s port.txt ] && break; sleep 0.1; done
[ -s port.txt ] || fail "peer did not start"

cat > BOOK.TXT <<BOOK
# Die Mailbox auf dieser Maschine
0123-456  127.0.0.1:$(cat port.txt)  raw
kaputt
BOOK
cat > T.VLM <<'VLM'
SETUP COM1 9600 8 N 1 10 BUFFER
LOGALL NEW
WRITE "ATZ^M"
WAITFOR "OK" "kein OK"
WRITE "ATDT 0123456^M"
WAITFOR "CONNECT 9600" "keine Verbindung"
WRITE "hallo^M"
WAITFOR "Name: " "keine Anmeldung"
WRITE "gast^M"
WAITFOR "Willkommen" "kein Willkommen"
DELAY 1200
WRITE "+++"
WAITFOR "OK" "kein OK nach +++"
WRITE "ATH^M"
WAITFOR "NO CARRIER" "nicht aufgelegt"
VLM

PC_COM1="modem:BOOK.TXT" PC_DISPLAY=none timeout 60 "$bin/velmora" T > stdout.txt 2> stderr.txt
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc: $(cat stderr.txt)"
grep -q 'COM1: Telefonbuch BOOK.TXT, Zeile 3: Nummer und Rechner erwartet (uebergangen)' stderr.txt ||
  fail "standard error: $(cat stderr.txt)"

for _ in $(seq 100); do grep -q '<hangup>' peer.txt && break; sleep 0.1; done
[ "$(cat peer.txt)" = $'hallo\rgast\r<hangup>' ] || fail "far end received: $(cat -v peer.txt)"
# Each wait stops at its text; the rest comes with the next step.
expected_log=$'>>>ATZ\r<<<ATZ\r\r\nOK>>>ATDT 0123456\r<<<\r\nATDT 0123456\r\r\nCONNECT 9600>>>hallo\r<<<\r\nName: >>>gast\r<<<Willkommen>>>+++<<<, gast.\r\n\r\nOK>>>ATH\r<<<\r\nATH\r\r\nNO CARRIER'
[ "$(cat VELMORA.LOG)" = "$expected_log" ] || fail "session log: $(cat -v VELMORA.LOG)"
exit 0
