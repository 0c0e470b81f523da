# Sourced by the program tests: BIN is the bin directory given as the first argument, WORK a scratch
# directory that is the current directory and is removed at exit, fail a test's verdict, and
# end_at_exit PID a background process that is stopped at exit if it still runs. The user's
# settings (sivo's) go into the scratch directory too.
BIN=$1
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config
AT_EXIT_PIDS=()
end_at_exit() { AT_EXIT_PIDS+=("$1"); }
trap '[ ${#AT_EXIT_PIDS[@]} -gt 0 ] && kill "${AT_EXIT_PIDS[@]}" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
