#!/usr/bin/env bash
# The command line of the real tabulon-capture: each case's arguments, exit status and a part of
# what it prints. cli_test.sh TABULON_CAPTURE DATA_DIR
set -euo pipefail
capture=$1
csv=$2/stats_player_week_2026.csv
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-cli.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"  # no league here

failures=0
# check STATUS TEXT ARGS...: runs the program with ARGS; its status must be STATUS and its
# standard output and error together must hold TEXT.
check() {
  local want=$1 text=$2; shift 2
  local status=0 output
  output=$("$capture" "$@" 2>&1) || status=$?
  if [ "$status" != "$want" ] || ! grep -qF -- "$text" <<<"$output"; then
    echo "FAIL: tabulon-capture $*: status $status (want $want), output:" >&2
    echo "$output" | head -n 5 >&2
    failures=$((failures + 1))
  fi
}

check 0 "Usage: tabulon-capture --week N" --help
check 0 "Usage: tabulon-capture --week N" -h
check 0 "tabulon-capture 1." --version
check 0 "ATLANTA FALCONS" --week 3 "$csv"
check 0 "Week 3 of season 2026: 17 players written, no league." --week 3 "$csv"
check 2 "give one statistics file" --week 3
check 2 "give one statistics file" --week 3 "$csv" "$csv"
check 2 "--week N is required" "$csv"
check 2 "--week wants a whole number from 1 to 22, not \"0\"" --week 0 "$csv"
check 2 "--week wants a whole number from 1 to 22, not \"5x\"" --week 5x "$csv"
check 2 "--season wants a whole number" --week 3 --season last "$csv"
check 2 "unrecognized option '--bogus'" --week 3 --bogus "$csv"
check 2 "--team wants ABBR=TEAM NAME" --week 3 --team BAL "$csv"
check 2 "no NFL team \"HOUSTON TEXANS\"" --week 3 --team "HOU=HOUSTON TEXANS" "$csv"
check 2 "cannot open missing.csv" --week 3 missing.csv
check 2 "holds no league: there is no owners.dta" --week 3 --league . "$csv"
check 2 "cannot enter nowhere" --week 3 --league nowhere "$csv"
check 2 "cannot write $scratch/no/such/dir/W.CAP" --week 3 -o no/such/dir/W.CAP "$csv"

# Written through -o, the file is the same as on standard output, and no temporary file stays.
"$capture" --week 3 "$csv" >stdout.cap 2>/dev/null
"$capture" --week 3 "$csv" -o WEEK3.CAP 2>/dev/null
cmp -s stdout.cap WEEK3.CAP || { echo "FAIL: -o differs from standard output" >&2; failures=$((failures + 1)); }
[ "$(ls -A | sort | tr '\n' ' ')" = "WEEK3.CAP stdout.cap " ] ||
  { echo "FAIL: files left: $(ls -A)" >&2; failures=$((failures + 1)); }

# Through -o onto a FIFO, as onto /dev/null or /dev/stdout, the bytes go through it and it stays
# a FIFO: a device or a FIFO is written where it stands, never replaced by a file.
mkfifo out.fifo
timeout 10 cat out.fifo >fifo.cap &
"$capture" --week 3 "$csv" -o out.fifo 2>/dev/null
wait
{ [ -p out.fifo ] && cmp -s stdout.cap fifo.cap; } ||
  { echo "FAIL: -o onto a FIFO" >&2; failures=$((failures + 1)); }
check 2 "cannot write $scratch" --week 3 -o "$scratch" "$csv"

[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
