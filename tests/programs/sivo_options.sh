#!/usr/bin/env bash
# Sivo saves its options into the file "sivo" of the current directory when that is the running
# program's own: a copy of the built program saves itself while it runs, the next start shows the
# new colours, a second save leaves the file as it was. Without its own file here (none, another
# program's, or a link to a copy elsewhere) the options go into the user's settings file and the
# window says where.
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
grep -q "Optionen gespeichert in" s.txt || fail "no window: $(cat s.txt)"
grep -qF "$XDG_CONFIG_HOME/sivo/optionen" s.txt || fail "where: $(cat s.txt)"
[[ $(stat -c %s "$XDG_CONFIG_HOME/sivo/optionen") -eq 28 ]] || fail "settings file"
rm -r "$XDG_CONFIG_HOME"

# A link to the copy above, run as ./sivo: the copy is not written through it.
ln -s ../sivo sivo
cp ../sivo before
PC_KEYS=../save.keys ./sivo a.txt < /dev/null > out.txt || fail "through a link: exit code $?"
cmp -s before ../sivo || fail "the link's target was written"
[[ -L sivo ]] || fail "the link was replaced"
[[ $(stat -c %s "$XDG_CONFIG_HOME/sivo/optionen") -eq 28 ]] || fail "no settings file beside a link"
echo "sivo options tests passed"
