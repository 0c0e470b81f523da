#!/usr/bin/env bash
# Sivo as a user runs it: usage, -h and --, a pattern without files, files shown in turn until no
# key can come, standard input as a text, pipes, FIFOs and devices by name, a file that cannot be
# read, Alt-X, Ctrl-C, and the options record in the executable.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
run() {  # run EXPECTED_CODE ARGS...: sivo with standard output in out.txt
  local want=$1 rc=0
  shift
  "$BIN/sivo" "$@" > out.txt || rc=$?
  [[ $rc -eq $want ]] || fail "sivo $*: exit code $rc, wanted $want"
}

run 1 < /dev/null
[[ "$(tr -d '\r' < out.txt)" == $'SIVO 1.0 - Textdateien weich scrollen\nSIVO Name' ]] || fail "usage lines"

run 1 fehlt.txt < /dev/null
[[ "$(tr -d '\r' < out.txt)" == "Text nicht gefunden" ]] || fail "missing file message"

printf 'eins\nzwei\n' > a.txt
printf 'drei\r\n' > b.TXT
run 0 '*.txt' a.txt < /dev/null  # no key can come: every file is left as with Esc

printf 'aus der Pipe\n' | run 0
printf 'aus der Pipe\n' | run 0 -

# The screen mid-run: after PgDn, in the F1 window, and the frame at the end of the text.
for i in $(seq 1 300); do echo "Dies ist Zeile $i"; done > lang.txt
printf '<PgDn><screen pgdn.txt><F1><screen f1.txt><Esc><End><frame end.ppm><Esc>' > look.keys
PC_KEYS=look.keys run 0 lang.txt < /dev/null
[[ "$(head -1 pgdn.txt)" == "Dies ist Zeile 25" ]] || fail "PgDn: $(head -1 pgdn.txt)"
[[ "$(sed -n 25p pgdn.txt)" == " F1 Hilfe │ Name: lang.txt     Größe:    5592 Zeile:     25 Spalte:   1" ]] || fail "status line: $(sed -n 25p pgdn.txt)"
grep -q '│  Name: lang.txt      Größe:    5592 Byte  Zeilen:    300   ║' f1.txt || fail "F1 window"
[[ "$(head -c 14 end.ppm)" == $'P6\n720 400\n255' && $(stat -c %s end.ppm) -eq 864015 ]] || fail "frame"

printf '<End><Alt-X>' > altx.keys
PC_KEYS=altx.keys run 1 a.txt < /dev/null
[[ "$(tr -d '\r' < out.txt)" == "" ]] || fail "Alt-X writes an empty line"

"$BIN/sivo" -h > help.txt || fail "-h: exit code $?"
grep -q '^Usage: sivo ' help.txt || fail "-h: no usage"
printf 'Datei mit Strich\n' > ./-h
run 0 -- -h < /dev/null

# A pipe, a FIFO, /dev/stdin and a device by name come in as standard input does; the text is
# shown and its name stands in the status line. Headless, the screen is not copied to standard
# error: only messages go there.
look() {  # look NAME: the first text row and the status line's name field of the screen after it
  printf '<screen s.txt><Esc>' > s.keys
  PC_KEYS=s.keys run 0 "$@" 2> err.txt
  echo "$(head -1 s.txt)|$(sed -n '25s/.*Name: \(.*\)Größe.*/\1/p' s.txt | sed 's/ *$//')"
  [[ ! -s err.txt ]] || fail "$*: standard error: $(cat err.txt)"
}
[[ $(look <(printf 'aus printf\nzwei\n') < /dev/null) =~ ^"aus printf|"[0-9]+$ ]] || fail "<(printf ...)"
mkfifo text.fifo
printf 'aus dem FIFO\n' > text.fifo &
[[ $(look text.fifo < /dev/null) == "aus dem FIFO|text.fifo" ]] || fail "FIFO by name"
[[ $(printf 'aus stdin\n' | look /dev/stdin) == "aus stdin|stdin" ]] || fail "/dev/stdin"
[[ $(look /dev/null < /dev/null) == "|null" ]] || fail "/dev/null"

# A file that cannot be read: the walk goes on, one line names the reason, standard error gets it
# after the end, and the exit code is 1.
printf 'geheim\n' > geheim.txt
chmod 000 geheim.txt
as_user=()
if [[ $(id -u) -eq 0 ]]; then
  command -v setpriv > /dev/null || { echo "skipped the unreadable file: no setpriv"; as_user=(skip); }
  [[ ${as_user[*]-} == skip ]] || { as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); chmod 777 .; }
fi
if [[ ${as_user[*]-} != skip ]]; then
  printf '<screen s1.txt><Esc><screen s2.txt><Esc>' > u.keys
  rc=0
  PC_KEYS=u.keys "${as_user[@]}" "$BIN/sivo" geheim.txt a.txt < /dev/null > out.txt 2> err.txt || rc=$?
  [[ $rc -eq 1 ]] || fail "unreadable file: exit code $rc"
  [[ $(head -1 s1.txt) == "geheim.txt kann nicht gelesen werden: keine Berechtigung" ]] || fail "reason: $(head -1 s1.txt)"
  [[ $(head -1 s2.txt) == "eins" ]] || fail "the walk did not go on"
  [[ $(cat err.txt) == "geheim.txt kann nicht gelesen werden: keine Berechtigung" ]] || fail "stderr: $(cat err.txt)"
fi

# Ctrl-C ends the program through the exit chain.
printf '<wait 600000><Esc>' > wait.keys
PC_KEYS=wait.keys "$BIN/sivo" a.txt < /dev/null > out.txt &
pid=$!
sleep 0.3
kill -INT $pid
rc=0
wait $pid || rc=$?
[[ $rc -eq 130 ]] || fail "Ctrl-C: exit code $rc"

# The options record is in the executable once, marker and defaults as laid out.
count=$(grep -a -o 'SIVOKEN 1.0' "$BIN/sivo" | wc -l)
[[ $count -eq 1 ]] || fail "marker found $count times"
offset=$(grep -a -b -o 'SIVOKEN 1.0' "$BIN/sivo" | cut -d: -f1)
record=$(od -A n -t x1 -j $((offset - 1)) -N 28 "$BIN/sivo" | tr -d ' \n')
[[ $record == 0b5349564f4b454e20312e301e383a1a00000000e8030000e8030001 ]] || fail "record $record"
echo "sivo program tests passed"
