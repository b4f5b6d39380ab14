#!/usr/bin/env python3
"""Whole-process figures of tabulon-capture on an invented season's statistics file, beside Miller
summing the same columns by player and beside cat reading the file.

    capture_figures.py TABULON_CAPTURE MAKE_SEASON_CSV [--runs N] [--cpu C]

The season (make_season_csv with 2,700 players: about 49,000 rows, 9 MB) is summed by tabulon-capture without a
league (every player to the download file, written in a scratch folder), by
`mlr stats1 -a sum -g player_id` over the same fourteen statistics, and read by `cat` to
/dev/null: the three run in turn (A B C A B C ...), pinned to one CPU. Peak resident memory is
GNU time's, over the season and over a file ten times as long (ten seasons, the one asked for
summed), to show that the file is streamed, not held. Prints one line per figure as
"name value unit" (medians), for the suite's table; not a test.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The columns tabulon-capture sums, in the newer files' names.
STATISTICS = ("attempts,completions,passing_yards,passing_tds,passing_interceptions,carries,"
              "rushing_yards,rushing_tds,receptions,receiving_yards,receiving_tds,"
              "def_interceptions,def_tds,def_sacks")
PLAYERS = "2700"  # about 9 MB, as a real season's file
WEEK = "18"
SEASON = "2026"


def report(name, value, unit):
    print("%s %s %s" % (name, value, unit), flush=True)


def pinned(cpu):
    return lambda: os.sched_setaffinity(0, {cpu})


def timed_ms(argv, cwd, cpu, stdout):
    """Wall-clock milliseconds of one run from its start to its end; a failure stops the suite."""
    start = time.perf_counter()
    subprocess.run(argv, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE, check=True,
                   preexec_fn=pinned(cpu))
    return (time.perf_counter() - start) * 1000.0


def peak_rss_kib(argv, cwd):
    """The run's peak resident memory as GNU time reports it: time forks the program from its own
    small process, so none of this driver's memory is counted."""
    with tempfile.NamedTemporaryFile(prefix="tabulon-rss-") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, cwd=cwd,
                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
        return int(open(out.name).read().split()[-1])


def capture_argv(capture, csv, scratch):
    # Run from a scratch folder without a league, so every player is summed and written.
    return [capture, "--week", WEEK, "--season", SEASON, "-o",
            os.path.join(scratch, "download.cap"), csv]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("capture")
    parser.add_argument("maker")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cpu", type=int, default=1)
    args = parser.parse_args()
    args.capture, args.maker = os.path.abspath(args.capture), os.path.abspath(args.maker)
    for tool in ("mlr", "cat"):
        if shutil.which(tool) is None:
            sys.exit("%s is not installed" % tool)

    scratch = tempfile.mkdtemp(prefix="tabulon-capture-figures-")
    try:
        season = os.path.join(scratch, "season.csv")
        seasons = os.path.join(scratch, "ten_seasons.csv")
        subprocess.run([args.maker, season, PLAYERS], check=True, stdout=subprocess.DEVNULL)
        subprocess.run([args.maker, seasons, PLAYERS, "--seasons", "10"], check=True,
                       stdout=subprocess.DEVNULL)
        ours = capture_argv(args.capture, season, scratch)
        miller = ["mlr", "--icsv", "--ocsv", "stats1", "-a", "sum", "-f", STATISTICS, "-g",
                  "player_id", season]
        cat = ["cat", season]

        times = {"capture": [], "mlr": [], "cat": []}
        with open(os.path.join(scratch, "miller.csv"), "w") as miller_out, \
                open(os.devnull, "w") as null:
            for _ in range(args.runs):
                times["capture"].append(timed_ms(ours, scratch, args.cpu, subprocess.DEVNULL))
                times["mlr"].append(timed_ms(miller, scratch, args.cpu, miller_out))
                times["cat"].append(timed_ms(cat, scratch, args.cpu, null))
        ms = {name: statistics.median(values) for name, values in times.items()}
        report("season_csv_bytes", os.path.getsize(season), "bytes")
        for name in ("capture", "mlr", "cat"):
            report("season_ms.%s" % name, "%.1f" % ms[name], "ms")
        report("season_ratio.mlr_over_capture", "%.1f" % (ms["mlr"] / ms["capture"]), "x")
        report("season_ratio.capture_over_cat", "%.2f" % (ms["capture"] / ms["cat"]), "x")

        report("ten_seasons_csv_bytes", os.path.getsize(seasons), "bytes")
        report("season_peak_rss_kib.capture", peak_rss_kib(ours, scratch), "KiB")
        report("ten_seasons_peak_rss_kib.capture",
               peak_rss_kib(capture_argv(args.capture, seasons, scratch), scratch), "KiB")
        report("season_peak_rss_kib.mlr", peak_rss_kib(miller, scratch), "KiB")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
