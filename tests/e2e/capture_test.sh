#!/usr/bin/env bash
# tabulon-capture writes a week-5 download file for a fresh copy of the sample league from a
# small statistics file, then the real tabulon in tmux updates the league with it:
# capture_test.sh TABULON TABULON_CAPTURE SAMPLE_DIR STATS_CSV
source "$(dirname "$0")/lib.sh"

tabulon=$1
capture=$2
sample=$3
stats=$4
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$sample"/* "$league/"
rm "$league/WEEK5.CAP"  # the sample's own capture; this test writes its own

# In the league's directory, as the README says; some starters are not in the file (status 1).
status=0
(cd "$league" && "$capture" --week 5 "$stats" -o WEEK5.CAP --report preflight.txt) \
  2>"$E2E_SCRATCH/stderr" || status=$?
[ "$status" = 1 ] || { cat "$E2E_SCRATCH/stderr" >&2; e2e_fail "capture status $status, expected 1"; }
head -n 1 "$league/preflight.txt" | grep -qx "Week 5 of season 2026: 7 of 84 starters found." ||
  e2e_fail "preflight report: $(head -n 1 "$league/preflight.txt")"
cmp -s "$E2E_SCRATCH/stderr" "$league/preflight.txt" || e2e_fail "stderr and --report differ"
cmp -s <(head -c 57 "$league/WEEK5.CAP") \
  <(printf 'TABULON-CAPTURE SEASON 2026 WEEK 5 REG\r\nATLANTA FALCONS\r\n') ||
  e2e_fail "WEEK5.CAP does not begin with its stamp, then the Falcons, each ended by CR LF"

e2e_start "$league" "$tabulon"
e2e_update_week5
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "tabulon exit status $status, expected 0"

# The starters the update could not update are exactly those the capture reported beforehand:
# not found, left to confirm, or not written (bench players aside).
reported=$(sed -n '/^Starters not found:/,/^$/p;/^To confirm, not written:/,/^$/p;/^Not written:/,/^$/p' \
  "$league/preflight.txt" | grep '^  [^ ]' | grep -v ' BENCH ' | awk '{print $1}' | sort)
# problem.prn lists them after its six heading lines, the week's line, a blank and its columns'.
problems=$(tail -n +10 "$league/problem.prn" | tr -d '\r' | awk '{print $1}' | sort)
[ "$(echo "$problems" | wc -l)" = 77 ] || e2e_fail "problem.prn lists $(echo "$problems" | wc -l) starters"
[ "$reported" = "$problems" ] ||
  e2e_fail "report and problem.prn differ: $(diff <(echo "$reported") <(echo "$problems"))"

# The suffix, the respelled name and the middle initial are updated, not reported: Lonnie
# Brasswell Jr. (record 3 of GREENMAC.DTA, indexed as JR.,LONNIE) holds his season's 79 carries.
for key in JR.,LONNIE III,ZEKE MCFARQUHAR,DELBERT QUILLCOMBE,WAYLON; do
  echo "$problems" | grep -qx "$key" && e2e_fail "$key was reported"
done
carries=$(od -An -tu2 -j $((2 * 142 + 64)) -N2 "$league/GREENMAC.DTA" | tr -d ' ')
[ "$carries" = 79 ] || e2e_fail "JR.,LONNIE holds $carries season carries, expected 79"

# A league named with a "." in its path: the register is named without it.
rm "$league/tabulon-players.csv"
(cd "$E2E_SCRATCH" && "$capture" --week 5 --league league/. "$stats" -o again.cap) \
  2>"$E2E_SCRATCH/stderr" || true
grep -qF "Player register league/tabulon-players.csv: " "$E2E_SCRATCH/stderr" ||
  e2e_fail "the register as named: $(grep 'Player register' "$E2E_SCRATCH/stderr")"
echo "PASS"
