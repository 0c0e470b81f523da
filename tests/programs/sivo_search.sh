#!/usr/bin/env bash
# Sivo's search as a user types it: umlauts typed as UTF-8 (the key file is UTF-8, as a terminal
# types) are CP437 keys and find the umlauts of a UTF-8 text; only a to z ignore case.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
for i in $(seq 1 100); do
  if [[ $i -eq 41 ]]; then echo "Grüße aus Köln"; else echo "Zeile $i"; fi
done > text.txt

printf '<F2>kÖln<Enter><screen miss.txt><Backspace><Backspace><Backspace>ölN<Enter><screen hit.txt><Esc><Esc>' > keys
PC_KEYS=keys "$BIN/sivo" text.txt < /dev/null > out.txt || fail "exit code $?"
grep -q '│ *Suchbegriff nicht gefunden' miss.txt || fail "KÖLN for köln: $(grep -m1 Such miss.txt)"
grep -q '│ *1\. Auftreten in Zeile 41 ' hit.txt || fail "köln: $(grep -m1 Auftreten hit.txt || head -3 hit.txt)"
grep -q '^Grüße aus Köln' hit.txt || fail "hit line not shown"
grep -q '>kölN  ' hit.txt || fail "search text: $(grep -m1 '>' hit.txt)"
echo "sivo search tests passed"
