#!/bin/bash
# A script walks a queue of two messages against a real far end (a local program on the line):
# the bytes on the line, the session log with its markers, the archive, the turned-over queue
# and the connection journal are checked byte for byte.
set -u
source "$(dirname "$0")/lib/scratch.sh"

# The far end answers the script's greeting once the port is set up, then takes everything it is
# sent up to the hang-up (which it outlives, so nothing sent last is lost).
far_end="exec:trap '' HUP; dd bs=1 count=5 of=/dev/null status=none; printf READY; exec cat > line.bin"
# Waits (up to 20 s) until the far end has written all that it got.
wait_for_size() {
  for _ in $(seq 200); do
    [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}
same() { cmp -s "$1" "$2" || { echo "--- $1:"; od -c "$1" | head -20; echo "--- expected:"; od -c "$2" | head -20; fail "$1 differs"; }; }

printf 'anna : anna.b Freundin\r\nanna.b: anna@example.org\r\n' > anna.NAM
# The user wrote the queue in UTF-8; the line and the archive get code page 437.
printf '@@@\r\n:anna\r\nHallo\r\nGr\xc3\xbc\xc3\x9fe\r\n@@@\r\n:bob@x.org\r\nZweite\r\n@@@\r\n' > anna.SND
cp anna.SND queue.orig
cat > T.VLM <<'VLM'
SETUP COM2 9600 8 N 1 5 BUFFER
WRITEWAIT "HELLO" "READY" "Gegenstelle meldet sich nicht"
LOGALL NEW
CONNECTION ESTABLISHED
SETNAME "anna"
:NEXT
IFADRESS :HAVE
GOTO :DONE
:HAVE
WRITE "MAIL TO "
SENDADRESS
WRITE "^M"
SEND
GOTO :NEXT
:DONE
CONNECTION CLOSED
CLOSEFILES
VLM

PC_DISPLAY=none PC_COM2="$far_end" timeout 60 "$BIN/velmora" T anna bob > stdout.txt
rc=$?
[ $rc -eq 0 ] || fail "exit code $rc"

printf 'MAIL TO anna@example.org\rHallo\rGr\x81\xe1e\rMAIL TO bob@x.org\rZweite\r' > line.expected
wait_for_size line.bin "$(stat -c %s line.expected)" || fail "the far end got $(stat -c %s line.bin 2>/dev/null) bytes"
same line.bin line.expected

printf '>>>MAIL TO <<<>>>anna@example.org<<<>>>\r<<<>>>Hallo^M<<<>>>Gr\x81\xe1e^M<<<>>>MAIL TO <<<>>>bob@x.org<<<>>>\r<<<>>>Zweite^M<<<' > log.expected
same VELMORA.LOG log.expected

printf ':anna\r\nHallo\r\nGr\x81\xe1e\r\n@@@\r\n:bob@x.org\r\nZweite\r\n@@@\r\n' > old.expected
same anna.OLD old.expected
same anna.ALT queue.orig
printf '@@@\r\n' > snd.expected
same anna.SND snd.expected
[ -e anna.AL2 ] && fail "anna.AL2 should not exist"
[ -e LASTCONN.DAT ] && fail "LASTCONN.DAT left behind"

w='[ 0-9][0-9]'
grep -qaE "^AB $w $w $w [01] $w $w $w $w [0-9]+:[0-9]+:[0-9]+"$'\r'"\$" CONNECTS.DAT ||
  fail "journal line: $(od -c CONNECTS.DAT | head -3)"
[ "$(wc -l < CONNECTS.DAT)" -eq 1 ] || fail "one journal line expected"
echo ok
