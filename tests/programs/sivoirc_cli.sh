#!/usr/bin/env bash
# SivoIRC as a user runs it, unattended: a piece that a real curses chat client wrote (scrolling
# region 1-22, status and input lines below) replayed headless with standard output redirected,
# the overwrite question through a key script, and the failures a user must act on.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
SRC=$2
DATA=$SRC/converters/irc/testdata
export PC_DISPLAY=none PC_SCREEN=screen.txt

"$BIN/sivoirc" > /dev/null || fail "usage: exit code $?"
grep -q '^SivoIRC EingabeDateiname AusgabeDateiname$' screen.txt || fail "usage text"

cp "$DATA/curses_chat.log" PIECE.LOG
"$BIN/sivoirc" PIECE.LOG CHAT.TXT > stdout.txt < /dev/null || fail "replay: exit code $?"
cmp -s CHAT.TXT "$DATA/curses_chat.txt" || fail "conversation lines differ"
[[ ! -s stdout.txt ]] || fail "the replay reached standard output"
grep -q '\[#kanal\] \[40 Zeilen\]' screen.txt || fail "status line not on the screen"

printf 'alt' > CHAT.TXT
printf 'n' > keys.txt
PC_KEYS=keys.txt "$BIN/sivoirc" PIECE.LOG CHAT.TXT > /dev/null || fail "answer N: exit code $?"
[[ $(cat CHAT.TXT) == alt ]] || fail "answer N overwrote the file"
printf 'j' > keys.txt
PC_KEYS=keys.txt "$BIN/sivoirc" PIECE.LOG CHAT.TXT > /dev/null || fail "answer J: exit code $?"
cmp -s CHAT.TXT "$DATA/curses_chat.txt" || fail "answer J did not write the file"

for args in "NIX.LOG OUT.TXT:NIX.LOG nicht gefunden." "PIECE.LOG no/dir/OUT.TXT:no/dir/OUT.TXT kann nicht angelegt werden."; do
  set +e
  "$BIN/sivoirc" ${args%%:*} > /dev/null
  rc=$?
  set -e
  [[ $rc -eq 1 ]] || fail "${args%%:*}: exit code $rc"
  grep -qF "${args#*:}" screen.txt || fail "${args%%:*}: message"
done
echo "sivoirc program tests passed"
