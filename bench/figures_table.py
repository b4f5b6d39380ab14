#!/usr/bin/env python3
"""The performance table from the suite's outputs (scripts/bench): figure, Tabulon, peer or
floor, ratio, goal, as Markdown.

    figures_table.py DIR     (DIR holds update.json, title.json, terminal.txt, ctrl_c.txt,
                              capture.txt and capture_inputs.json)
"""
import json
import os
import re
import sys


def medians(path):
    """Median real time (ms) and counters of each in-process benchmark, by name."""
    with open(path) as f:
        data = json.load(f)
    found = {}
    for run in data["benchmarks"]:
        if run.get("aggregate_name") != "median":
            continue
        name = run["run_name"].replace("/real_time", "")
        found[name] = run
    return found


def terminal_figures(path):
    figures = {}
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3:
                figures[parts[0]] = float(parts[1])
    return figures


def ms(run):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[run["time_unit"]]
    return run["real_time"] * scale


def capture_rows(path):
    """tabulon-capture beside Miller and cat (capture_figures.py), when the suite measured it."""
    if not os.path.exists(path):
        return []
    f = terminal_figures(path)
    mib = f["season_csv_bytes"] / (1024 * 1024)
    ours = f["season_ms.capture"]
    rss, rss_ten = f["season_peak_rss_kib.capture"], f["ten_seasons_peak_rss_kib.capture"]
    return [
        row("tabulon-capture: a season's statistics file (%.1f MiB) summed by player" % mib,
            "%.1f ms" % ours, "mlr stats1 -a sum %.1f ms" % f["season_ms.mlr"],
            "%.1fx faster" % f["season_ratio.mlr_over_capture"], ">= 10x faster"),
        row("tabulon-capture against reading the same file", "%.1f ms" % ours,
            "cat to /dev/null %.1f ms" % f["season_ms.cat"],
            "%.2fx" % f["season_ratio.capture_over_cat"], "<= 5x"),
        row("tabulon-capture's peak resident memory: the season / ten seasons (%.0f MiB)" % (
            f["ten_seasons_csv_bytes"] / (1024 * 1024)),
            "%d KiB / %d KiB" % (rss, rss_ten),
            "mlr %.1f MiB (the season)" % (f["season_peak_rss_kib.mlr"] / 1024),
            "%.2fx" % (rss_ten / rss), "flat"),
    ]


def capture_input_rows(path):
    """tabulon-capture's reader over inputs no real file has (capture_bench), when measured."""
    if not os.path.exists(path):
        return []
    bench = medians(path)
    record = [ms(bench["BM_OneLongRecord/%d" % mib]) for mib in (8, 16, 32)]
    register = [ms(bench["BM_RegisterLines/%d" % lines]) for lines in (10000, 100000)]
    return [
        row("tabulon-capture: one CSV record of 8, 16, 32 MiB",
            " -> ".join("%.1f ms" % t for t in record), "-",
            " ".join("%.2fx" % (b / a) for a, b in zip(record, record[1:])), "linear"),
        row("tabulon-capture: a register of 10,000 / 100,000 lines",
            "%.1f ms / %.1f ms" % tuple(register), "-", "%.1fx" % (register[1] / register[0]),
            "linear"),
    ]


def row(figure, ours, peer, ratio, goal):
    return "| %s | %s | %s | %s | %s |" % (figure, ours, peer, ratio, goal)


def main():
    directory = sys.argv[1]
    bench = medians(os.path.join(directory, "update.json"))
    term = terminal_figures(os.path.join(directory, "terminal.txt"))
    lines = ["| figure | Tabulon | peer / floor | ratio | goal |", "|---|---|---|---|---|"]

    for suffix, title in (("", "the title picture"), ("_notice", "the title notice")):
        for term_name in ("xterm-256color", "tmux-256color"):
            ours = term["first_screen_ms.%s.tabulon%s" % (term_name, suffix)]
            theirs = term["first_screen_ms.%s.dialog%s" % (term_name, suffix)]
            lines.append(row("fork to first complete screen, %s, %s" % (term_name, title),
                             "%.1f ms" % ours, "dialog --yesno %.1f ms" % theirs,
                             "%.2fx" % term["first_screen_ratio.%s%s" % (term_name, suffix)],
                             "<= 1.0x"))
    title_path = os.path.join(directory, "title.json")
    if os.path.exists(title_path):
        decode = medians(title_path)["BM_DecodeTitlePicture"]
        lines.append(row("the title picture (320x200 pixels) decoded into its 80x50 blocks",
                         "%.1f us" % (ms(decode) * 1000), "-", "-", "microseconds"))
    rss = term["worst_peak_rss_kib"]
    dialog_rss = term["peak_rss_at_first_screen_kib.dialog"]
    lines.append(row("peak resident memory, whole worst-case run",
                     "%.2f MiB (%d KiB)" % (rss / 1024, rss),
                     "dialog %.2f MiB" % (dialog_rss / 1024), "%.2fx" % (rss / dialog_rss),
                     "<= 1.0x"))
    lines.append(row("shared objects mapped at start (vdso included)",
                     "%d" % term["libraries.tabulon"], "dialog %d" % term["libraries.dialog"],
                     "%.1fx" % (term["libraries.tabulon"] / term["libraries.dialog"]),
                     "no print-service library"))

    floor = bench["BM_IoFloor"]
    whole = bench["BM_WorstCaseWithJournal"]
    scan = bench["BM_WorstCase/lines:32000/players:240"]
    records = int(floor["records"])
    lines.append(row("worst-case update with its journal, in-process (hash, durable copies, "
                     "index, scan of 32,000 lines, %d matched records shown, files written "
                     "back, sync, report screen)" % records,
                     "%.1f ms" % ms(whole), "I/O floor %.1f ms" % ms(floor),
                     "%.2fx" % (ms(whole) / ms(floor)), "<= 0.5x"))
    lines.append(row("worst-case update without the journal, in-process", "%.1f ms" % ms(scan),
                     "I/O floor %.1f ms" % ms(floor), "%.2fx" % (ms(scan) / ms(floor)), "-"))
    lines.append(row("worst-case update, whole program in the terminal (YES to the report "
                     "screen, journal's sync included)", "%.1f ms" % term["worst_update_ms"],
                     "I/O floor %.1f ms" % ms(floor),
                     "%.2fx" % (term["worst_update_ms"] / ms(floor)), "<= 1.0x"))
    if "apply_ms" in term:
        lines.append(row("worst-case update with no screen (tabulon --apply, fork to exit, "
                         "journal's sync and report included)", "%.1f ms" % term["apply_ms"],
                         "I/O floor %.1f ms" % ms(floor),
                         "%.2fx" % (term["apply_ms"] / ms(floor)), "<= 1.0x"))
        lines.append(row("peak resident memory, tabulon --apply on the worst case",
                         "%d KiB" % term["apply_peak_rss_kib"], "-", "-", "-"))
    lines.append(row("per download line / per matched record",
                     "%.2f us / %.2f us" % (scan["s_per_line"] * 1e6, scan["s_per_record"] * 1e6),
                     "-", "-", "linear"))
    growth_lines = [ms(bench["BM_WorstCase/lines:%d/players:240" % n])
                    for n in (8000, 16000, 32000, 64000)]
    lines.append(row("growth as download lines double (8k, 16k, 32k, 64k lines, all read: "
                     "the lines the section readers take do not count toward the scan's "
                     "32,000)", " -> ".join("%.1f" % t for t in growth_lines) + " ms",
                     "-", " ".join("%.2fx" % (b / a) for a, b in zip(growth_lines,
                                                                     growth_lines[1:])),
                     "2x each"))
    growth_players = [ms(bench["BM_WorstCase/lines:32000/players:%d" % n])
                      for n in (60, 120, 240)]
    lines.append(row("growth as players double (60, 120, 240; the same 32,000 lines)",
                     " -> ".join("%.1f" % t for t in growth_players) + " ms", "-",
                     " ".join("%.2fx" % (b / a) for a, b in zip(growth_players,
                                                                growth_players[1:])),
                     "flat (the matched records stay)"))
    seconds = term["worst_update_ms"] / 1000.0
    frames = int(seconds * 60) + 1
    lines.append(row("terminal output from YES to the report screen, worst case",
                     "%d bytes, %s write calls" % (
                         term["worst_scan_terminal_bytes"],
                         "%d" % term["worst_scan_terminal_writes"]
                         if "worst_scan_terminal_writes" in term else "n/a"),
                     "%d scan screens at 60 a second, then the report screen" % frames, "-",
                     "one write a screen"))
    for where in ("title", "file_prompt", "pause_menu"):
        lines.append(row("CPU time while waiting 10 s at the %s" % where.replace("_", " "),
                         "%.2f s" % term["idle_cpu_s.%s" % where], "-", "-", "0.00 s"))
    lines.append(row("a key answered on the screen: echo in the edit field / yes-no box / menu",
                     " / ".join("%.2f ms" % term["key_answer_ms.%s" % name] for name in
                                ("edit_field_echo", "yes_no_move", "menu_move")),
                     "-", "-", "no slower"))
    lines.append(row("sample week, in-process (scan and report screen)",
                     "%.2f ms" % ms(bench["BM_SampleWeek"]), "-", "-", "no slower"))
    lines.append(row("journal alone: sample week / worst case",
                     "%.1f ms / %.1f ms" % (ms(bench["BM_SampleWeekJournal"]),
                                            ms(bench["BM_WorstCaseJournal"])),
                     "-", "-", "-"))
    latencies = []
    with open(os.path.join(directory, "ctrl_c.txt")) as f:
        for line in f:
            found = re.search(r"([0-9.]+) s, status (\d+), league as before: (\w+)", line)
            if found:
                latencies.append((float(found.group(1)), found.group(2), found.group(3)))
    if latencies:
        lines.append(row("Ctrl+C during the scan (the worst-case league, a download of 320,000 "
                         "lines) to the end of the program",
                         "%.1f ms (status %s, league as before: %s)" % (
                             sorted(l[0] for l in latencies)[len(latencies) // 2] * 1000,
                             latencies[0][1], all(l[2] == "True" for l in latencies)),
                         "-", "-", "-"))
    lines += capture_rows(os.path.join(directory, "capture.txt"))
    lines += capture_input_rows(os.path.join(directory, "capture_inputs.json"))
    print("\n".join(lines))


if __name__ == "__main__":
    main()
