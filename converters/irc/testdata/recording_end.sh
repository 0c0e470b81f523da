# Sourced by the recording scripts, which set WORK and TMUX_SOCKET.
# end_recording RAW LOG: ends the client without its farewell to the screen (the cut ends before
# it) and the tmux server, cuts the raw `script` recording down to the client's bytes (from its
# first escape to script's own trailer) and keeps it as LOG.xz.
end_recording() {
  kill -KILL "$(cat "$WORK/client.pid")"
  for _ in $(seq 50); do tmux -L "$TMUX_SOCKET" has-session 2>/dev/null || break; sleep 0.1; done
  tmux -L "$TMUX_SOCKET" kill-server 2>/dev/null || true
  python3 - "$1" "$2" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
start = data.find(b"\x1b")
end = data.rfind(b"Script done on")  # script's own trailer
if end < 0:
    end = len(data)
open(sys.argv[2], "wb").write(data[start:end].rstrip(b"\r\n"))
PY
  xz -9 -f "$2"
}
