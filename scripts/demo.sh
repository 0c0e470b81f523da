#!/usr/bin/env bash
# Runs the example Velmora session (examples/DEMO.VLM) against the built-in demo line on COM2.
# The build is quiet (its output is shown only when it fails); on a terminal the session is shown
# live and its last screen stays there; without one the last screen is printed afterwards. Then the
# session log, once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${VELMORA_BIN:-$root/build/bin/velmora}"
if [ -z "${VELMORA_BIN:-}" ]; then
  buildLog="$(mktemp)"
  if ! { cmake -S "$root" -B "$root/build" ${CMAKE_FLAGS:-} && cmake --build "$root/build" -j "$(nproc)"; } >"$buildLog" 2>&1; then
    cat "$buildLog"
    rm -f "$buildLog"
    echo "The build failed; see above." >&2
    exit 1
  fi
  rm -f "$buildLog"
fi
work="$(mktemp -d)"
cp "$root"/examples/*.VLM "$work"/
cd "$work"
echo "Velmora demo in $work"
status=0
PC_COM2="${PC_COM2:-demo}" PC_SCREEN="$work/screen.txt" "$bin" DEMO || status=$?
if [ -t 1 ]; then
  echo "Velmora ended with exit code $status; files are in $work"
else
  # The session went to this output as it is; end its last line before saying more.
  printf '\nVelmora ended with exit code %s; files are in %s\n' "$status" "$work"
  if [ -f screen.txt ]; then
    echo "--- last screen ---"
    cat screen.txt
  fi
fi
if [ -f VELMORA.LOG ]; then
  echo "--- VELMORA.LOG (control characters shown with cat -v) ---"
  cat -v VELMORA.LOG
  echo
fi
exit "$status"
