#!/usr/bin/env bash
# PC_COM1 settings that are wrong in themselves end Velmora before its script's first statement,
# with the message on standard error and exit code 1: a phone book that is missing, a directory,
# a device, a FIFO or too large, and each listen= that is no port or no address. A pty shows the
# speed SETUP gave it.
set -uo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none
printf 'LOGALL NEW\nSETUP COM1 9600 8 N 1 3 BUFFER\n' > T.VLM
mkdir BOOKDIR
mkfifo BOOK.FIFO
head -c 1048577 /dev/zero | tr '\0' '#' > BIG.TXT
printf '# leer\n' > BOOK.TXT

while IFS='|' read -r setting message; do
  rm -f VELMORA.LOG
  PC_COM1=$setting timeout 20 "$BIN/velmora" T > /dev/null 2> err.txt
  rc=$?
  [ "$rc" -eq 1 ] || fail "$setting: exit code $rc"
  [ "$(cat err.txt)" = "PC_COM1: $setting nicht zu oeffnen: $message" ] || fail "$setting: '$(cat err.txt)'"
  [ ! -e VELMORA.LOG ] || fail "$setting: the script ran"
done <<'CASES'
modem:NOSUCH.TXT|Telefonbuch NOSUCH.TXT nicht zu lesen
modem:BOOKDIR|Telefonbuch BOOKDIR nicht zu lesen
modem:/dev/zero|Telefonbuch /dev/zero nicht zu lesen
modem:BOOK.FIFO|Telefonbuch BOOK.FIFO nicht zu lesen
modem:BIG.TXT|Telefonbuch BIG.TXT ist groesser als 1 MiB
modem:BOOK.TXT,listen=0|listen=0: Port 1 bis 65535 erwartet
modem:BOOK.TXT,listen=65536|listen=65536: Port 1 bis 65535 erwartet
modem:BOOK.TXT,listen=99999|listen=99999: Port 1 bis 65535 erwartet
modem:BOOK.TXT,listen=x|listen=PORT oder listen=ADRESSE:PORT erwartet
modem:BOOK.TXT,listen=nirgends:2323|listen=nirgends:2323: keine Adresse (nirgends)
modem:BOOK.TXT,listen=300.1.1.1:2323|listen=300.1.1.1:2323: keine Adresse (300.1.1.1)
wire|unbekannte Art der Leitung (Geraet, pty, tcp:, telnet:, exec:, modem oder demo)
CASES

# The highest port and an IPv6 address are taken.
printf 'SETUP COM1 9600 8 N 1 3 BUFFER\n' > T.VLM
PC_COM1='modem:BOOK.TXT,listen=[::1]:65535' timeout 20 "$BIN/velmora" T > /dev/null 2> err.txt || fail "listen on [::1]:65535: $(cat err.txt)"

# The pty's slave carries SETUP's speed while the script runs.
printf 'SETUP COM1 9600 8 N 1 3 BUFFER\nDELAY 3000\n' > T.VLM
PC_COM1=pty "$BIN/velmora" T > /dev/null 2> err.txt &
end_at_exit $!
for _ in $(seq 100); do grep -q '^COM1: /dev/pts/' err.txt && break; sleep 0.05; done
slave=$(sed -n 's/^COM1: //p' err.txt)
[ -n "$slave" ] || fail "pty: no slave told: $(cat err.txt)"
stty -F "$slave" -a | grep -q 'speed 9600 baud' || fail "pty: $(stty -F "$slave" -a | head -1)"
echo ok
