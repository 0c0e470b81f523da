#!/usr/bin/env bash
# SivoIRC on sessions of real IRC clients (recorded by converters/irc/testdata/make_recordings.sh):
# irssi under TERM=ansi in code page 437, scrolling by delete and insert line, and weechat under
# TERM=linux in UTF-8, scrolling with regions. Bots sent 1,500 numbered messages ("Nr 0001 ...");
# the first screen row of every message must come out once and in order, and no bar's text.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
DATA=$2/converters/irc/testdata
export PC_DISPLAY=none

# recording: its bars as a pattern (status line, input line)
for entry in 'irssi_ansi_cp437:\[leser\(|\[#kanal\]$' 'weechat_linux_utf8:\[irc/kanal\]|^\[@?leser\]'; do
  name=${entry%%:*}
  bars=${entry#*:}
  xz -dc "$DATA/$name.log.xz" > PIECE.LOG
  rm -f OUT.TXT
  "$BIN/sivoirc" PIECE.LOG OUT.TXT < /dev/null > /dev/null || fail "$name: exit code $?"
  numbers=$(grep -ao 'Nr [0-9]\{4\}' OUT.TXT | awk '{ print $2 + 0 }' | tr '\n' ' ')
  [[ $numbers == "$(seq -s ' ' 1 1500) " ]] || fail "$name: messages not once and in order: ${numbers:0:200}..."
  if grep -aEq "$bars" OUT.TXT; then fail "$name: a bar was written: $(grep -aE "$bars" OUT.TXT | head -1)"; fi
  echo "$name: $(stat -c %s PIECE.LOG) bytes, $(wc -l < OUT.TXT) lines, 1500 messages"
done
echo "sivoirc recording tests passed"
