#!/usr/bin/env python3
"""Bots for SivoIRC's recorded sessions: three users on a local IRC server who send numbered
messages to #kanal once the reader has joined: bursts of one to eight lines from one bot, lines
long enough to wrap, umlauts. Each message starts with its number, "Nr 0001", so that a test can
find the first screen row of every message. Prints "ready" once the bots are in the channel and
"sent N" after each burst; with SENT_LIST, writes every message sent there, one a line.

    python3 irc_bots.py HOST PORT READER COUNT [SENT_LIST]
"""
import random
import socket
import sys
import time

HOST, PORT, READER, COUNT = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
SENT = open(sys.argv[5], "w", encoding="utf-8") if len(sys.argv) > 5 else None
NICKS = ["anna", "bert", "carla"]
WORDS = ("hat jemand die neue Version schon ausprobiert bei mir laeuft sie gut nur das Modem "
         "Grüße aus Köln Bäckerei Übermut Straße müde Käse Öfen").split()


class Bot:
    def __init__(self, nick):
        self.nick = nick
        self.sock = socket.create_connection((HOST, PORT))
        self.buffer = b""
        self.send("NICK %s" % nick)
        self.send("USER %s 0 * :%s" % (nick, nick.title()))
        self.wait_for(" 001 ")
        self.send("JOIN #kanal")
        self.wait_for(" 366 ")

    def send(self, line):
        self.sock.sendall(line.encode("utf-8") + b"\r\n")

    def lines(self):
        while b"\r\n" not in self.buffer:
            data = self.sock.recv(4096)
            if not data:
                raise SystemExit("%s: connection closed" % self.nick)
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\r\n", 1)
        text = line.decode("utf-8", "replace")
        if text.startswith("PING"):
            self.send("PONG" + text[4:])
        return text

    def wait_for(self, marker):
        while True:
            text = self.lines()
            if marker in text:
                return text


def message(n, rng):
    length = rng.choice([3, 5, 8, 12]) if n % 7 else rng.randint(30, 45)
    return "Nr %04d %s" % (n, " ".join(rng.choice(WORDS) for _ in range(length)))


def main():
    rng = random.Random(7)
    bots = [Bot(nick) for nick in NICKS]
    print("ready", flush=True)
    while not (bots[0].lines().startswith(":%s!" % READER)):  # the reader joins
        pass
    time.sleep(2)
    n = 1
    while n <= COUNT:
        bot = rng.choice(bots)
        burst = min(rng.randint(1, 8), COUNT - n + 1)
        for _ in range(burst):
            text = message(n, rng)
            bot.send("PRIVMSG #kanal :" + text)
            if SENT:
                SENT.write(text + "\n")
            n += 1
        print("sent %d" % (n - 1), flush=True)
        time.sleep(rng.choice([0.15, 0.3, 0.6]))
    if SENT:
        SENT.close()
    time.sleep(3)
    for bot in bots:
        bot.send("QUIT :fertig")


main()
