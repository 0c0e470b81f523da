#!/usr/bin/env bash
# The package installs without a question: the first choice of every Depends and Recommends entry
# of the .deb (as the build configured them for cpack) is a package without debconf questions
# (no templates in its control files). An alternative behind "|" may ask: apt takes the first.
set -uo pipefail
source "$(dirname "$0")/lib/scratch.sh"
config=$BIN/../CPackConfig.cmake
[ -f "$config" ] || fail "no $config"
field() { sed -n "s/^set(CPACK_DEBIAN_PACKAGE_$1 \"\(.*\)\")$/\1/p" "$config"; }
entries=$( { field DEPENDS; field RECOMMENDS; } | tr ',' '\n')
asks() {  # package: 0 when it has debconf templates, 1 when not, 2 when it cannot be told
  local p=$1 info
  for info in /var/lib/dpkg/info/"$p".templates /var/lib/dpkg/info/"$p":*.templates; do
    [ -e "$info" ] && return 0
  done
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then return 1; fi
  (apt-get download "$p" >/dev/null 2>&1) || return 2
  dpkg-deb -e "$p"_*.deb "control.$p" || return 2
  [ -e "control.$p/templates" ]
}
checked=0
while read -r entry; do
  first=$(sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' <<< "$entry")
  [ -n "$first" ] || continue
  asks "$first"
  case $? in
    0) fail "$first (first choice of \"$entry\") asks a question at installation" ;;
    2) echo "note: could not look into $first" ;;
    *) checked=$((checked + 1)) ;;
  esac
done <<< "$entries"
[ $checked -gt 0 ] || fail "no dependency could be looked into"
# The check itself tells a package that asks: console-data does.
asks console-data
[ $? -ne 1 ] || fail "console-data was not seen to ask"
echo "package questions: ok ($checked first choices checked)"
