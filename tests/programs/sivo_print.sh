#!/usr/bin/env bash
# Sivo's printing as a user meets it: a marked range to a file, each D a job of its own for a
# command, and a printer that cannot take the job (a command that ends at once, no spooler, a
# FIFO nobody reads):
# the viewer goes on, the user is told and the job is kept.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none TMPDIR=$WORK
for i in $(seq 0 299); do echo "Zeile $i"; done > text.txt
expected() { for i in $(seq "$1" "$2"); do printf 'Zeile %d\r\n' "$i"; done; }

# Lines 96 to 144: A after four PgDn, E after a fifth, D typed at the F3 window.
printf '<PgDn><PgDn><PgDn><PgDn>A<PgDn>E<F3>D<Esc>' > mark.keys
PC_PRINTER=druck.txt PC_KEYS=mark.keys "$BIN/sivo" text.txt < /dev/null > out.txt 2> err.txt || fail "exit code $?"
cmp -s druck.txt <(expected 96 144) || fail "printed range: $(head -c 200 druck.txt)"
[[ ! -s err.txt ]] || fail "messages: $(cat err.txt)"

printf 'AED<wait 3000>D<Esc>' > twice.keys
PC_PRINTER='|cat >> jobs.txt; echo Ende >> jobs.txt' PC_KEYS=twice.keys "$BIN/sivo" text.txt < /dev/null > out.txt 2> err.txt
cmp -s jobs.txt <(expected 0 24; echo Ende; expected 0 24; echo Ende) || fail "two jobs: $(cat jobs.txt)"

rc=0
PC_PRINTER='|true' PC_KEYS=twice.keys "$BIN/sivo" text.txt < /dev/null > out.txt 2> err.txt || rc=$?
[[ $rc -eq 0 ]] || fail "printer command that ends at once: exit code $rc"
[[ $(grep -c '^Drucker: der Befehl hat den Auftrag nicht ganz gelesen; der Auftrag steht in ' err.txt) -eq 2 ]] \
  || fail "not told: $(cat err.txt)"
for kept in $(sed -n 's/.*der Auftrag steht in //p' err.txt); do
  cmp -s "$kept" <(expected 0 24) || fail "kept job $kept"
done

printf 'AED<Esc>' > once.keys
env -u PC_PRINTER PATH=/nonexistent PC_KEYS=once.keys "$BIN/sivo" text.txt < /dev/null > out.txt 2> err.txt || fail "no spooler: exit code $?"
grep -q '^Drucker: kein Druckdienst (lp, lpr) installiert und PC_PRINTER nicht gesetzt; der Auftrag steht in ' err.txt \
  || fail "no spooler: $(cat err.txt)"
# A FIFO that nobody reads: the viewer does not hang in the open; after the job's time the user
# is told and the job is kept, and Esc ends the program.
mkfifo nobody.fifo
rc=0
PC_PRINTER=nobody.fifo PC_KEYS=once.keys timeout 30 "$BIN/sivo" text.txt < /dev/null > out.txt 2> err.txt || rc=$?
[[ $rc -eq 0 ]] || fail "FIFO without reader: exit code $rc"
grep -q '^Drucker: .*nobody.fifo nicht zu oeffnen: niemand liest; der Auftrag steht in ' err.txt || fail "FIFO without reader: $(cat err.txt)"
cmp -s "$(sed -n 's/.*der Auftrag steht in //p' err.txt)" <(expected 0 24) || fail "FIFO without reader: kept job"
echo "sivo print tests passed"
