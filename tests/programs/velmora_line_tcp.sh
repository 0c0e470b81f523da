#!/bin/bash
# Velmora on a loopback TCP line, the MiniTerminal driven by a key script: an error opens it, F6
# twice switches the local echo on and off, F10 then N goes on, F9 continues the script, TERMINAL
# opens it again, F4 sends an address, F5 a file, F10 then j ends with exit code 1. The session
# log and what the far end received are compared byte for byte.
set -u
source "$(dirname "$0")/lib/line_peer.sh"
source "$(dirname "$0")/lib/scratch.sh"

printf 'ATZ\\r\tATZ\\r\\r\\nOK\\r\\n\\x1b[1;22r\\x1b[31mHallo\\x1b[0m\\r\\n\n' > chat.txt
line_peer tcp port.txt chat.txt

printf 'bob: bob@example.org\r\n' > BOB.NAM
printf 'Zeile 1\r\nZeile 2\r\n' > BRIEF.TXT
cat > T.VLM <<'VLM'
SETUP COM2 9600 8 N 1 2 BUFFER
LOGALL NEW
WRITE "ATZ^M"
WAITFOR "OK" "kein OK"
WAITFOR "nie" "Fehlschlag"
WRITE "weiter^M"
TERMINAL "Hand"
WRITE "nie erreicht^M"
VLM
# The first group comes well after the failed wait (1 s of silence) has opened the terminal.
printf '<wait 6000><F6>x<F6>y<F10>n<F9><wait 2000><F4>BOB<Enter>bob<Enter><F5>BRIEF.TXT<Enter><F10>j' > keys.txt

PC_COM2="tcp:127.0.0.1:$(cat port.txt)" PC_DISPLAY=none PC_KEYS=keys.txt PC_SCREEN=screen.txt \
  timeout 60 "$BIN/velmora" T > stdout.txt 2> stderr.txt
rc=$?
[ $rc -eq 1 ] || fail "exit code $rc: $(cat stderr.txt)"

expected_log=$'>>>ATZ\r<<<ATZ\r\r\nOK\r\n\e[1;22r\e[31mHallo\e[0m\r\n*MiniTermAnfang*x-MiniTermEnde->>>weiter\r<<<*MiniTermAnfang*>>>bob@example.org^M<<<>>>Zeile 1^M<<<>>>Zeile 2^M<<<-MiniTermEnde-'
[ "$(cat VELMORA.LOG)" = "$expected_log" ] || fail "session log: $(cat -v VELMORA.LOG)"

for _ in $(seq 100); do grep -q '<hangup>' peer.txt && break; sleep 0.1; done
expected_peer=$'ATZ\rxyweiter\rbob@example.org\rZeile 1\rZeile 2\r<hangup>'
[ "$(cat peer.txt)" = "$expected_peer" ] || fail "far end received: $(cat -v peer.txt)"

grep -q 'Fehlschlag in Zeile 5' screen.txt || fail "screen: $(cat screen.txt)"
grep -q 'Hand in Zeile 7' screen.txt || fail "screen: $(cat screen.txt)"
grep -q 'Lokales Echo: FALSE' screen.txt || fail "screen: $(cat screen.txt)"
grep -q 'Wirklich abbrechen? (J/N)' screen.txt || fail "screen: $(cat screen.txt)"
# Received bytes go to standard output (redirected here) through the filter: the region vanishes.
[ "$(cat stdout.txt; echo .)" = $'ATZ\r\r\nOK\r\n\e[1;22r\e[31mHallo\e[0m\r\n.' ] || fail "standard output: $(cat -v stdout.txt)"
exit 0
