#!/usr/bin/env python3
"""Whole-process figures of a program in a real pseudo-terminal (80 x 25):

  start   time from exec to the first full screen (a marker text seen), against
          the time `tput clear` takes on the same pseudo-terminal;
  idle    CPU used while the program waits for a key, as a share of one core;
  memory  peak resident set size.

Usage: process_metrics.py BINARY MARKER [--runs N] [--idle-seconds S] [--keys TEXT]
Prints one line per figure and exits 1 when a target is missed
(start <= 3 x tput clear, idle <= 0.5 %, memory <= 16 MiB).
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

CLK_TCK = os.sysconf("SC_CLK_TCK")


def spawn(argv, cwd):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(cwd)
        os.environ["TERM"] = "xterm-256color"
        os.environ["LANG"] = "C.UTF-8"
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    return pid, fd


def read_until(fd, marker, timeout):
    """Reads output until marker appears; returns the seconds it took or None."""
    seen = b""
    start = time.perf_counter()
    while time.perf_counter() - start < timeout:
        r, _, _ = select.select([fd], [], [], 0.05)
        if r:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return None
            if not chunk:
                return None
            seen += chunk
            if marker in seen:
                return time.perf_counter() - start
    return None


def drain(fd, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([fd], [], [], 0.1)
        if r:
            try:
                if not os.read(fd, 65536):
                    return
            except OSError:
                return


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def finish(pid, fd):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    drain(fd, 0.3)
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    os.close(fd)


def time_tput(runs):
    times = []
    for _ in range(runs):
        t0 = time.perf_counter()
        pid, fd = spawn(["tput", "clear"], os.getcwd())
        drain(fd, 2)
        os.waitpid(pid, 0)
        times.append(time.perf_counter() - t0)
        os.close(fd)
    return statistics.median(times)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("marker")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--idle-seconds", type=float, default=10)
    ap.add_argument("--keys", default="", help="typed before the idle measurement")
    ap.add_argument("--cwd", default=os.getcwd())
    args = ap.parse_args()
    marker = args.marker.encode()

    starts = []
    for _ in range(args.runs):
        t0 = time.perf_counter()
        pid, fd = spawn([args.binary], args.cwd)
        took = read_until(fd, marker, 10)
        if took is None:
            finish(pid, fd)
            print(f"start: marker {args.marker!r} never appeared", file=sys.stderr)
            return 1
        starts.append(time.perf_counter() - t0)
        finish(pid, fd)
    start = statistics.median(starts)
    tput = time_tput(args.runs)

    pid, fd = spawn([args.binary], args.cwd)
    read_until(fd, marker, 10)
    if args.keys:
        os.write(fd, args.keys.encode())
    drain(fd, 1.0)
    c0, t0 = cpu_seconds(pid), time.monotonic()
    drain(fd, args.idle_seconds)
    idle = (cpu_seconds(pid) - c0) / (time.monotonic() - t0) * 100
    rss = peak_rss_kib(pid) / 1024
    finish(pid, fd)

    ok_start = start <= 3 * tput
    ok_idle = idle <= 0.5
    ok_mem = rss <= 16
    print(f"start  {start * 1000:7.2f} ms  (tput clear {tput * 1000:.2f} ms, ratio {start / tput:.2f}, target <= 3) {'ok' if ok_start else 'MISSED'}")
    print(f"idle   {idle:7.3f} % of one core over {args.idle_seconds:.0f} s (target <= 0.5 %) {'ok' if ok_idle else 'MISSED'}")
    print(f"memory {rss:7.2f} MiB peak resident (target <= 16 MiB) {'ok' if ok_mem else 'MISSED'}")
    return 0 if (ok_start and ok_idle and ok_mem) else 1


if __name__ == "__main__":
    sys.exit(main())
