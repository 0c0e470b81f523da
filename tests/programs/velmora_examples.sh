#!/usr/bin/env bash
# The example scripts, each against far ends started here on loopback: the modem dialling a host
# and logging in, a shell over telnet whose output is kept, the send queue sent and archived, a
# branch on busy and connect, and a hand-over to the MiniTerminal. Keys for READCON are typed
# at the scripts' start, where they ask.
set -u
source "$(dirname "$0")/lib/line_peer.sh"
source "$(dirname "$0")/lib/scratch.sh"
EXAMPLES=$2/examples
run() {  # script, then further settings as NAME=VALUE; the run must end with exit code 0
  local script=$1 rc; shift
  cp "$EXAMPLES/$script.VLM" .
  env PC_DISPLAY=none PC_SCREEN=screen.txt "$@" timeout 60 "$BIN/velmora" "$script" > stdout.txt 2> stderr.txt
  rc=$?
  [ $rc -eq 0 ] || fail "$script: exit code $rc: $(cat stderr.txt) $(cat screen.txt)"
}
wait_hangup() { for _ in $(seq 100); do grep -q '<hangup>' "$1" && return; sleep 0.1; done; }
# A fresh directory for each example, with the scratch directory's clean-up.
fresh() { mkdir "$WORK/$1" && cd "$WORK/$1"; }

# FIRST: a local shell as the far end.
fresh first
run FIRST 'PC_COM1=exec:PS1="$ " bash --norc --noprofile -i 2>&1'
grep -q 'Die Antwort ist da' screen.txt || fail "FIRST: $(cat screen.txt)"

# DIAL: number, user and password typed; the modem dials the book's host, which asks for a login.
fresh dial
printf '\\r\tlogin: \ngast\\r\tPassword: \npw\\r\tWelcome\\r\\n\n' > chat.txt
line_peer tcp port.txt chat.txt
echo "0123-456 127.0.0.1:$(cat port.txt) raw" > BOOK
printf '<wait 1000>0123456<Enter><wait 1000>gast<Enter><wait 1000>pw<Enter>' > keys
run DIAL PC_COM1=modem:BOOK PC_KEYS=keys
grep -q 'angemeldet als gast' screen.txt || fail "DIAL: $(cat screen.txt)"
wait_hangup peer.txt
[ "$(cat peer.txt)" = $'\rgast\rpw\r<hangup>' ] || fail "DIAL: far end got $(cat -v peer.txt)"

# SHELL: over telnet to a host that logs in and runs the command; the output lands in OUTPUT.LOG.
fresh shell
printf '\\r\tlogin: \nanna\\r\tPassword: \ngeheim\\r\t$ \nuptime\\r\tuptime\\r\\n up 3 days\\r\\n$ \n' > chat.txt
line_peer tcp port.txt chat.txt
printf '<wait 1000>anna<Enter><wait 1000>geheim<Enter><wait 1000>uptime<Enter>' > keys
run SHELL "PC_COM1=telnet:127.0.0.1:$(cat port.txt)" PC_KEYS=keys
[ "$(cat OUTPUT.LOG)" = $'--- uptime\r\nuptime\r\n up 3 days\r' ] || fail "SHELL: OUTPUT.LOG $(cat -v OUTPUT.LOG)"

# MAIL: two letters to the built-in mail host, one by nickname; the queue is archived and turned over.
fresh mail
printf 'anna:anna@example.org\r\n' > POST.NAM
printf '@@@\r\n:anna\r\nHallo Anna\r\n@@@\r\n:bob@example.org\r\nHallo Bob\r\n@@@\r\n' > POST.SND
printf '<wait 1000>x<Enter>' > keys
run MAIL PC_COM2=demo PC_KEYS=keys
grep -q '2 Briefe gesendet' screen.txt || fail "MAIL: $(cat screen.txt)"
[ "$(grep -c 'angenommen' VELMORA.LOG)" -eq 2 ] || fail "MAIL: session log $(cat -v VELMORA.LOG)"
grep -q '>>>anna@example.org<<<' VELMORA.LOG || fail "MAIL: the nickname was not resolved"
[ "$(cat POST.OLD)" = $':anna\r\nHallo Anna\r\n@@@\r\n:bob@example.org\r\nHallo Bob\r\n@@@\r' ] ||
  fail "MAIL: archive $(cat -v POST.OLD)"
[ "$(cat POST.SND)" = $'@@@\r' ] && [ -s POST.ALT ] || fail "MAIL: the queue was not turned over"

# BRANCH: 0111 is busy (nobody listens there), so after three tries 0222 is dialled and answers.
fresh branch
printf 'hallo\\r\tbye\\r\\n\n' > chat.txt
line_peer tcp port.txt chat.txt
closed=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
printf '0111 127.0.0.1:%s raw\n0222 127.0.0.1:%s raw\n' "$closed" "$(cat port.txt)" > BOOK
run BRANCH PC_COM1=modem:BOOK
[ "$(grep -c besetzt screen.txt)" -eq 3 ] || fail "BRANCH: $(cat screen.txt)"
grep -q 'verbunden mit 0222' screen.txt || fail "BRANCH: $(cat screen.txt)"
[ "$(wc -l < CONNECTS.DAT)" -eq 1 ] || fail "BRANCH: no journal line"

# HANDOVER: the host answers with an error; the MiniTerminal opens, what is typed there reaches
# the host, and F9 gives the line back to the script, which ends the session.
fresh handover
printf '\\r\tFehler 17\\r\\n\nreset\\r\tHauptmenue\\r\\n\nQ\\r\tbye\\r\\n\n' > chat.txt
line_peer tcp port.txt chat.txt
printf '<wait 1500>reset<Enter><wait 500><F9>' > keys
run HANDOVER "PC_COM1=tcp:127.0.0.1:$(cat port.txt)" PC_KEYS=keys
grep -q 'Unerwartete Antwort' screen.txt || fail "HANDOVER: no message: $(cat screen.txt)"
wait_hangup peer.txt
[ "$(cat peer.txt)" = $'\rreset\rQ\r<hangup>' ] || fail "HANDOVER: far end got $(cat -v peer.txt)"
echo "examples: ok"
