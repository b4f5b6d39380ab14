#!/usr/bin/env python3
"""Seconds from Ctrl+C to the end of the program, typed while the worst-case update's scan runs.

    ctrl_c_latency.py TABULON MAKE_WORST_LEAGUE [RUNS]

Runs the real program in a pseudo-terminal of 80x25 on a fresh worst-case league (12 teams of
20 players), answers its prompts as a person would, types Ctrl+C a few milliseconds into the
scan, and prints each run's latency, exit status and whether the league is as it was before.
The download is ten times the worst case's 32,000 lines (the scan reads them all, as the lines
the section readers take do not count toward its 32,000), so that the scan, some 11 ms on the
worst case, is still running when the key comes. Figures for the manual measuring suite; not a
test.
"""
import fcntl
import hashlib
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time


def league_digest(directory):
    digest = hashlib.sha256()
    for name in sorted(os.listdir(directory)):
        if name.upper().endswith(".DTA"):
            with open(os.path.join(directory, name), "rb") as f:
                digest.update(name.encode() + f.read())
    return digest.hexdigest()


class Program:
    def __init__(self, argv, cwd):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.chdir(cwd)
            os.environ.update(TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
            os.execv(argv[0], argv)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.seen = b""

    def wait_for(self, text, limit=20.0):
        end = time.monotonic() + limit
        while text.encode() not in self.seen:
            if time.monotonic() > end:
                raise RuntimeError("no %r on the screen" % text)
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if ready:
                self.seen += os.read(self.fd, 65536)
        self.seen = b""

    def type(self, keys):
        os.write(self.fd, keys)

    def wait_exit(self):
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.001)
            if ready:
                try:
                    os.read(self.fd, 65536)
                except OSError:
                    pass
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)


DOWNLOAD_LINES = 320000


def one_run(tabulon, maker, delay):
    league = tempfile.mkdtemp(prefix="tabulon-ctrl-c-")
    try:
        os.system("%s %s %d" % (maker, league, DOWNLOAD_LINES))
        before = league_digest(league)
        program = Program([tabulon], league)
        program.wait_for("Press Any Key")
        program.type(b"x")
        program.wait_for("download file")
        program.type(b"worst.cap\r")
        program.wait_for("week of play")
        program.type(b"\r")
        program.wait_for("Correct?")
        program.type(b"\r")
        program.wait_for("EACH NFL TEAM", 60)
        program.type(b"\r")
        program.wait_for("PAUSES?")
        program.type(b"\r")
        time.sleep(delay)
        start = time.monotonic()
        program.type(b"\x03")
        status = program.wait_exit()
        latency = time.monotonic() - start
        return latency, status, league_digest(league) == before
    finally:
        shutil.rmtree(league, ignore_errors=True)


def main():
    tabulon, maker = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    for _ in range(runs):
        latency, status, as_before = one_run(tabulon, maker, 0.02)
        print("Ctrl+C to exit: %.4f s, status %d, league as before: %s"
              % (latency, status, as_before))


if __name__ == "__main__":
    main()
