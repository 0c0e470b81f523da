#!/usr/bin/env bash
# Sivo's frame log as a user asks for it: headless, each frame presented at a stand-in display's
# refresh of 60 Hz; with PC_RETRACE=display the modelled retrace follows it, so every frame is
# presented once, 1/60 s apart; at the VGA's own rate each refresh shows the newest. An unknown
# PC_RETRACE is said and taken as the default. The window on SDL's offscreen driver logs too.
set -euo pipefail
source "$(dirname "$0")/lib/scratch.sh"
export PC_DISPLAY=none

awk 'BEGIN { for (i = 0; i < 400; i++) print "Zeile " i " mit etwas Text" }' > text.txt
printf '9<wait 300><Down><wait 2000><Esc>' > keys  # speed 9: a character row a frame, a new picture each

# The frames of the glide (from the first second on) as "number presented" lines.
glide() { awk '$2 > 1000000 && $2 < 2200000 { print $1, $3 }' "$1"; }

PC_RETRACE=display PC_FRAME_LOG=display.log PC_KEYS=keys "$BIN/sivo" text.txt > /dev/null 2> err || fail "display: exit code $?"
[ ! -s err ] || fail "display: unexpected messages: $(cat err)"
glide display.log > d
[ "$(wc -l < d)" -ge 20 ] || fail "display: only $(wc -l < d) frames logged"
# Each frame at a refresh of its own: as many refreshes apart as frames (a program that falls
# behind on a busy machine changes the picture less often, never two frames at one refresh).
awk 'NR > 1 { gap = ($2 - p) / 16666.67; if ($1 - n != int(gap + 0.5) || gap < 0.99) bad = 1 }
     { n = $1; p = $2 } END { exit bad }' d || fail "display: frames not every refresh once"

PC_RETRACE=vga PC_FRAME_LOG=vga.log PC_KEYS=keys "$BIN/sivo" text.txt > /dev/null 2> err || fail "vga: exit code $?"
# At the VGA's rate each refresh shows the newest frame taken by then: at the refresh after it
# (the next but one when the program handed it over late on a busy machine), never two at one.
valid_vga() { awk '$2 > 1000000 { if ($3 < $2 || $3 - $2 >= 33334 || $3 <= p) { bad = 1; print "frame: " $0 > "/dev/stderr" }; p = $3; n++ } END { exit bad || n < 20 }' "$1"; }
valid_vga vga.log || fail "vga: a frame not shown at the refresh after it, or two at one"

PC_RETRACE=monitor PC_FRAME_LOG=other.log PC_KEYS=keys "$BIN/sivo" text.txt > /dev/null 2> err || fail "unknown: exit code $?"
grep -q 'PC_RETRACE=monitor: unbekannt (vga oder display)' err || fail "unknown PC_RETRACE: no message"
valid_vga other.log || fail "unknown PC_RETRACE: not the default"

PC_FRAME_LOG=/nonexistent/dir/f.log PC_KEYS=keys "$BIN/sivo" text.txt > /dev/null 2> err || fail "no log: exit code $?"
grep -q 'Bildprotokoll /nonexistent/dir/f.log nicht schreibbar' err || fail "unwritable log: no message"

PC_DISPLAY=sdl SDL_VIDEODRIVER=offscreen PC_FRAME_LOG=window.log PC_KEYS=keys "$BIN/sivo" text.txt > /dev/null 2> err ||
  fail "window: exit code $?"
[ "$(glide window.log | wc -l)" -ge 20 ] || fail "window: only $(glide window.log | wc -l) frames logged"
echo ok
