#!/usr/bin/env bash
# The script language's reference (velmora-script(5)) has an entry of its own for every command
# word of the interpreter's command table, so a new command cannot go undocumented, and it renders
# without warnings, as does the modem's page.
set -euo pipefail
SRC=$2
page=$SRC/man/velmora-script.5.in
table=$SRC/velmora/interpreter/command_table.cpp
words=$(sed -n 's/^ *{"\([A-Z]*\)", &ScriptRunner::Cmd.*/\1/p' "$table")
[[ $(wc -w <<< "$words") -gt 30 ]] || { echo "FAIL: no command words read from $table" >&2; exit 1; }
missing=()
for w in $words; do
  grep -qx "\.SS $w" "$page" || missing+=("$w")
done
[[ ${#missing[@]} -eq 0 ]] || { echo "FAIL: velmora-script(5) has no entry for: ${missing[*]}" >&2; exit 1; }
for p in "$page" "$SRC/man/velmora-modem.7.in"; do
  warnings=$(sed 's/@[A-Z_]*@/x/g' "$p" | groff -man -t -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || { echo "FAIL: $p: $warnings" >&2; exit 1; }
done
echo ok
