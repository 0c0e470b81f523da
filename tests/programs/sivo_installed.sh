#!/usr/bin/env bash
# An installed sivo (a scratch PREFIX: the program built to know PREFIX/bin/sivo as its place)
# keeps the user's settings in the user's settings file: O writes it and says where, the installed
# file stays as it was, byte for byte, also when started from its own directory; the next start
# shows the saved colours; an invalid settings file is told once and not used.
# Arguments: the bin directory and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
# The colour of the pixel in the middle of the twelfth text row of a frame (below any window), as hex RGB.
pixel() { od -A n -t x1 -j $((15 + (184 * 720 + 360) * 3)) -N 3 "$1" | tr -d ' \n'; }

PREFIX=$(cd "$BIN/.." && pwd)/scratch-prefix
rm -rf "$PREFIX"
install -D -m 0755 "$BIN/sivo_scratch_prefix" "$PREFIX/bin/sivo"
at_exit 'rm -rf "$PREFIX"'
cp "$PREFIX/bin/sivo" installed
SETTINGS=$XDG_CONFIG_HOME/sivo/optionen

printf 'eins\n' > a.txt
printf 'xO<screen saved.txt><Esc>' > save.keys  # X: the text's background from blue to green
PC_KEYS=save.keys "$PREFIX/bin/sivo" a.txt < /dev/null > out.txt || fail "saving: exit code $?, $(cat out.txt)"
grep -q "Optionen gespeichert in" saved.txt || fail "no window: $(cat saved.txt)"
grep -qF "$SETTINGS" saved.txt || fail "where: $(cat saved.txt)"
[[ $(stat -c %s "$SETTINGS") -eq 28 ]] || fail "settings file: $(ls -l "$XDG_CONFIG_HOME/sivo")"
[[ $(stat -c %a "$XDG_CONFIG_HOME/sivo") == 700 ]] || fail "settings directory"
cmp -s installed "$PREFIX/bin/sivo" || fail "the installed file changed"

printf '<frame look.ppm><Esc>' > look.keys
PC_KEYS=look.keys "$PREFIX/bin/sivo" a.txt < /dev/null > out.txt
[[ $(pixel look.ppm) == 00aa00 ]] || fail "the saved colour: $(pixel look.ppm)"

# From the program's own directory (as root in /usr/bin would): still the settings file.
printf 'xO<Esc>' > again.keys
(cd "$PREFIX/bin" && PC_KEYS="$WORK/again.keys" ./sivo "$WORK/a.txt" < /dev/null > "$WORK/out.txt") ||
  fail "saving from its directory: exit code $?"
cmp -s installed "$PREFIX/bin/sivo" || fail "the installed file changed when started from its directory"
PC_KEYS=look.keys "$PREFIX/bin/sivo" a.txt < /dev/null > out.txt
[[ $(pixel look.ppm) == 00aaaa ]] || fail "the second save: $(pixel look.ppm)"  # green stepped on to cyan

# An invalid settings file: told over the first file, the executable's colours used.
printf 'kaputt' > "$SETTINGS"
printf '<screen told.txt><frame look.ppm><Esc>' > told.keys
PC_KEYS=told.keys "$PREFIX/bin/sivo" a.txt < /dev/null > out.txt || fail "invalid settings: exit code $?"
grep -q "Ung.ltige Optionen nicht benutzt:" told.txt || fail "not told: $(cat told.txt)"
[[ $(pixel look.ppm) == 0000aa ]] || fail "invalid settings used: $(pixel look.ppm)"
echo "sivo installed tests passed"
