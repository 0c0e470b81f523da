#!/usr/bin/env bash
# Velmora as a script or cron runs it: with no display the messages and ECHO lines reach standard
# error as plain lines (standard output stays the script's), a missing script is exit code 1, the
# name may carry its suffix, -h and -- as Linux users type them.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
# run WANT CMD...: runs CMD with standard output in out.txt and standard error in err.txt.
run() {
  local want=$1 rc=0
  shift
  "$@" > out.txt 2> err.txt || rc=$?
  [[ $rc -eq $want ]] || fail "$*: exit code $rc, wanted $want"
}

PC_DISPLAY=none run 1 "$BIN/velmora" NOSUCH
[[ ! -s out.txt ]] || fail "standard output: $(cat out.txt)"
grep -qx 'NOSUCH.VLM nicht gefunden! in Zeile 0' err.txt || fail "missing script on standard error: $(cat -v err.txt)"
# No terminal at all (no controlling terminal, standard input not one either): the same.
run 1 setsid -w "$BIN/velmora" NOSUCH < /dev/null
grep -qx 'NOSUCH.VLM nicht gefunden! in Zeile 0' err.txt || fail "without a terminal: $(cat -v err.txt)"

printf 'ECHO "Gr\xc3\xbc\xc3\x9fe"\r\nFOO\r\n' > DEMO.VLM
PC_DISPLAY=none run 1 "$BIN/velmora" DEMO.VLM
grep -qx 'Grüße' err.txt || fail "ECHO not on standard error as UTF-8: $(cat -v err.txt)"
grep -q '^Unbekannter Befehl' err.txt || fail "unknown command not on standard error: $(cat -v err.txt)"
! grep -q $'\033' err.txt || fail "escape sequences on standard error"
PC_DISPLAY=none run 1 "$BIN/velmora" demo.vlm
grep -qx 'Grüße' err.txt || fail "lower-case suffix"

run 0 "$BIN/velmora" -h
grep -q '^Usage: velmora ' out.txt || fail "-h: no usage"
PC_DISPLAY=none run 1 "$BIN/velmora" -- -h
grep -qx -- '-h.VLM nicht gefunden! in Zeile 0' err.txt || fail "-- does not end the options: $(cat err.txt)"
echo "velmora command-line tests passed"
