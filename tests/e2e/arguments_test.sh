#!/usr/bin/env bash
# The real tabulon's command line: arguments_test.sh TABULON VERSION
# Help and version print and end with 0; one download file is taken for the file prompt;
# anything else it does not know is named in one line on standard error, followed by the way to
# the help, ends with status 2, and never reaches the terminal.
set -euo pipefail

tabulon=$1
version=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-args.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# check EXPECTED_STATUS EXPECTED_STDOUT_LINE1 EXPECTED_STDERR_LINE1 ARGS...
check() {
  local status=$1 out=$2 err=$3
  shift 3
  local got=0
  # No terminal on standard input or output: a run that got past the arguments would say so.
  "$tabulon" "$@" </dev/null >"$scratch/out" 2>"$scratch/err" || got=$?
  local got_out got_err
  got_out=$(head -n 1 "$scratch/out")
  got_err=$(head -n 1 "$scratch/err")
  if [ "$got" != "$status" ] || [ "$got_out" != "$out" ] || [ "$got_err" != "$err" ]; then
    echo "FAIL: tabulon $*" >&2
    echo "  status $got (expected $status)" >&2
    echo "  stdout '$got_out' (expected '$out')" >&2
    echo "  stderr '$got_err' (expected '$err')" >&2
    failures=$((failures + 1))
  fi
  if [ "$status" = 2 ] && [ "$(sed -n '2,$p' "$scratch/err")" != "Try 'tabulon --help'." ]; then
    echo "FAIL: tabulon $*: standard error goes on with '$(sed -n '2,$p' "$scratch/err")'" >&2
    failures=$((failures + 1))
  fi
}

usage='Usage: tabulon [DOWNLOAD-FILE]'
no_terminal='tabulon: standard input and output must be a terminal'
check 0 "$usage" "" --help
check 0 "$usage" "" -h
check 0 "tabulon $version" "" --version
check 0 "tabulon $version" "" -V
check 0 "$usage" "" -V --help
check 2 "" "tabulon: unknown option '--bogus'" --bogus
check 2 "" "tabulon: unknown option '-x'" -x
# An unknown letter among others is named by itself, not by the word it stands in.
check 2 "" "tabulon: unknown option '-x'" -xh
check 2 "" "tabulon: unknown option '-x'" -hx
check 2 "" "tabulon: unknown option '-x'" --undo -Vx
# One download file is taken: the run goes on to the terminal, which these runs do not have.
check 1 "" "$no_terminal" week5.cap
check 1 "" "$no_terminal" -- --bogus
check 2 "" "tabulon: unexpected argument 'extra'" week5.cap extra
check 2 "" "tabulon: unexpected argument '--help'" week5.cap --help
check 2 "" "tabulon: unexpected argument 'extra'" --undo extra
check 2 "" "tabulon: unexpected argument 'week5.cap'" --help week5.cap
check 2 "" "tabulon: option '--help' takes no value" --help=x
# The update with no screen: a week given must be one of the season; its options go with it
# alone.
check 2 "" "tabulon: --week takes a week of play, 1 to 22, not '0'" --apply week5.cap --week 0
check 2 "" "tabulon: --week takes a week of play, 1 to 22, not '5.5'" --apply week5.cap --week 5.5
check 2 "" "tabulon: option '--week' needs a value" --apply week5.cap --week
check 2 "" "tabulon: --week goes with --apply" --week 5
check 2 "" "tabulon: --report goes with --apply" --report r.prn week5.cap
check 2 "" "tabulon: --replace goes with --apply" --undo --replace
check 2 "" "tabulon: --same-file goes with --apply" --same-file
check 2 "" "tabulon: --skip-weeks goes with --apply" --skip-weeks week5.cap
check 2 "" "tabulon: --new-season goes with --apply" --undo --new-season
check 2 "" "tabulon: --apply and --undo go apart" --undo --apply week5.cap --week 5
check 2 "" "tabulon: unexpected argument 'extra'" --apply week5.cap --week 5 extra

# It needs no terminal: the sample league's week 5, whose file has no stamp to say its week,
# applied, then refused as applied already.
cp -r "$(dirname "$0")/../../data/sample" "$scratch/league"
(
  cd "$scratch/league"
  check 2 "" "tabulon: WEEK5.CAP has no stamp that says its week: give --week N" --apply WEEK5.CAP
  check 0 "" "tabulon: week 5 applied; 4 starters not updated, listed in problem.prn" \
    --apply WEEK5.CAP --week 5
  check 1 "" "tabulon: week 5 was already applied; nothing was changed; give --replace to apply this file as a correction of it" \
    --apply WEEK5.CAP --week 5
  [ -s problem.prn ] || { echo "FAIL: --apply wrote no problem.prn" >&2; failures=$((failures + 1)); }
  exit "$failures"
) || failures=$((failures + 1))

# The help fits an 80-column terminal and names the program that makes the download file.
"$tabulon" --help >"$scratch/out"
long=$(awk 'length > 80' "$scratch/out")
[ -z "$long" ] || { echo "FAIL: help lines wider than 80 columns: $long" >&2; failures=$((failures + 1)); }
grep -q 'tabulon-capture' "$scratch/out" ||
  { echo "FAIL: the help does not name tabulon-capture" >&2; failures=$((failures + 1)); }

[ "$failures" = 0 ] || exit 1
echo "PASS: arguments"
