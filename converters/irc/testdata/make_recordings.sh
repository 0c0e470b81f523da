#!/usr/bin/env bash
# Records the sessions of SivoIRC's tests as a user's session would be: a local IRC server
# (ngircd on the loopback address), a real client in an 80x25 terminal recorded under `script`,
# and the bots of irc_bots.py sending numbered messages. Needs ngircd, irssi, weechat and tmux
# (Debian packages); only for making the recordings, never for the tests.
#
#   bash make_recordings.sh [COUNT]        (writes irssi_ansi_cp437.log.xz, weechat_linux_utf8.log.xz)
#
# Each recording is cut as a user cuts it from VELMORA.LOG: from the client's first escape
# sequence to the end, before the client is ended.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
COUNT=${1:-1500}
WORK=$(mktemp -d)
source "$HERE/recording_end.sh"
TMUX_SOCKET=sivoirc-rec
cleanup() {
  tmux -L $TMUX_SOCKET kill-server 2>/dev/null || true
  [[ -f $WORK/ngircd.pid ]] && kill "$(cat "$WORK/ngircd.pid")" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

ngircd -n -f "$HERE/ngircd.conf" > "$WORK/ngircd.out" 2>&1 &
echo $! > "$WORK/ngircd.pid"
for _ in $(seq 50); do (echo > /dev/tcp/127.0.0.1/16667) 2>/dev/null && break; sleep 0.1; done

# record NAME JOIN-KEYS: runs $WORK/client.sh under script in an 80x25 tmux pane.
record() {
  local name=$1 join=$2
  rm -f "$WORK/rec" "$WORK/client.pid"
  python3 "$HERE/irc_bots.py" 127.0.0.1 16667 leser "$COUNT" > "$WORK/bots.out" &
  local bots=$!
  until grep -q ready "$WORK/bots.out"; do sleep 0.1; done
  tmux -L $TMUX_SOCKET -f /dev/null new-session -d -x 80 -y 25 \
    "script -q -f -c 'stty rows 25 cols 80; bash $WORK/client.sh' $WORK/rec"
  sleep 4
  if [[ -n $join ]]; then tmux -L $TMUX_SOCKET send-keys "$join" Enter; fi
  wait $bots
  sleep 3
  end_recording "$WORK/rec" "$HERE/$name.log"
}

# The DOS user's terminal: code page 437, as a locale of its own so that the client shows its
# bytes as characters.
mkdir -p "$WORK/irssi" "$WORK/locale"
localedef -i de_DE -f IBM437 "$WORK/locale/de_DE.IBM437" 2>/dev/null || true
cat > "$WORK/irssi/config" <<'CFG'
settings = {
  core = { real_name = "Leser"; user_name = "leser"; nick = "leser"; };
  "fe-common/core" = { term_charset = "CP437"; };
};
CFG
cat > "$WORK/client.sh" <<SH
echo \$\$ > $WORK/client.pid
exec env TERM=ansi LOCPATH=$WORK/locale LC_ALL=de_DE.IBM437 irssi --home=$WORK/irssi --connect=127.0.0.1 --port=16667 --nick=leser
SH
record irssi_ansi_cp437 "/join #kanal"

mkdir -p "$WORK/weechat"
cat > "$WORK/client.sh" <<SH
echo \$\$ > $WORK/client.pid
exec env TERM=linux LANG=C.UTF-8 weechat --dir $WORK/weechat -r '/server add kanal 127.0.0.1/16667 -notls -nicks=leser -autojoin=#kanal;/bar hide nicklist;/bar hide buflist;/connect kanal'
SH
record weechat_linux_utf8 ""
