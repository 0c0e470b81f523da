#!/bin/bash
# Velmora on a pty with a modem-like far end on its slave side: a dial-and-wait session, logging in
# through escape sequences, logging off. The session log is compared byte for byte; the end of the
# program drops DTR, which the far end sees as a hang-up.
set -u
source "$(dirname "$0")/lib/line_peer.sh"
source "$(dirname "$0")/lib/scratch.sh"

cat > T.VLM <<'VLM'
SETUP COM2 9600 8 N 1 20 BUFFER
LOGALL NEW
WRITE "ATZ^M"
WAITFOR "OK^M^J" "Modem antwortet nicht"
WRITE "ATDT 0123456^M"
RECEIVE A "CONNECT 9600" "CONNECT" "BUSY" "NO CARRIER" "Keine Verbindung"
IF A<>1 TERMINAL "falsche Geschwindigkeit"
WAITFOR "Name: " "Keine Anmeldung"
WRITE "gast^M"
WAITFOR "> " "Kein Prompt"
WRITE "BYE^M"
RECEIVE B "NO CARRIER" "kein Auflegen"
LOGALL CLOSE
VLM
{
  printf 'ATZ\\r\tATZ\\r\\r\\nOK\\r\\n\n'
  printf 'ATDT 0123456\\r\t\\r\\nCONNECT 9600\\r\\n\\x1b[2J\\x1b[1;22r\\x1bG0Willkommen\\x1b[23;1H\\x1bTName: \t300\n'
  printf 'gast\\r\t\\x1b[32mHallo gast\\x1b[0m\\r\\n> \n'
  printf 'BYE\\r\tTschuess\\r\\n\\r\\nNO CARRIER\\r\\n\t200\n'
} > chat.txt

PC_COM2=pty PC_DISPLAY=none PC_SCREEN=screen.txt timeout 60 "$BIN/velmora" T > stdout.txt 2> stderr.txt &
velmora_pid=$!
end_at_exit "$velmora_pid"
slave=
for _ in $(seq 300); do
  slave=$(sed -n 's/^COM2: //p' stderr.txt | head -n 1)
  [ -n "$slave" ] && break
  sleep 0.1
done
[ -n "$slave" ] || fail "no pty announced: $(cat stderr.txt)"
line_peer pty "$slave" chat.txt
wait "$velmora_pid"
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc: $(cat stderr.txt) $(cat screen.txt)"

expected_log=$'>>>ATZ\r<<<ATZ\r\r\nOK\r\n>>>ATDT 0123456\r<<<\r\nCONNECT 9600\r\n\e[2J\e[1;22r\eG0Willkommen\e[23;1H\eTName: >>>gast\r<<<\e[32mHallo gast\e[0m\r\n> >>>BYE\r<<<Tschuess\r\n\r\nNO CARRIER'
[ "$(cat VELMORA.LOG)" = "$expected_log" ] || fail "session log: $(cat -v VELMORA.LOG)"

for _ in $(seq 100); do grep -q '<hangup>' peer.txt && break; sleep 0.1; done
[ "$(cat peer.txt)" = $'ATZ\rATDT 0123456\rgast\rBYE\r<hangup>' ] || fail "far end: $(cat -v peer.txt)"
exit 0
