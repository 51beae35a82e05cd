#!/usr/bin/env python3
"""Start-up of netdraw in terminals that never answer the image query, against
a text program in the same terminal.

The terminal is played on an 80 x 25 pseudo-terminal sized before the program
starts. Like xterm, tmux or the Linux console it answers the device attributes
query at once and says nothing to the kitty image query; "sixel" answers as a
sixel terminal, "mute" answers nothing at all. The figure is the median time
from exec to the first full screen: netdraw's first page, the text program's
first screen.

Usage: image_query_startup.py BIN_FOLDER DATA_FOLDER [--runs N]
Exits 1 when netdraw needs more than 3 x what the text program needs in a
terminal that answers device attributes.
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import statistics
import struct
import sys
import termios
import time

REPLIES = {"plain": b"\x1b[?62;22c", "sixel": b"\x1b[?62;4;22c", "mute": None}


def first_screen(argv, cwd, reply, marker, timeout=10):
    env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8")
    for v in ("TMUX", "STY", "KITTY_WINDOW_ID", "TERM_PROGRAM", "LC_TERMINAL", "RFDESK_GRAPHICS", "COLORTERM"):
        env.pop(v, None)
    t0 = time.perf_counter()
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        try:
            os.execvpe(argv[0], argv, env)
        finally:
            os._exit(127)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen, took, answered = b"", None, False
    while time.perf_counter() - t0 < timeout:
        r, _, _ = select.select([fd], [], [], 0.01)
        if not r:
            continue
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if reply is not None and not answered and b"\x1b[c" in seen:
            os.write(fd, reply)
            answered = True
        if marker in seen[-len(chunk) - len(marker):]:
            took = time.perf_counter() - t0
            break
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    os.close(fd)
    return took


def median_ms(runs, *args):
    times = [first_screen(*args) for _ in range(runs)]
    if any(t is None for t in times):
        return None
    return statistics.median(times) * 1000


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bin", type=os.path.abspath)
    ap.add_argument("data", type=os.path.abspath)
    ap.add_argument("--runs", type=int, default=9)
    a = ap.parse_args()
    text = median_ms(a.runs, [os.path.join(a.bin, "atten")], a.data, REPLIES["plain"], b"KNOWN?")
    if text is None:
        print("atten: first screen never appeared", file=sys.stderr)
        return 1
    print(f"text program (atten)      {text:8.2f} ms")
    ok = True
    for name, marker in (("plain", b"Esc to Return"), ("sixel", b"\x1b\\\x1b8"), ("mute", b"Esc to Return")):
        ms = median_ms(a.runs if name != "mute" else 3, [os.path.join(a.bin, "netdraw")], a.data, REPLIES[name], marker)
        if ms is None:
            print(f"netdraw, {name:5} terminal: first page never appeared", file=sys.stderr)
            return 1
        verdict = ""
        if name != "mute":
            verdict = "ok" if ms <= 3 * text else "MISSED"
            ok = ok and ms <= 3 * text
        print(f"netdraw, {name:5} terminal  {ms:8.2f} ms  ratio {ms / text:5.2f} (target <= 3) {verdict}")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
