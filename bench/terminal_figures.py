#!/usr/bin/env python3
"""Whole-process figures of Tabulon in an 80x25 pseudo-terminal, beside dialog(1) as its peer.

    terminal_figures.py startup TABULON SAMPLE_DIR [--runs N] [--cpu C]
    terminal_figures.py worst TABULON MAKE_WORST_LEAGUE [--runs N] [--cpu C]
    terminal_figures.py apply TABULON MAKE_WORST_LEAGUE [--runs N] [--cpu C]
    terminal_figures.py idle TABULON MAKE_WORST_LEAGUE [--seconds S]
    terminal_figures.py keys TABULON MAKE_WORST_LEAGUE [--runs N] [--cpu C]

startup: fork to first complete screen, Tabulon's title on a copy of the sample league (its
    title picture, then without it the title notice) and dialog --yesno, run in turn
    (A B A B ...) under xterm-256color and tmux-256color; the shared libraries each has mapped
    and its peak resident memory at that screen.
worst:   the worst-case update (12 teams of 20 players, a 32,000-line download) from YES to the
    pause mode to the complete report screen; the bytes and write calls sent to the terminal in
    that span (write calls counted by perf's syscall tracepoint when perf is there); the peak
    resident memory of the whole run (at its last screen).
apply:   the same worst case applied with no screen (tabulon --apply worst.cap --week 1, as a
    cron job runs it), from fork to exit, journal, sync and report included; its peak memory.
idle:    the CPU time used while waiting SECONDS (10) at the title, the file prompt and the
    pause menu.
keys:    milliseconds from a key to the last byte of the screen that answers it: a key echoed in
    the file prompt's edit field, the yes/no box moved from YES to NO, the pause menu's bar
    moved down.

A screen is complete when its marker text has arrived and the program then writes nothing for
QUIET seconds: its time is that of the last byte before the quiet. The program and its peer run
pinned to one CPU (--cpu, 1 unless told), the driver on any. Prints one line per figure as
"name value unit" (medians), for the suite's table; not a test.
"""
import argparse
import fcntl
import os
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

QUIET = 0.15
ROWS, COLS = 25, 80


class Program:
    """A program in a fresh 80x25 pseudo-terminal, its output read as it comes."""

    def __init__(self, argv, cwd, term, cpu):
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        env = dict(os.environ, TERM=term, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        env.pop("ESCDELAY", None)
        self.started = time.perf_counter()
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.close(master)
                os.login_tty(slave)
                if cpu is not None:
                    os.sched_setaffinity(0, {cpu})
                os.chdir(cwd)
                os.execve(argv[0], argv, env)
            finally:
                os._exit(127)
        os.close(slave)
        self.fd = master
        self.bytes = 0
        self.rusage = None
        self.status = None

    def read_screen(self, marker, limit=60.0):
        """Reads until `marker` has come and the output has then been quiet; returns the time of
        the last byte (perf_counter)."""
        seen = b""
        last = None
        found = False
        end = time.perf_counter() + limit
        while True:
            now = time.perf_counter()
            if now > end:
                raise RuntimeError("no %r on the screen" % marker)
            if found and now - last >= QUIET:
                return last
            ready, _, _ = select.select([self.fd], [], [], 0.01)
            if not ready:
                continue
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                raise RuntimeError("the program ended before %r" % marker)
            last = time.perf_counter()
            self.bytes += len(data)
            if not found:
                seen = (seen + data)[-4096:]
                found = marker.encode() in seen

    def type(self, keys):
        os.write(self.fd, keys)

    def cpu_seconds(self):
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def libraries(self):
        names = set()
        with open("/proc/%d/maps" % self.pid) as f:
            for line in f:
                path = line.split()[-1] if len(line.split()) >= 6 else ""
                if ".so" in os.path.basename(path) or "[vdso]" in path:
                    names.add(path)
        return len(names)

    def peak_resident_kib(self):
        """The peak resident memory of the program so far. (The rusage of wait4 would not do: it
        counts the forked driver's own memory before the exec.)"""
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def finish(self, signal_number=None, limit=20.0):
        if signal_number is not None:
            os.kill(self.pid, signal_number)
        end = time.monotonic() + limit
        while True:
            ready, _, _ = select.select([self.fd], [], [], 0.01)
            if ready:
                try:
                    self.bytes += len(os.read(self.fd, 65536))
                except OSError:
                    pass
            pid, status, usage = os.wait4(self.pid, os.WNOHANG)
            if pid:
                self.status, self.rusage = os.waitstatus_to_exitcode(status), usage
                os.close(self.fd)
                return
            if time.monotonic() > end:
                os.kill(self.pid, signal.SIGKILL)


def fresh_copy(source):
    directory = tempfile.mkdtemp(prefix="tabulon-figures-")
    for name in os.listdir(source):
        shutil.copy(os.path.join(source, name), directory)
    return directory


def worst_league(maker):
    directory = tempfile.mkdtemp(prefix="tabulon-worst-")
    subprocess.run([maker, directory], check=True)
    return directory


def median(values):
    return statistics.median(values)


def report(name, value, unit):
    print("%s %s %s" % (name, value, unit), flush=True)


# --- startup -------------------------------------------------------------------------------------

def first_screen(argv, cwd, term, cpu, marker):
    program = Program(argv, cwd, term, cpu)
    done = program.read_screen(marker)
    libraries, resident = program.libraries(), program.peak_resident_kib()
    program.finish(signal.SIGTERM)
    return (done - program.started) * 1000.0, libraries, resident


def startup(args):
    dialog = shutil.which("dialog")
    if dialog is None:
        sys.exit("dialog is not installed")
    # The sample league's title picture, and the title notice a league without one shows.
    for title, marker in (("picture", "Tabulon 1.0"), ("notice", "Press Any Key")):
        for term in ("xterm-256color", "tmux-256color"):
            ours, theirs, ratios = [], [], []
            for _ in range(args.runs):
                league = fresh_copy(args.sample)
                if title == "notice":
                    os.unlink(os.path.join(league, "title.scn"))
                try:
                    a = first_screen([args.tabulon], league, term, args.cpu, marker)
                finally:
                    shutil.rmtree(league, ignore_errors=True)
                b = first_screen([dialog, "--yesno", "Run Benchboss?", "7", "40"], "/", term,
                                 args.cpu, "Benchboss?")
                ours.append(a)
                theirs.append(b)
                ratios.append(a[0] / b[0])
            suffix = "" if title == "picture" else "_notice"
            report("first_screen_ms.%s.tabulon%s" % (term, suffix),
                   "%.2f" % median([r[0] for r in ours]), "ms")
            report("first_screen_ms.%s.dialog%s" % (term, suffix),
                   "%.2f" % median([r[0] for r in theirs]), "ms")
            report("first_screen_ratio.%s%s" % (term, suffix), "%.2f" % median(ratios), "x")
    report("libraries.tabulon", ours[0][1], "files")
    report("libraries.dialog", theirs[0][1], "files")
    report("peak_rss_at_first_screen_kib.tabulon", median([r[2] for r in ours]), "KiB")
    report("peak_rss_at_first_screen_kib.dialog", median([r[2] for r in theirs]), "KiB")


# --- the worst case ------------------------------------------------------------------------------

def count_writes(pid):
    """Starts counting the write calls of `pid`; returns a function that stops and gives the
    count, or None when perf cannot count them here."""
    if shutil.which("perf") is None:
        return None
    out = tempfile.NamedTemporaryFile(prefix="tabulon-perf-", delete=False)
    counter = subprocess.Popen(
        ["perf", "stat", "-x", ",", "-o", out.name, "-e", "syscalls:sys_enter_write",
         "-p", str(pid)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)  # perf attaches

    def stop():
        counter.send_signal(signal.SIGINT)
        counter.wait()
        with open(out.name) as f:
            text = f.read()
        os.unlink(out.name)
        for line in text.splitlines():
            if "sys_enter_write" in line:
                value = line.split(",")[0]
                return int(value) if value.isdigit() else None
        return None

    return stop


def worst_run(args, count):
    league = worst_league(args.maker)
    try:
        program = Program([args.tabulon], league, "xterm-256color", args.cpu)
        program.read_screen("Press Any Key")
        program.type(b"x")
        program.read_screen("download file")
        program.type(b"worst.cap\r")
        program.read_screen("week of play")
        program.type(b"\r")
        program.read_screen("Correct?")
        program.type(b"\r")
        program.read_screen("EACH NFL TEAM")
        program.type(b"\r")
        program.read_screen("PAUSES?")
        stop = count_writes(program.pid) if count else None
        before = program.bytes
        start = time.perf_counter()
        program.type(b"\r")
        done = program.read_screen("PRINT TO DISK")
        scan_bytes = program.bytes - before
        writes = stop() if stop else None
        program.type(b"\x1b")  # no report
        program.read_screen("Run Benchboss?")
        peak = program.peak_resident_kib()  # the last screen: what follows only ends the run
        program.type(b"\x1b[C\r")  # NO
        program.finish()
        return (done - start) * 1000.0, scan_bytes, writes, peak
    finally:
        shutil.rmtree(league, ignore_errors=True)


def worst(args):
    runs = [worst_run(args, count=(i == 0)) for i in range(args.runs)]
    report("worst_update_ms", "%.1f" % median([r[0] for r in runs]), "ms")
    report("worst_scan_terminal_bytes", median([r[1] for r in runs]), "bytes")
    if runs[0][2] is not None:
        report("worst_scan_terminal_writes", runs[0][2], "calls")
    report("worst_peak_rss_kib", median([r[3] for r in runs]), "KiB")


# --- the update without a screen ------------------------------------------------------------------

def apply_run(args, prefix):
    """One run of the worst case applied by tabulon --apply, as a script or a cron job runs it,
    under `prefix`: the milliseconds from fork to exit (journal, sync and report included)."""
    league = worst_league(args.maker)
    try:
        argv = prefix + [args.tabulon, "--apply", "worst.cap", "--week", "1"]
        start = time.perf_counter()
        done = subprocess.run(argv, cwd=league, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                              preexec_fn=lambda: os.sched_setaffinity(0, {args.cpu}))
        elapsed = (time.perf_counter() - start) * 1000.0
        if done.returncode != 0:  # the worst case updates every starter
            raise SystemExit("tabulon --apply ended with %d: %s" % (
                done.returncode, done.stderr.decode(errors="replace")))
        return elapsed
    finally:
        shutil.rmtree(league, ignore_errors=True)


def apply(args):
    runs = [apply_run(args, []) for _ in range(args.runs)]
    report("apply_ms", "%.1f" % median(runs), "ms")
    # GNU time forks the program from its own small process, so none of this driver's memory is
    # counted, as it would be in the driver's own wait4.
    with tempfile.NamedTemporaryFile(prefix="tabulon-rss-") as out:
        apply_run(args, ["/usr/bin/time", "-f", "%M", "-o", out.name])
        report("apply_peak_rss_kib", int(open(out.name).read().split()[-1]), "KiB")


# --- answering a key -----------------------------------------------------------------------------

def answer_ms(program, key):
    """Milliseconds from typing `key` to the last byte of the screen that answers it."""
    start = time.perf_counter()
    program.type(key)
    last = program.read_screen("", limit=10)
    return (last - start) * 1000.0


def keys_run(args, tabulon):
    league = worst_league(args.maker)
    try:
        program = Program([tabulon], league, "xterm-256color", args.cpu)
        program.read_screen("Press Any Key")
        program.type(b"x")
        program.read_screen("download file")
        echo = answer_ms(program, b"w")  # a key echoed in the edit field
        program.type(b"orst.cap\r")
        program.read_screen("week of play")
        program.type(b"\r")
        program.read_screen("Correct?")
        yes_no = answer_ms(program, b"\x1b[C")  # the yes/no box: YES to NO
        program.type(b"\x1b[D\r")
        program.read_screen("EACH NFL TEAM")
        menu = answer_ms(program, b"\x1b[B")  # the pause menu: the bar down
        program.finish(signal.SIGTERM)
        return echo, yes_no, menu
    finally:
        shutil.rmtree(league, ignore_errors=True)


def keys(args):
    runs = [keys_run(args, args.tabulon) for _ in range(args.runs)]
    for i, name in enumerate(("edit_field_echo", "yes_no_move", "menu_move")):
        report("key_answer_ms.%s" % name, "%.2f" % median([r[i] for r in runs]), "ms")


# --- waiting -------------------------------------------------------------------------------------

def idle_at(program, seconds):
    before = program.cpu_seconds()
    time.sleep(seconds)
    return program.cpu_seconds() - before


def idle(args):
    league = worst_league(args.maker)
    try:
        program = Program([args.tabulon], league, "xterm-256color", args.cpu)
        program.read_screen("Press Any Key")
        report("idle_cpu_s.title", "%.2f" % idle_at(program, args.seconds), "s")
        program.type(b"x")
        program.read_screen("download file")
        report("idle_cpu_s.file_prompt", "%.2f" % idle_at(program, args.seconds), "s")
        program.type(b"worst.cap\r")
        program.read_screen("week of play")
        program.type(b"\r")
        program.read_screen("Correct?")
        program.type(b"\r")
        program.read_screen("EACH NFL TEAM")
        report("idle_cpu_s.pause_menu", "%.2f" % idle_at(program, args.seconds), "s")
        program.finish(signal.SIGTERM)
    finally:
        shutil.rmtree(league, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("what", choices=["startup", "worst", "apply", "idle", "keys"])
    parser.add_argument("tabulon")
    parser.add_argument("data", help="the sample league (startup) or make_worst_league")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--cpu", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=10.0)
    args = parser.parse_args()
    args.tabulon = os.path.abspath(args.tabulon)
    args.sample = args.maker = os.path.abspath(args.data)
    {"startup": startup, "worst": worst, "apply": apply, "idle": idle,
     "keys": keys}[args.what](args)


if __name__ == "__main__":
    main()
