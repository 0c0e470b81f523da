# Sourced by the program tests: BIN is the bin directory given as the first argument (made
# absolute), WORK a scratch directory that is the current directory and is removed at exit, fail a
# test's verdict, end_at_exit PID a background process that is stopped at exit if it still runs,
# and at_exit COMMAND a command run at exit before the scratch directory goes (a tmux server to
# end). The user's settings (sivo's) go into the scratch directory too.
BIN=$(cd "$1" && pwd)
WORK=$(mktemp -d)
export XDG_CONFIG_HOME=$WORK/config
AT_EXIT_PIDS=()
AT_EXIT_COMMANDS=()
end_at_exit() { AT_EXIT_PIDS+=("$1"); }
at_exit() { AT_EXIT_COMMANDS+=("$1"); }
trap 'for c in "${AT_EXIT_COMMANDS[@]}"; do eval "$c" || true; done
      [ ${#AT_EXIT_PIDS[@]} -gt 0 ] && kill "${AT_EXIT_PIDS[@]}" 2>/dev/null
      cd / && rm -rf "$WORK"' EXIT
cd "$WORK"
fail() { echo "FAIL: $*" >&2; exit 1; }
