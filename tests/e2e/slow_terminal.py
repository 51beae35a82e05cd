#!/usr/bin/env python3
"""Plays a terminal on a slow link: runs a program on an 80 x 25 pty, answers
its device attributes query only after a delay (and its kitty image query
never), and checks that the late answer does not act as a key.

    slow_terminal.py DELAY_SECONDS PROGRAM [ARGS...]

Exit 0 when the page stays up after the answer and Esc still leaves it."""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import time

delay = float(sys.argv[1])
argv = sys.argv[2:]

env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
for v in ("TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "LC_TERMINAL", "RFDESK_GRAPHICS", "COLORTERM"):
    env.pop(v, None)

pid, fd = pty.fork()
if pid == 0:
    os.execvpe(argv[0], argv, env)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

out = b""
asked_at = None
answered = False


def pump(seconds):
    global out, asked_at, answered
    until = time.monotonic() + seconds
    while True:
        now = time.monotonic()
        if asked_at is not None and not answered and now >= asked_at + delay:
            os.write(fd, b"\x1b[?62;22c")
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
picture = out[out.index(b"\x1b[c"):]
if b"\x1b[2J" not in picture:
    fail("no page drawn")
os.write(fd, b"\x1b")
pump(1.5)
if b"LOADING MAIN PROGRAM" not in out:
    fail("Esc did not leave the page")
os.kill(pid, 9)
print("page kept with an answer after %.1f s" % delay)
