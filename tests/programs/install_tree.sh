#!/usr/bin/env bash
# The installed suite: installed into a scratch DESTDIR, the programs run from the installed paths
# (help, version, usage, a conversion, the example session), and the man pages render cleanly.
# Arguments: the bin directory of the build and the source directory.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
BUILD=$(cd "$BIN/.." && pwd)

ROOT=$WORK/root
DESTDIR=$ROOT cmake --install "$BUILD" --prefix /usr > "$WORK/install.log" || fail "install: exit code $?"
USR=$ROOT/usr
programs=(velmora sivoirc quernel)
[[ -e $BIN/sivo ]] && programs+=(sivo)
declare -A own_version=([velmora]=1.1 [sivo]=1.0 [sivoirc]=1.0 [quernel]=1.0)
version=$(sed -n 's/^project(pcsuite VERSION \([0-9.]*\).*/\1/p' "$2/CMakeLists.txt")

mkdir "$WORK/run" && cd "$WORK/run"
export PC_DISPLAY=none PC_SCREEN=screen.txt
for p in "${programs[@]}"; do
  [[ -x $USR/bin/$p ]] || fail "$p not installed"
  readelf -d "$USR/bin/$p" | grep -qE 'RPATH|RUNPATH' && fail "$p keeps a path into the build"
  # The program's own version (as its screen shows it) and the suite's.
  line="$p ${own_version[$p]} (Velmora suite $version)"
  [[ "$("$USR/bin/$p" --version | head -n 1)" == "$line" ]] || fail "$p --version: $("$USR/bin/$p" --version)"
  for h in --help -h; do
    "$USR/bin/$p" $h > help.txt || fail "$p $h: exit code $?"
    head -n 1 help.txt | grep -q "^Usage: $p " || fail "$p $h: no usage line"
    tail -n 1 help.txt | grep -qxF "$line" || fail "$p $h: no version"
  done
  if [[ $p == sivo ]]; then  # the viewer names the font its window draws with
    "$USR/bin/$p" --version | tail -n 1 | grep -q '^window font: /' || fail "sivo --version: no font"
  fi
  page=$USR/share/man/man1/$p.1.gz
  [[ -f $page ]] || fail "$p: no man page"
  warnings=$(zcat "$page" | groff -t -man -Tutf8 -ww -z 2>&1)
  [[ -z $warnings ]] || fail "$p.1: $warnings"
  zcat "$page" | grep -q '^\.BR PC_COM1' || fail "$p.1: the settings of the PC layer are missing"
  ! zcat "$page" | grep -q '@[A-Z_]*@' || fail "$p.1: a placeholder was left"
done

# Without parameters each program keeps its own usage text and exit code.
[[ "$("$USR/bin/velmora")" == $'Velmora [Scriptdatei] [Namenskuerzel]\r' ]] || fail "velmora usage"
"$USR/bin/quernel" > /dev/null || fail "quernel usage: exit code $?"
grep -q '^Quernel Eingabedateiname Ausgabedateiname$' screen.txt || fail "quernel usage text"

printf 'From a@x Mon\nHallo\n' > folder
"$USR/bin/quernel" folder > out.log || fail "installed quernel: exit code $?"
[[ "$(head -c 82 out.log)" == "$(printf -- '-%.0s' {1..80})"$'\r' ]] || fail "installed quernel: output"

cp "$USR/share/doc/velmora-suite/examples/DEMO.VLM" .
PC_COM2=demo "$USR/bin/velmora" DEMO > session.txt || fail "example session: exit code $?"
grep -q 'angenommen' VELMORA.LOG || fail "example session: the mail was not sent"
echo "install tree tests passed"
