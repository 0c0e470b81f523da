#!/usr/bin/env bash
# No file of the tree keeps the marks of an unresolved merge.
set -uo pipefail
SRC=$2
hits=$(cd "$SRC" && git grep -n -E '^(<<<<<<<|>>>>>>>) ' -- . 2>/dev/null)
[ -z "$hits" ] || { echo "FAIL: conflict marks left:" >&2; echo "$hits" >&2; exit 1; }
echo ok
