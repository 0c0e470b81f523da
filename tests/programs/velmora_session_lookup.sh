#!/bin/bash
# The address prompts as a user meets them: an unknown nickname is asked for through the
# keyboard (a key script), and an unattended run that would have to ask ends with exit code 2
# without losing the queue.
set -u
source "$(dirname "$0")/lib/scratch.sh"

# The far end answers the script's greeting once the port is set up, then takes everything it is
# sent up to the hang-up (which it outlives, so nothing sent last is lost).
far_end="exec:trap '' HUP; dd bs=1 count=5 of=/dev/null status=none; printf READY; exec cat > line.bin"

printf 'anna: anna@example.org\r\nkreis: KREIS\r\n' > anna.NAM
printf '@@@\r\n:fritz\r\nHallo\r\n@@@\r\n' > anna.SND
cp anna.SND queue.orig
cat > T.VLM <<'VLM'
SETUP COM2 9600 8 N 1 5 BUFFER
WRITEWAIT "HELLO" "READY" "Gegenstelle meldet sich nicht"
SETNAME "anna"
IFADRESS :HAVE
STOP
:HAVE
SENDADRESS
VLM

# fritz is unknown, kreis points to itself, anna is found. The keys come once the script waits
# at the prompt (typed earlier, they would interrupt the script between two statements).
printf '<wait 2000>kreis<Enter>anna<Enter>' > keys
PC_DISPLAY=none PC_KEYS=keys PC_SCREEN=screen.txt PC_COM2="$far_end" \
  timeout 60 "$BIN/velmora" T > stdout.txt
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"
for _ in $(seq 200); do [ -s line.bin ] && break; sleep 0.1; done
[ "$(cat line.bin)" = "anna@example.org" ] || fail "line: $(od -c line.bin | head -3)"
grep -q '^Nickname FRITZ nicht gefunden$' screen.txt || fail "no not-found line: $(cat screen.txt)"
grep -q '^Bitte InterNet-Adresse oder Nickname angeben:kreis$' screen.txt || fail "no prompt: $(cat screen.txt)"
grep -q '^Nickname KREIS fuehrt im Kreis$' screen.txt || fail "loop not detected: $(cat screen.txt)"

# Unattended: no key can come, so the prompt ends the program; the queue survives in .ALT.
rm -f anna.ALT anna.OLD
cp queue.orig anna.SND
PC_DISPLAY=none PC_COM2="$far_end" timeout 60 "$BIN/velmora" T \
  > stdout.txt 2>/dev/null
rc=$?
[ $rc -eq 2 ] || fail "unattended exit code $rc"
# The exit closes the name files as a normal end does: the queue is turned over whole.
cmp -s anna.ALT queue.orig || fail "queue lost: $(od -c anna.ALT | head -3)"
[ "$(cat anna.OLD)" = $':fritz\r' ] || fail "archive: $(od -c anna.OLD | head -3)"
echo ok
