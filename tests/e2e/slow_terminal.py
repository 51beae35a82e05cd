#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Plays a terminal on a slow link: runs a program on an 80 x 25 pty, answers
its device attributes query only after a delay (and its kitty image query
never), and checks that the page does not wait for the answer and that the
late answer does not act as a key.

    slow_terminal.py [--answer plain|sixel|none] DELAY_SECONDS PROGRAM [ARGS...]

plain answers as a terminal without images, sixel as a sixel terminal (the
page must then be drawn again as a sixel image), none never answers.
Exit 0 when the page comes at once, stays up after the answer, and Esc still
leaves it."""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

args = sys.argv[1:]
answer = "plain"
if args[0] == "--answer":
    answer = args[1]
    args = args[2:]
ANSWERS = {"plain": b"\x1b[?62;22c", "sixel": b"\x1b[?62;4;22c", "none": None}
reply = ANSWERS[answer]
delay = float(args[0])
argv = args[1:]

env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
for v in ("TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "LC_TERMINAL", "RFDESK_GRAPHICS", "COLORTERM"):
    env.pop(v, None)

pid, fd = pty.fork()
if pid == 0:
    os.execvpe(argv[0], argv, env)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

out = b""
asked_at = None
answered = reply is None
drawn_at = None


def pump(seconds):
    global out, asked_at, answered, drawn_at
    until = time.monotonic() + seconds
    while True:
        now = time.monotonic()
        if asked_at is not None and not answered and now >= asked_at + delay:
            os.write(fd, reply)
            answered = True
        if now >= until:
            return
        r, _, _ = select.select([fd], [], [], 0.02)
        if r:
            try:
                data = os.read(fd, 65536)
            except OSError:
                return
            if not data:
                return
            out += data
            if asked_at is None and b"\x1b[c" in out:
                asked_at = time.monotonic()
            if asked_at is not None and drawn_at is None and b"\x1b[2J" in out[out.index(b"\x1b[c"):]:
                drawn_at = time.monotonic()


def fail(why):
    print("FAIL:", why, file=sys.stderr)
    os.kill(pid, 9)
    sys.exit(1)


pump(0.5)
if asked_at is None:
    fail("no device attributes query")
pump(delay + 1.5)
if not answered:
    fail("the answer was not sent")
if b"LOADING MAIN PROGRAM" in out:
    fail("the late answer left the page (taken as Esc)")
if os.waitpid(pid, os.WNOHANG)[0] != 0:
    fail("the program ended")
if drawn_at is None:
    fail("no page drawn")
# A terminal slow to answer, or one that never does, gets the page at once.
if drawn_at - asked_at > 0.25:
    fail("the page waited %.2f s for the answer" % (drawn_at - asked_at))
picture = out[out.index(b"\x1b[c"):]
if answer == "sixel":
    # The mosaic first, then the same page as a sixel image once the answer came.
    if b"\xe2\xa0" not in picture:
        fail("no mosaic before the answer")
    if b"\x1bP0;1;0q" not in picture[picture.index(b"\xe2\xa0"):]:
        fail("the page was not drawn again as a sixel image")
elif b"\x1bP" in picture:
    fail("a sixel image for a terminal without sixels")
os.write(fd, b"\x1b")
pump(1.5)
if b"LOADING MAIN PROGRAM" not in out:
    fail("Esc did not leave the page")
os.kill(pid, 9)
print("page at once, kept with a %s answer after %.1f s" % (answer, delay))
