# Sourced, before scratch.sh moves to the scratch directory, by the tests that give velmora a far
# end: line_peer MODE WHERE CHAT runs the scripted far end (velmora_line_peer.tcl) in the
# background, answering by CHAT and recording what it got in peer.txt. MODE tcp listens and writes
# its port to WHERE; MODE pty opens the slave WHERE. For tcp it returns once the port is known.
LINE_PEER_TCL=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/velmora_line_peer.tcl
line_peer() {  # mode, where, chat
  tclsh "$LINE_PEER_TCL" "$1" "$2" "$3" peer.txt &
  end_at_exit $!
  [ "$1" = tcp ] || return 0
  for _ in $(seq 300); do [ -s "$2" ] && return 0; sleep 0.1; done
  fail "peer did not start"
}
