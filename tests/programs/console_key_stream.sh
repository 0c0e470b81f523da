#!/usr/bin/env bash
# PC_KEYS from a FIFO that a process keeps feeding: 100 MB of key file, played in flat memory (the
# keys are read as the program takes them), every key in order, the program ending at the last.
# (Resident memory is measured outside the sanitizers only.)
set -uo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
mkfifo keys.fifo
# 100 pieces of 1 MB: a thousand keys among line ends (which only lay a key file out), then Esc.
python3 - keys.fifo <<'PY' &
import sys
with open(sys.argv[1], "w") as out:
    piece = ("\n" * 1047 + "x") * 1000
    for _ in range(100):
        out.write(piece)
    out.write("<Esc>")
PY
end_at_exit $!
PC_KEYS=keys.fifo PC_SCREEN=screen /usr/bin/time -f %M -o rss timeout 100 "$BIN/console_probe" keys > /dev/null 2> err ||
  fail "exit code $?: $(cat err)"
grep -q '^Ende nach 100001 Tasten\.' screen || fail "not every key came: $(tail -3 screen)"
libs=$(ldd "$BIN/console_probe" 2> /dev/null || true)
if [[ $libs != *libasan* && $libs != *libtsan* ]]; then
  [ "$(cat rss)" -lt 65536 ] || fail "peak resident memory $(cat rss) KB"
fi
echo ok
