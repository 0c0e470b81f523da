#!/usr/bin/env bash
# Sivo on a 2 GB file under a 600 MB address-space limit: the load stops with what fits, the text
# is shown and the program ends normally. (An address-space limit does not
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
echo "sivo memory tests passed"
