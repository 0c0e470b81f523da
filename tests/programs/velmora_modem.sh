#!/bin/bash
# Velmora dials a loopback host through the modem (PC_COM1=modem:BOOK): the number is looked up in
# the phone book (a broken line there is told and skipped), CONNECT carries the line's speed, the
# host's prompt is answered, and "+++" with its guard times and ATH (OK) hang up. The far end records
# what it got: the escape never reaches it.
set -u
source "$(dirname "$0")/lib/line_peer.sh"
source "$(dirname "$0")/lib/scratch.sh"

printf 'hallo\\r\tName: \ngast\\r\tWillkommen, gast.\\r\\n\n' > chat.txt
line_peer tcp port.txt chat.txt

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
WAITFOR "OK" "nicht aufgelegt"
VLM

PC_COM1="modem:BOOK.TXT" PC_DISPLAY=none timeout 60 "$BIN/velmora" T > stdout.txt 2> stderr.txt
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc: $(cat stderr.txt)"
grep -q 'COM1: Telefonbuch BOOK.TXT, Zeile 3: Nummer und Rechner erwartet (uebergangen)' stderr.txt ||
  fail "standard error: $(cat stderr.txt)"

for _ in $(seq 100); do grep -q '<hangup>' peer.txt && break; sleep 0.1; done
[ "$(cat peer.txt)" = $'hallo\rgast\r<hangup>' ] || fail "far end received: $(cat -v peer.txt)"
# Each wait stops at its text; the rest comes with the next step.
expected_log=$'>>>ATZ\r<<<ATZ\r\r\nOK>>>ATDT 0123456\r<<<\r\nATDT 0123456\r\r\nCONNECT 9600>>>hallo\r<<<\r\nName: >>>gast\r<<<Willkommen>>>+++<<<, gast.\r\n\r\nOK>>>ATH\r<<<\r\nATH\r\r\nOK'
[ "$(cat VELMORA.LOG)" = "$expected_log" ] || fail "session log: $(cat -v VELMORA.LOG)"
exit 0
