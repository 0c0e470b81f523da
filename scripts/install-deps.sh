#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
set -euo pipefail
packages=(build-essential cmake pkg-config clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libncurses-dev libsdl2-dev zlib1g-dev xfonts-terminus-dos console-data tmux bsdutils tcl gawk
          time groff-base xz-utils less vim-tiny most python3 python3-pyte lrzsz)
# tmux, tcl, python3, gawk, time, less, vim-tiny, most: the benchmarks (the pagers are Sivo's peers);
# groff-base: the man page test; xz-utils: SivoIRC's recorded sessions; python3-pyte: the
# emulator that checks what those sessions showed; lrzsz: the MiniTerminal's ZMODEM (sz, rz) and
# its tests
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
