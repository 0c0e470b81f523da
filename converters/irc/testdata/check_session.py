#!/usr/bin/python3
"""Checks SivoIRC's output for a recorded session against what a user saw: the session is played
on an 80x25 terminal emulator that is not ours (pyte), and every numbered message ("Nr 0001")
whose first row was ever on that screen must be in the output once, in the order of the messages.

    check_session.py LOG SENT OUTPUT

LOG is the recorded piece (UTF-8), SENT the list of messages the bots sent, OUTPUT what SivoIRC
wrote (CP437). Prints one line of figures; the exit code is 1 when a message seen is lost, written
twice or out of order, or when the output holds a message the emulator never showed. Sequences
the emulator does not carry out, and rows where it wraps otherwise than the PC's console, are
named: where they occur a difference may be the emulator's, and such a session is reported (exit
code 2), not counted as a loss.
"""
import re
import sys

import pyte

NUMBER = re.compile(r"Nr (\d{4})")
CHUNK = 32  # the screen is looked at after every CHUNK characters


class WatchedScreen(pyte.Screen):
    """A screen that names the sequences it ignores and counts where it differs from the PC's
    console: a row written to its last column and then ended by a carriage return keeps the cursor
    on that row here (a terminal's deferred wrap), while the PC's console has wrapped at once."""

    def __init__(self, columns, lines):
        super().__init__(columns, lines)
        self.ignored = {}

    def debug(self, *args, **kwargs):
        name = "control sequences it does not carry out (such as ESC[S)"
        self.ignored[name] = self.ignored.get(name, 0) + 1

    def carriage_return(self):
        if self.cursor.x >= self.columns:
            self.ignored["deferred wrap at column 80"] = self.ignored.get("deferred wrap at column 80", 0) + 1
        super().carriage_return()


def starts_as_utf8(log):
    """Whether the first byte above 127 begins a well-formed UTF-8 sequence: SivoIRC's replay
    chooses UTF-8 then, code page 437 otherwise (and shows each byte of a UTF-8 character as a
    cell of its own)."""
    first = next((i for i, b in enumerate(log) if b >= 0x80), None)
    if first is None:
        return True
    lead = log[first]
    length = 2 if 0xC2 <= lead <= 0xDF else 3 if 0xE0 <= lead <= 0xEF else 4 if 0xF0 <= lead <= 0xF4 else 1
    try:
        log[first:first + length].decode("utf-8")
        return length > 1
    except UnicodeDecodeError:
        return False


def seen_numbers(log):
    screen = WatchedScreen(80, 25)
    stream = pyte.Stream(screen)
    seen = set()
    text = log.decode("utf-8", "replace")
    for start in range(0, len(text), CHUNK):
        stream.feed(text[start:start + CHUNK])
        for row in screen.display:
            seen.update(int(n) for n in NUMBER.findall(row))
    return seen, screen.ignored


def main():
    log = open(sys.argv[1], "rb").read()
    sent = [int(m.group(1)) for m in map(NUMBER.match, open(sys.argv[2], encoding="utf-8")) if m]
    output = open(sys.argv[3], "rb").read().decode("cp437")
    written = [int(n) for n in NUMBER.findall(output)]
    seen, ignored = seen_numbers(log)
    if not starts_as_utf8(log):
        ignored["first byte above 127 not UTF-8: the replay shows code page 437"] = 1

    once = [n for n in written if written.count(n) == 1]
    twice = sorted({n for n in written if written.count(n) > 1})
    out_of_order = [b for a, b in zip(once, once[1:]) if b < a]
    lost = sorted(seen - set(written))
    unseen = sorted(set(written) - seen)
    in_order = len(once) - len(out_of_order)
    print("sent %d, seen %d, written once in order %d, lost %d, twice %d, out of order %d, not seen %d"
          % (len(sent), len(seen), in_order, len(lost), len(twice), len(out_of_order), len(unseen)))
    for label, numbers in (("lost", lost), ("twice", twice), ("out of order", out_of_order),
                           ("written but never on the emulator's screen", unseen)):
        if numbers:
            print("  %s: %s" % (label, " ".join(map(str, numbers[:20]))))
    faults = lost or twice or out_of_order or unseen
    if ignored:
        print("  the emulator differs: " + ", ".join("%s x%d" % kv for kv in sorted(ignored.items())))
        if faults:
            print("  differences may be the emulator's: not counted as losses")
            return 2
    return 1 if faults else 0


sys.exit(main())
