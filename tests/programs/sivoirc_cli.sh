#!/usr/bin/env bash
# SivoIRC as a user runs it, unattended: a piece that a real curses chat client wrote (scrolling
# region 1-22, status and input lines below) replayed headless with standard output redirected,
# the overwrite question through a key script, on no terminal and answered by -y, the piece from
# standard input, messages on standard error, and the failures a user must act on.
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

# No key and no terminal (setsid: no controlling terminal): the question counts as no, says so,
# and the exit code is 1; -y and --overwrite answer it beforehand.
printf 'alt' > CHAT.TXT
rc=0
setsid -w "$BIN/sivoirc" PIECE.LOG CHAT.TXT < /dev/null > /dev/null 2> err.txt || rc=$?
[[ $rc -eq 1 ]] || fail "question without terminal: exit code $rc"
[[ $(cat CHAT.TXT) == alt ]] || fail "question without terminal overwrote the file"
grep -qx 'CHAT.TXT existiert. Ueberschreiben (J/N) N' err.txt || fail "question not on standard error: $(cat err.txt)"
grep -q 'Kein Terminal' err.txt || fail "no word why: $(cat err.txt)"
for yes in -y --overwrite; do
  printf 'alt' > CHAT.TXT
  setsid -w "$BIN/sivoirc" $yes PIECE.LOG CHAT.TXT < /dev/null > /dev/null || fail "$yes: exit code $?"
  cmp -s CHAT.TXT "$DATA/curses_chat.txt" || fail "$yes did not overwrite"
done
rm CHAT.TXT
"$BIN/sivoirc" - CHAT.TXT < PIECE.LOG > /dev/null || fail "standard input: exit code $?"
cmp -s CHAT.TXT "$DATA/curses_chat.txt" || fail "the piece from standard input differs"
[[ -z $(find . -name '.CHAT.TXT.*') ]] || fail "a temporary file stayed"

for args in "NIX.LOG OUT.TXT:NIX.LOG nicht gefunden." "PIECE.LOG no/dir/OUT.TXT:no/dir/OUT.TXT kann nicht angelegt werden."; do
  set +e
  "$BIN/sivoirc" ${args%%:*} > /dev/null 2> err.txt
  rc=$?
  set -e
  [[ $rc -eq 1 ]] || fail "${args%%:*}: exit code $rc"
  grep -qF "${args#*:}" screen.txt || fail "${args%%:*}: message"
  grep -qxF "${args#*:}" err.txt || fail "${args%%:*}: message not on standard error"
done
echo "sivoirc program tests passed"
