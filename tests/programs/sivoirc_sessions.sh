#!/usr/bin/env bash
# SivoIRC on small sessions of clients with panels, split and switched windows (recorded by
# converters/irc/testdata/record_clients.sh): every numbered message that was ever on the screen
# of an independent terminal emulator (pyte, from check_session.py) is written once and in order.
# Where the emulator and the PC's console differ on a session's sequences the checker says so and
# the session's figures are shown, not judged.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
DATA=$2/converters/irc/testdata
PYTHON=/usr/bin/python3
[[ -x $PYTHON ]] || PYTHON=python3
"$PYTHON" -c 'import pyte' 2> /dev/null || fail "python3-pyte is missing (scripts/install-deps.sh)"
export PC_DISPLAY=none

for log in "$DATA"/sessions/*.log.xz; do
  name=$(basename "$log" .log.xz)
  xz -dc "$log" > PIECE.LOG
  rm -f OUT.TXT
  "$BIN/sivoirc" PIECE.LOG OUT.TXT < /dev/null > /dev/null || fail "$name: exit code $?"
  status=0
  report=$("$PYTHON" "$DATA/check_session.py" PIECE.LOG "$DATA/sessions/$name.sent" OUT.TXT) || status=$?
  echo "$name: $report"
  [[ $status -ne 1 ]] || fail "$name: messages seen on screen not written once and in order"
done
echo "sivoirc session tests passed"
