#!/usr/bin/env bash
# The layers include only downwards: what the libraries' links enforce for code, checked here for
# headers too (an include of a header-only part above would build without a link).
set -euo pipefail
src=$2/platform
status=0
# forbid <files> <pattern> <what>: no product file (tests excepted) includes a header the pattern names.
forbid() {
  local dirs=$1 pattern=$2 what=$3 hits
  hits=$(cd "$src" && grep -rnE "#include \"($pattern)" $dirs --include=*.h --include=*.cpp \
         | grep -v '_test\.cpp:' || true)
  if [ -n "$hits" ]; then
    echo "FAIL: $what:" >&2
    echo "$hits" >&2
    status=1
  fi
}
forbid "types" "platform/(machine|devices|bios|dos|console|host|testing)/|velmora/|converters/" \
  "the types layer includes a layer above it"
forbid "machine devices bios dos console" "platform/(host|testing)/|velmora/|converters/" \
  "the core includes the host or test support"
forbid "host testing" "velmora/|converters/" "the platform includes a program"
forbid "host" "platform/testing/" "the host includes test support"
[ $status -eq 0 ] && echo ok
exit $status
