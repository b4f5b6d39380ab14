#!/usr/bin/env python3
"""The figures of tabulon-capture --fetch against the fetch tests' local HTTPS server (loopback
only): a whole run that downloads the season's file, one answered 304 (nothing sent),
and a capture of the same file named on the command line, for what the fetch adds. Medians of
RUNS interleaved repetitions, with each kind's peak resident memory.

  fetch_figures.py TABULON_CAPTURE MAKE_SEASON_CSV [--runs N] [--players N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "..", "tests", "capture", "fetching", "fetch_server.py")
SEASON = "stats_player_week_2026.csv"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make_certificates(directory):
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    ca, key = os.path.join(directory, "ca.pem"), os.path.join(directory, "ca.key")
    openssl("req", "-x509", *ec, "-days", "1", "-subj", "/CN=bench authority",
            "-keyout", key, "-out", ca)
    csr = os.path.join(directory, "server.csr")
    openssl("req", "-new", *ec, "-subj", "/CN=127.0.0.1",
            "-keyout", os.path.join(directory, "server.key"), "-out", csr)
    ext = os.path.join(directory, "server.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca, "-CAkey", key, "-CAcreateserial",
            "-days", "1", "-extfile", ext, "-out", os.path.join(directory, "server.pem"))
    return ca


def start_server(directory):
    port_file = os.path.join(directory, "port")
    server = subprocess.Popen(
        [sys.executable, SERVER, "--root", os.path.join(directory, "www"),
         "--cert", os.path.join(directory, "server.pem"),
         "--key", os.path.join(directory, "server.key"),
         "--port-file", port_file, "--log", os.path.join(directory, "requests.log")])
    for _ in range(100):
        if os.path.exists(port_file):
            with open(port_file) as f:
                return server, int(f.read())
        time.sleep(0.1)
    server.kill()
    raise SystemExit("the server did not start")


def timed(command, env):
    """Runs command; returns its wall time and CPU time in ms and its peak resident memory in
    KiB."""
    start = time.perf_counter()
    child = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    child.stderr.close()
    if os.waitstatus_to_exitcode(status) not in (0, 1):
        raise SystemExit("%s failed" % " ".join(command))
    return elapsed, (usage.ru_utime + usage.ru_stime) * 1000, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("capture")
    parser.add_argument("make_season_csv")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--players", type=int, default=2700)  # about 9 MB
    args = parser.parse_args()

    scratch = tempfile.mkdtemp(prefix="tabulon-fetch-bench.")
    server = None
    try:
        ca = make_certificates(scratch)
        www = os.path.join(scratch, "www")
        os.mkdir(www)
        season = os.path.join(www, SEASON)
        subprocess.run([args.make_season_csv, season, str(args.players)], check=True,
                       capture_output=True)
        server, port = start_server(scratch)
        env = {k: v for k, v in os.environ.items() if "proxy" not in k.lower()}
        env.update(NO_PROXY="*", no_proxy="*", CURL_CA_BUNDLE=ca, HOME=scratch,
                   XDG_CACHE_HOME=os.path.join(scratch, "cache"))
        out = os.path.join(scratch, "WEEK5.CAP")
        fetch = [args.capture, "--fetch", "--season", "2026", "--week", "5", "-o", out,
                 "--url", "https://127.0.0.1:%d/%s" % (port, SEASON)]
        local = [args.capture, "--season", "2026", "--week", "5", "-o", out, season]

        figures = {"changed": [], "current": [], "local": []}
        for _ in range(args.runs):
            # No copy held: the whole file comes, as after any change on the server.
            shutil.rmtree(os.path.join(scratch, "cache"), ignore_errors=True)
            figures["changed"].append(timed(fetch, env))
            figures["current"].append(timed(fetch, env))
            figures["local"].append(timed(local, env))

        size = os.path.getsize(season)
        print("season file: %.1f MB, %d runs each (medians)" % (size / 1e6, args.runs))
        names = {"changed": "--fetch, no copy held (whole download)",
                 "current": "--fetch, copy current (304, nothing sent)",
                 "local": "the same capture from the file named"}
        for kind, name in names.items():
            wall, cpu, memory = zip(*figures[kind])
            print("%-45s %7.1f ms (CPU %5.1f ms)  peak %6d KiB" % (
                name, statistics.median(wall), statistics.median(cpu), max(memory)))
    finally:
        if server is not None:
            server.kill()
            server.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    main()
