#!/usr/bin/env bash
# Sivo on a 2 GB and a 20 GB file and on /dev/zero under an address-space limit: a file is shown
# from the file itself, whole; /dev/zero stops with what fits, shown marked as cut short (a '*'
# after the name, the note in F1 and on standard error after the end) and the program ends normally. (An address-space limit does not
# work under the sanitizers, so their build skips this.) Arguments: the bin directory and the
# source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
# (ldd's whole output is taken first: grep -q in a pipeline under pipefail can fail on SIGPIPE.)
libs=$(ldd "$BIN/sivo" 2>/dev/null || true)
if [[ $libs == *libasan* || $libs == *libtsan* ]]; then echo "skipped under the sanitizers"; exit 0; fi
export PC_DISPLAY=none

truncate -s 2G zeros.txt
printf '<End><Esc>' > end.keys
rc=0
(ulimit -v 600000; PC_KEYS=end.keys "$BIN/sivo" zeros.txt < /dev/null > out.txt) || rc=$?
[[ $rc -eq 0 ]] || fail "Blockread: exit code $rc"
# A 20 GB sparse file under a 3 GB address-space limit is shown from the file itself: End shows its
# last line (134217728 lines of 160 zeros), nothing is cut.
truncate -s 20G sparse.txt
printf '<End><screen e.txt><Esc>' > e.keys
rc=0
(ulimit -v 3000000; PC_KEYS=e.keys "$BIN/sivo" sparse.txt < /dev/null > out.txt 2> err.txt) || rc=$?
[[ $rc -eq 0 ]] || fail "20 GB: exit code $rc"
grep -q 'Name: sparse.txt   Größe:  21474M Zeile:134217k' e.txt || fail "20 GB: not at the end: $(sed -n 25p e.txt)"
[[ ! -s err.txt ]] || fail "20 GB: standard error: $(cat err.txt)"

# /dev/zero is shown as it comes in, until the memory for it runs out (in well under a second).
printf '<wait 2000><screen s.txt><F1><screen f1.txt><Esc><Esc>' > zero.keys
rc=0
(ulimit -v 600000; PC_KEYS=zero.keys "$BIN/sivo" /dev/zero < /dev/null > out.txt 2> err.txt) || rc=$?
[[ $rc -eq 0 ]] || fail "/dev/zero: exit code $rc"
grep -q 'Name: zero\* ' s.txt || fail "/dev/zero: no mark in the status line: $(sed -n 25p s.txt)"
note='nur [0-9]* von [0-9]* Bytes gelesen: Speicher voll'
grep -q "$note" f1.txt || fail "/dev/zero: no note in F1"
grep -qx "zero: $note" err.txt || fail "/dev/zero: standard error: $(cat err.txt)"
echo "sivo memory tests passed"
