#!/usr/bin/env bash
# Quernel as a user runs it without a terminal: usage, options, a missing folder, a folder to a
# file and to standard output, the folder from standard input, a pipe or a FIFO, messages on
# standard error, an output that cannot be created, outputs replaced whole (mode, links) and a
# run ended by SIGTERM. Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none PC_SCREEN=screen.txt
# code WANT CMD...: runs CMD (standard error into err.txt) and checks its exit code.
code() {
  local want=$1 rc=0
  shift
  "$@" 2> err.txt || rc=$?
  [[ $rc -eq $want ]] || fail "$*: exit code $rc, wanted $want"
}

code 0 "$BIN/quernel" > /dev/null < /dev/null
grep -q '^Quernel Eingabedateiname Ausgabedateiname$' screen.txt || fail "usage text"
grep -q '^Quernel Eingabedateiname Ausgabedateiname$' err.txt || fail "usage text not on standard error"

code 1 "$BIN/quernel" nix.txt out.log > /dev/null
grep -q '^nix.txt nicht gefunden\.$' screen.txt || fail "missing folder message"
[[ $(cat err.txt) == "nix.txt nicht gefunden." ]] || fail "missing folder on standard error: $(cat err.txt)"
[[ ! -e out.log ]] || fail "missing folder created the output"
code 1 "$BIN/quernel" -- -h > /dev/null
[[ $(cat err.txt) == "-h nicht gefunden." ]] || fail "-- does not end the options: $(cat err.txt)"
code 0 "$BIN/quernel" -h > help.txt
grep -q '^Usage: quernel ' help.txt || fail "-h: no usage"

printf 'From a@x Mon\nFrom: a@x\nSubject: eins\n\nHallo\nFrom b@y Tue\r\nSubject: zwei\r\n\r\nText\r\n' > folder
SEP=$(printf -- '-%.0s' {1..80})
printf '%s\r\nFrom a@x Mon\r\nFrom: a@x\r\nSubject: eins\r\n\r\nHallo\r\n%s\r\nFrom b@y Tue\r\nSubject: zwei\r\n\r\nText\r\n' \
  "$SEP" "$SEP" > expected
code 0 "$BIN/quernel" folder out.log > stdout.txt
cmp -s out.log expected || fail "converted file differs"
[[ ! -s stdout.txt ]] || fail "conversion to a file wrote to standard output"
grep -q '^Ich konvertiere Brief Nummer:    2$' screen.txt || fail "counter"
# No screen in a pipe: the count is one plain line on standard error, no escape sequence.
[[ $(cat err.txt) == "Ich konvertiere Brief Nummer:    2" ]] || fail "standard error: $(cat -v err.txt)"

code 0 "$BIN/quernel" folder > stdout.txt
cmp -s stdout.txt expected || fail "standard output differs"

# The folder from standard input, a pipe by name, a FIFO: the same conversion.
cat folder | code 0 "$BIN/quernel" - piped.log
cmp -s piped.log expected || fail "cat folder | quernel - OUT differs from quernel folder OUT"
cat folder | code 0 "$BIN/quernel" > piped.txt
cmp -s piped.txt expected || fail "piped standard input without parameters"
code 0 "$BIN/quernel" /dev/stdin named.log < folder
cmp -s named.log expected || fail "/dev/stdin"
code 0 "$BIN/quernel" <(cat folder) subst.log
cmp -s subst.log expected || fail "<(...)"
mkfifo fifo
cat folder > fifo &
code 0 "$BIN/quernel" fifo fifo.log
cmp -s fifo.log expected || fail "FIFO by name"

# A folder that does not start with an envelope line: converted, with a warning.
printf 'Subject: lose\n\nText\n' > loose
code 0 "$BIN/quernel" loose loose.log
grep -qx 'Warnung: loose beginnt nicht mit einer "From "-Zeile\.' err.txt || fail "no warning: $(cat err.txt)"
[[ $(head -c 9 loose.log) == "Subject: " ]] || fail "a loose folder is not converted"

code 1 "$BIN/quernel" folder no/such/dir/out.log > /dev/null
grep -q '^no/such/dir/out.log kann nicht angelegt werden\.$' screen.txt || fail "uncreatable output message"

# Replaced whole: the old mode stays, a symlink's target is replaced and the link stays, a hard
# link and a device are written in place.
printf 'alt' > kept.log
chmod 640 kept.log
code 0 "$BIN/quernel" folder kept.log
[[ $(stat -c %a kept.log) == 640 ]] || fail "mode not kept: $(stat -c %a kept.log)"
cmp -s kept.log expected || fail "kept.log not replaced"
printf 'alt' > target.log
ln -s target.log link.log
code 0 "$BIN/quernel" folder link.log
[[ -L link.log ]] || fail "the symlink was replaced"
cmp -s target.log expected || fail "the symlink's target was not replaced"
printf 'alt' > one.log
ln one.log two.log
code 0 "$BIN/quernel" folder one.log
cmp -s two.log expected || fail "a hard-linked output was not written in place"
code 0 "$BIN/quernel" folder /dev/stdout > dev.txt
cmp -s dev.txt expected || fail "/dev/stdout"
[[ -z $(find . -name '.*.log.*') ]] || fail "a temporary file stayed: $(find . -name '.*.log.*')"

# SIGTERM in the middle of a 200 MB conversion: the first half has come through a FIFO and been
# converted into the temporary file; the old OUTFILE stays as it was and nothing is left beside it.
{ echo 'From a@x Mon'; yes 'Eine Zeile Text in einem grossen Folder' | head -c 200M || true; } > big
printf 'alt' > big.log
mkfifo big.fifo
# (When the test fails before the kill, the FIFO's end closes with the shell and quernel ends.)
"$BIN/quernel" big.fifo big.log 2> /dev/null &
pid=$!
exec 3> big.fifo
head -c 100M big >&3
for _ in $(seq 200); do
  part=$(find . -maxdepth 1 -name '.big.log.*' -size +90M)
  [[ -n $part ]] && break
  sleep 0.1
done
[[ -n $part ]] || fail "no temporary output of 90 MB"
kill -TERM $pid
rc=0
wait $pid || rc=$?
exec 3>&-
[[ $rc -eq 143 ]] || fail "SIGTERM: exit code $rc"
[[ $(cat big.log) == alt ]] || fail "SIGTERM changed the old OUTFILE"
[[ -z $(find . -name '.big.log.*') ]] || fail "SIGTERM left the temporary file"
echo "quernel program tests passed"
