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
check 0 "TABULON-CAPTURE SEASON 2026 WEEK 3 REG" --week 3 "$csv"
check 0 "4  written, but not to be applied yet" --help
check 0 "Week 3 of season 2026: 17 players written, no league." --week 3 "$csv"
check 2 "give a statistics file" --week 3
check 2 "statistics an earlier file already gave" --week 3 "$csv" "$csv"
check 2 "standard input (-) can be read only once" --week 3 - - </dev/null
check 3 "has no rows for week 9 of season 2026; its last week is 4; nothing was written" \
  --week 9 "$csv"
check 3 "has no rows, only a header" --week 3 - <<<"player_display_name,team,season,week,carries"
check 2 "--confirm needs a league" --week 3 --confirm "ASHDOWN,CORWIN=T-01" "$csv"
check 2 "--confirm wants \"LAST,FIRST=player_id\"" --week 3 --confirm "ASHDOWN" "$csv"
check 2 "--week N is required" "$csv"
check 2 "--week wants next or a whole number from 1 to 22, not \"0\"" --week 0 "$csv"
check 2 "--week wants next or a whole number from 1 to 22, not \"5x\"" --week 5x "$csv"
check 2 "--week next needs a league: the current directory holds no owners.dta" --week next "$csv"
check 0 "--week next            the week after the league's" --help
check 2 "--season wants a whole number" --week 3 --season last "$csv"
check 2 "tabulon-capture: unknown option '--bogus' (see tabulon-capture --help)" --week 3 --bogus "$csv"
check 2 "tabulon-capture: unknown option '-x'" --week 3 -x "$csv"
check 2 "tabulon-capture: option '--week' needs a value" --week
check 2 "tabulon-capture: option '-o' needs a value" "$csv" --week 3 -o
check 2 "tabulon-capture: option '--help' takes no value" --help=yes
check 2 "--team wants ABBR=TEAM NAME" --week 3 --team BAL "$csv"
check 2 "no NFL team \"HOUSTON TEXANS\"" --week 3 --team "HOU=HOUSTON TEXANS" "$csv"
check 2 "cannot open missing.csv" --week 3 missing.csv
check 2 "holds no league: there is no owners.dta" --week 3 --league . "$csv"
check 2 "cannot enter nowhere" --week 3 --league nowhere "$csv"
check 2 "cannot write $scratch/no/such/dir/W.CAP" --week 3 -o no/such/dir/W.CAP "$csv"

# Every message names the program as tabulon-capture, never by the path it was started with.
for args in "--bogus" "-x" "--week" "--week 3" "--help=yes"; do
  # shellcheck disable=SC2086  # each case's words split on purpose
  output=$("$capture" $args 2>&1 >/dev/null) || true
  if grep -v '^tabulon-capture: ' <<<"$output" | grep -q .; then
    echo "FAIL: tabulon-capture $args: a message not starting 'tabulon-capture:': $output" >&2
    failures=$((failures + 1))
  fi
done

# Written through -o, the file is the same as on standard output, and no temporary file stays;
# the statistics read from standard input give the same file.
"$capture" --week 3 "$csv" >stdout.cap 2>/dev/null
"$capture" --week 3 "$csv" -o WEEK3.CAP 2>/dev/null
"$capture" --week 3 - <"$csv" >stdin.cap 2>/dev/null
cmp -s stdout.cap WEEK3.CAP || { echo "FAIL: -o differs from standard output" >&2; failures=$((failures + 1)); }
cmp -s stdout.cap stdin.cap || { echo "FAIL: - differs from the file" >&2; failures=$((failures + 1)); }
[ "$(ls -A | sort | tr '\n' ' ')" = "WEEK3.CAP stdin.cap stdout.cap " ] ||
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

# libcurl and the TLS libraries are loaded only to fetch: a capture from a file never maps them.
if LD_DEBUG=files "$capture" --week 3 -o ld.cap "$csv" 2>&1 >/dev/null | grep -q "libcurl"; then
  echo "FAIL: a capture from a file loaded libcurl" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
