#!/usr/bin/env python3
"""A small full-screen chat client for SivoIRC's tests: a scrolling text region on rows 1 to 22,
a status line on row 23 and an input line on row 25, drawn by curses as an IRC client draws them.

Made the fixture curses_chat.log with (in an 80x25 terminal, TERM=vt100 so that curses scrolls
with a scrolling region):
    script -q -c 'stty rows 25 cols 80; TERM=vt100 python3 curses_chat.py' curses_chat.log
and kept the bytes from the first escape sequence to the last (the cut a user makes)."""
import curses

NICKS = ["anna", "bert", "carla", "dieter", "eva"]
WORDS = "hat jemand die neue Version schon ausprobiert bei mir laeuft sie gut".split()


def message(n):
    return "<%s> %s %d" % (NICKS[n % len(NICKS)], " ".join(WORDS[: 3 + n % 9]), n)


def main(screen):
    chat = curses.newwin(22, 80, 0, 0)
    chat.scrollok(True)
    chat.idlok(True)
    status = curses.newwin(1, 80, 22, 0)
    entry = curses.newwin(1, 80, 24, 0)
    screen.refresh()
    for n in range(40):
        if n < 22:
            chat.addstr(n, 0, message(n))
        else:
            chat.scroll(1)
            chat.addstr(21, 0, message(n))
        status.erase()
        status.addstr(0, 0, "[12:%02d] [#kanal] [%d Zeilen]" % (n % 60, n + 1), curses.A_REVERSE)
        entry.erase()
        entry.addstr(0, 0, "> ")
        chat.noutrefresh()
        status.noutrefresh()
        entry.noutrefresh()
        curses.doupdate()


curses.wrapper(main)
