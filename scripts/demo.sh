#!/usr/bin/env bash
# Runs the example Velmora session (examples/DEMO.VLM) against the built-in demo line on COM2,
# with the screen shown; afterwards prints the last screen and the session log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${VELMORA_BIN:-$root/build/bin/velmora}"
work="$(mktemp -d)"
cp "$root"/examples/*.VLM "$work"/
cd "$work"
echo "Velmora demo in $work"
status=0
PC_COM2="${PC_COM2:-demo}" PC_SCREEN="$work/screen.txt" "$bin" DEMO || status=$?
echo "Velmora ended with exit code $status; files are in $work"
if [ -f screen.txt ]; then
  echo "--- last screen ---"
  cat screen.txt
fi
if [ -f VELMORA.LOG ]; then
  echo "--- VELMORA.LOG (control characters shown with cat -v) ---"
  cat -v VELMORA.LOG
  echo
fi
exit "$status"
