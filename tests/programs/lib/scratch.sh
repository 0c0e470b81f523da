# Sourced by the program tests: BIN is the bin directory given as the first argument, WORK a scratch
# directory that is the current directory and is removed at exit, fail a test's verdict.
BIN=$1
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
