#!/usr/bin/env bash
# Quernel as a user runs it: usage, a missing folder, a folder to a file and to standard output,
# and an output that cannot be created. Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none PC_SCREEN=screen.txt

"$BIN/quernel" > /dev/null || fail "usage: exit code $?"
grep -q '^Quernel Eingabedateiname Ausgabedateiname$' screen.txt || fail "usage text"

"$BIN/quernel" nix.txt out.log > /dev/null || fail "missing folder: exit code $?"
grep -q '^nix.txt nicht gefunden\.$' screen.txt || fail "missing folder message"
[[ ! -e out.log ]] || fail "missing folder created the output"

printf 'From a@x Mon\nFrom: a@x\n\nHallo\nFrom b@y Tue\r\nText\r\n' > folder
SEP=$(printf -- '-%.0s' {1..80})
printf '%s\r\nFrom a@x Mon\r\nFrom: a@x\r\n\r\nHallo\r\n%s\r\nFrom b@y Tue\r\nText\r\n' "$SEP" "$SEP" > expected
"$BIN/quernel" folder out.log > stdout.txt || fail "conversion: exit code $?"
cmp -s out.log expected || fail "converted file differs"
[[ ! -s stdout.txt ]] || fail "conversion to a file wrote to standard output"
grep -q '^Ich konvertiere Brief Nummer:    2$' screen.txt || fail "counter"

"$BIN/quernel" folder > stdout.txt || fail "to standard output: exit code $?"
cmp -s stdout.txt expected || fail "standard output differs"

set +e
"$BIN/quernel" folder no/such/dir/out.log > /dev/null
rc=$?
set -e
[[ $rc -eq 1 ]] || fail "uncreatable output: exit code $rc"
grep -q '^no/such/dir/out.log kann nicht angelegt werden\.$' screen.txt || fail "uncreatable output message"
echo "quernel program tests passed"
