#!/usr/bin/env bash
# Sivo saves its options into the file "sivo" of the current directory: a copy of the built
# program saves itself while it runs, the next start shows the new colours, a second save leaves
# the file as it was, and without a "sivo" here a window says so.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
# The colour of the pixel in the middle of the sixth text row of a frame, as hex RGB.
pixel() { od -A n -t x1 -j $((15 + (88 * 720 + 360) * 3)) -N 3 "$1" | tr -d ' \n'; }

cp "$BIN/sivo" sivo
chmod 0750 sivo
printf 'eins\n' > a.txt
printf '<frame before.ppm><Esc>' > look.keys
PC_KEYS=look.keys ./sivo a.txt < /dev/null > out.txt
[[ $(pixel before.ppm) == 0000aa ]] || fail "before: $(pixel before.ppm)"

printf 'xO<Esc>' > save.keys  # X: the text's background one step on, from blue to green
PC_KEYS=save.keys ./sivo a.txt < /dev/null > out.txt || fail "saving: exit code $?, $(cat out.txt)"
cmp -s "$BIN/sivo" sivo && fail "the file did not change"
[[ $(stat -c %a sivo) == 750 ]] || fail "permission bits $(stat -c %a sivo)"
[[ $(cmp -l "$BIN/sivo" sivo | wc -l) -eq 1 ]] || fail "more than the one byte changed"
[[ $(ls -A | wc -l) -eq 6 ]] || fail "files left: $(ls -A)"
PC_KEYS=look.keys ./sivo a.txt < /dev/null > out.txt
[[ $(pixel before.ppm) == 00aa00 ]] || fail "after: $(pixel before.ppm)"

cp sivo saved
printf 'O<Esc>' > again.keys
PC_KEYS=again.keys ./sivo a.txt < /dev/null > out.txt
cmp -s saved sivo || fail "a second save changed the file"

mkdir elsewhere
cd elsewhere
printf 'eins\n' > a.txt
printf 'O<screen s.txt><Esc>' > k.keys
PC_KEYS=k.keys "$BIN/sivo" a.txt < /dev/null > out.txt || fail "without sivo: exit code $?"
grep -q 'sivo nicht gefunden !' s.txt || fail "no window: $(cat s.txt)"
echo "sivo options tests passed"
