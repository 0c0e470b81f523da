#!/usr/bin/env bash
# Records the small sessions of sivoirc_sessions.sh: a local IRC server (ngircd on the loopback
# address), a client in an 80x25 tmux pane under `script`, the bots of irc_bots.py sending
# numbered messages, and keys typed into the client after a given number of messages (a split, a
# switch of window and back). Needs ngircd, tmux, openssl and the clients (Debian packages
# weechat-curses, swirc, ircii, epic5, catgirl); only for making the recordings, never for the
# tests.
#
#   bash record_clients.sh [NAME...]      (default: all; writes sessions/NAME.log.xz, NAME.sent)
#
# Each recording is cut as a user cuts it from VELMORA.LOG: from the client's first escape
# sequence to the end, before the client is ended.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
OUT=$HERE/sessions
WORK=$(mktemp -d)
chmod 755 "$WORK"
source "$HERE/recording_end.sh"
TMUX_SOCKET=sivoirc-rec-$$
cleanup() {
  tmux -L $TMUX_SOCKET kill-server 2>/dev/null || true
  [[ -f $WORK/ngircd.pid ]] && kill "$(cat "$WORK/ngircd.pid")" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$OUT"

# A certificate for the one client that speaks only TLS.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 \
  -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null
sed -e "s|^\[Options\]|[SSL]\n\tCertFile = $WORK/cert.pem\n\tKeyFile = $WORK/key.pem\n\tPorts = 16697\n[Options]|" \
  "$HERE/ngircd.conf" > "$WORK/ngircd.conf"
ngircd -n -f "$WORK/ngircd.conf" > "$WORK/ngircd.out" 2>&1 &
echo $! > "$WORK/ngircd.pid"
for _ in $(seq 50); do (echo > /dev/tcp/127.0.0.1/16667) 2>/dev/null && break; sleep 0.1; done

# record NAME COUNT JOIN-KEYS [AT:KEYS...]: runs $WORK/client.sh under script in an 80x25 tmux
# pane; AT:KEYS types KEYS (and Enter) once the bots have sent AT messages.
record() {
  local name=$1 count=$2 join=$3
  shift 3
  rm -f "$WORK/rec" "$WORK/client.pid" "$WORK/bots.out"
  python3 "$HERE/irc_bots.py" 127.0.0.1 16667 leser "$count" "$OUT/$name.sent" > "$WORK/bots.out" &
  local bots=$!
  until grep -q ready "$WORK/bots.out"; do sleep 0.1; done
  tmux -L $TMUX_SOCKET -f /dev/null new-session -d -x 80 -y 25 \
    "script -q -f -c 'stty rows 25 cols 80; bash $WORK/client.sh' $WORK/rec"
  sleep 4
  if [[ -n $join ]]; then tmux -L $TMUX_SOCKET send-keys "$join" Enter; fi
  for step in "$@"; do
    local at=${step%%:*} keys=${step#*:}
    until grep -q "^sent \([0-9]*\)$" "$WORK/bots.out" && (( $(grep '^sent' "$WORK/bots.out" | tail -1 | cut -d' ' -f2) >= at )); do
      sleep 0.05
    done
    tmux -L $TMUX_SOCKET send-keys "$keys" Enter
  done
  wait $bots
  sleep 3
  end_recording "$WORK/rec" "$OUT/$name.log"
}

# client ENV... -- COMMAND...: the client of the next recording, as user nobody (one client
# refuses to run as root) with a home of its own.
client() {
  local home=$WORK/home
  rm -rf "$home"
  mkdir -p "$home"
  chown 65534:65534 "$home"
  {
    echo "echo \$\$ > $WORK/client.pid"
    printf 'exec setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=%q' "$home"
    printf ' %q' "$@"
    echo
  } > "$WORK/client.sh"
}

want() { [[ $# -eq 0 || " $WANTED " == *" $1 "* ]]; }
WANTED="$*"

if want weechat_default_ansi; then
  client TERM=ansi LANG=C.UTF-8 weechat -r '/server add kanal 127.0.0.1/16667 -notls -nicks=leser -autojoin=#kanal;/connect kanal'
  record weechat_default_ansi 150 ""
fi
if want swirc_ansi; then
  client TERM=ansi LANG=C.UTF-8 swirc -c 127.0.0.1:16667 -n leser -u leser -r Leser -j kanal
  record swirc_ansi 60 ""
fi
if want swirc_linux; then
  client TERM=linux LANG=C.UTF-8 swirc -c 127.0.0.1:16667 -n leser -u leser -r Leser -j kanal
  record swirc_linux 60 ""
fi
if want ircii_split_linux; then
  client TERM=linux LANG=C.UTF-8 ircII -c '#kanal' -p 16667 leser 127.0.0.1
  record ircii_split_linux 60 "" "20:/window new" "40:/window kill"
fi
if want epic5_split_ansi; then
  client TERM=ansi LANG=C.UTF-8 epic5 -z leser -c '#kanal' -p 16667 leser 127.0.0.1
  record epic5_split_ansi 60 "" "20:/window new" "40:/window kill"
fi
if want catgirl_switch_linux; then
  cp "$WORK/cert.pem" "$WORK/home.cert.pem"
  chmod 644 "$WORK/home.cert.pem"
  client TERM=linux LANG=C.UTF-8 catgirl -h 127.0.0.1 -p 16697 -t "$WORK/home.cert.pem" -n leser -u leser -j '#kanal'
  record catgirl_switch_linux 60 "" "20:/window 0" "40:/window 1"
fi
