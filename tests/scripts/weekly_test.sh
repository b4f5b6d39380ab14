#!/usr/bin/env bash
# scripts/weekly as a cron job runs it, with a local statistics file in place of the fetch (never
# the network): weeks captured and applied in a row until the capture has no rows for the next
# week; a week not over left for the next run; a correction of an earlier week applied before
# the week; a league another Tabulon holds left alone; the sample league brought to week 5.
# weekly_test.sh WEEKLY TABULON_DIR CAPTURE_DIR WRITE_TEST_LEAGUE SAMPLE_DIR DATA_DIR
set -euo pipefail
weekly=$1
programs=$2:$3
write_league=$4
sample=$5
data=$6
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-weekly.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
export HOME=$scratch/home
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run LEAGUE CSV [OPTION...]: the script on LEAGUE with CSV; its status in $status, what it
# printed in out.txt (what cron mails) and err.txt.
run() {
  local league=$1 csv=$2
  shift 2
  status=0
  "$weekly" --league "$league" --statistics "$csv" --programs "$programs" "$@" \
    >out.txt 2>err.txt || status=$?
}
# expect WHAT STATUS FILE TEXT...: the last run's status, and FILE holding each TEXT.
expect() {
  local what=$1 want=$2 file=$3 text before=$failures
  shift 3
  [ "$status" = "$want" ] || fail "$what: status $status, want $want"
  for text in "$@"; do
    grep -qF -- "$text" "$file" || fail "$what: $file lacks \"$text\""
  done
  [ "$failures" = "$before" ] || { echo "--- out ---"; cat out.txt; echo "--- err ---"; cat err.txt; } >&2
}
# The league's week, as its config.dta stores it (a float at byte 20).
league_week() { od -An -tf4 -j20 -N4 "$1/config.dta" | tr -d ' '; }
# The lines tabulon left about what it applied and corrected, in order.
tabulon_lines() { grep -o 'tabulon: week [0-9]* [a-z]*' err.txt | tr '\n' ';'; }

# A season's first three weeks, from a league that has taken none: one after the other, each
# captured as the week after the league's, then the capture has no rows for week 4. Week 1 has a
# starter known by a nickname: status 1, the report printed for cron to mail, and applied.
"$write_league" season short-season
run season "$data/short_season_2026.csv"
expect "weeks 1 to 3" 0 out.txt "weekly: week 1: the capture's report has something to look at" \
  '--confirm "BROWN,HOLLYWOOD=T-03"' "has no rows for week 4 of season 2026"
[ "$(tabulon_lines)" = "tabulon: week 1 applied;tabulon: week 2 applied;tabulon: week 3 applied;" ] ||
  fail "weeks 1 to 3 applied as: $(tabulon_lines)"
[ "$(league_week season)" = 3 ] || fail "after weeks 1 to 3 the league is at week $(league_week season)"
for week in 1 2 3; do
  for kept in "WEEK$week.CAP" "capture-WEEK$week.txt"; do
    [ -f "season/$kept" ] || fail "week $week: $kept is not kept"
  done
done

# Week 4 with one team's game played: not over, so nothing is applied, and the run ends well.
{
  cat "$data/short_season_2026.csv"
  awk -F, '$6 == 4 && $8 == "ATL"' "$data/short_season_2026_week4.csv"
} >partial.csv
run season partial.csv
expect "week 4 not over" 0 out.txt "weekly: week 4 is not over yet" "may not all have been played"
[ -z "$(tabulon_lines)" ] || fail "week 4 not over, yet: $(tabulon_lines)"
[ "$(league_week season)" = 3 ] || fail "week 4 not over, the league is at $(league_week season)"

# Week 4 as published corrects weeks 2 and 3: their correction files are applied first, oldest
# first, then week 4.
run season "$data/short_season_2026_week4.csv"
expect "week 4 with corrections" 0 out.txt "has no rows for week 5 of season 2026"
[ -f season/WEEK2-CORRECTION.CAP ] || fail "no WEEK2-CORRECTION.CAP: $(ls season)"
want="tabulon: week 2 corrected;tabulon: week 3 corrected;tabulon: week 4 applied;"
[ "$(tabulon_lines)" = "$want" ] || fail "week 4 with corrections: $(tabulon_lines)"
[ "$(league_week season)" = 4 ] || fail "after week 4 the league is at $(league_week season)"

# Another Tabulon holds the league (flock(1) holds its lock as Tabulon does): the capture refuses
# with status 2 and writes nothing, and the script stops there.
find season | sort >before.txt
echo 4242 >season/.tabulon/lock
flock -x season/.tabulon/lock "$weekly" --league season --statistics \
  "$data/short_season_2026_week4.csv" --programs "$programs" >out.txt 2>err.txt || status=$?
expect "the league held" 2 out.txt \
  "tabulon-capture: the league is being updated: Tabulon (process 4242) holds it"
find season | sort | diff before.txt - >/dev/null || fail "the league held, files changed"

# A statistics file that is not there: status 2, the capture's message.
run season missing.csv
expect "no statistics file" 2 out.txt "cannot open $scratch/missing.csv"

# The sample league, four weeks into its season, with the statistics file that comes with it.
cp -r "$sample" sample
run sample sample/stats_player_week_2026.csv
expect "the sample league" 0 out.txt "Week 5 of season 2026: 82 of 84 starters found." \
  "has no rows for week 6 of season 2026"
[ "$(tabulon_lines)" = "tabulon: week 5 applied;" ] || fail "the sample league: $(tabulon_lines)"
[ "$(league_week sample)" = 5 ] || fail "the sample league is at week $(league_week sample)"

[ "$failures" = 0 ] || exit 1
echo "PASS"
