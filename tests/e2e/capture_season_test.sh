#!/usr/bin/env bash
# A short season through the real binaries, as a commissioner runs it: tabulon-capture, then
# tabulon in tmux, week after week; a player known by a nickname confirmed once, a player traded
# in week 3, a stat correction of week 3 applied as what it changes, a correction of week 2
# published with week 4's file, a trade onto the team of a namesake the league holds too, and a
# week captured again and opened with `tabulon FILE`. After every update each rostered player's
# season and weekly figures must be the sums of his own rows of the statistics file as then
# published, computed here with awk:
# capture_season_test.sh TABULON TABULON_CAPTURE WRITE_TEST_LEAGUE LEAGUE_FIGURES DATA_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
capture=$2
write_league=$3
figures=$4
data=$5
league="$E2E_SCRATCH/league"
stats="$data/short_season_2026.csv"
corrected="$data/short_season_2026_corrected.csv"
week4="$data/short_season_2026_week4.csv"
"$write_league" "$league" short-season

# Who each rostered player is in the file: what the figures are checked against. The other
# Michael Carter is a namesake of the same NFL team nobody else may take figures from; the two
# Kyle Browns play for two NFL teams until week 4, when the one of Dallas joins Arizona.
players="T-01=Corwin Ashdown;T-02=Dorian Quarrelby Jr.;T-03=Hollywood Brown;T-04=Rex Tollemache"
players+=";T-05=Ezra Nettleship;T-06=Michael Carter;T-07=Silas Brandywine"
players+=";T-08=Wilbur Q Fenstanton;T-09=Kyle Brown;T-10=Tobias Wrenfield"
players+=";T-11=Michael Carter II;T-12=Jose Ibanez;A-01=Kyle Brown"
bench="Silas Brandywine"  # a bench player's weekly figures are stored as 0

# expected WEEK CSV [FROZEN_WEEK IDS]: each player's season sums through WEEK and his figures of
# WEEK, in the order league_figures prints them; the players IDS (blank-separated) hold those of
# FROZEN_WEEK instead, having had no line since.
expected() {
  awk -F, -v last="$1" -v players="$players" -v bench="$bench" -v frozen_week="${3:-0}" \
      -v frozen="${4:-}" '
    BEGIN {
      n = split("attempts completions passing_yards passing_tds passing_interceptions carries " \
                "rushing_yards rushing_tds receptions receiving_yards receiving_tds " \
                "def_interceptions def_tds def_sacks", stat, " ")
      split(frozen, ids, " ")
      for (i in ids) held_at[ids[i]] = 1
    }
    NR == 1 { for (i = 1; i <= NF; i++) col[$i] = i; next }
    {
      week = ($1 in held_at) ? frozen_week : last
      if ($col["week"] > week) next
      for (k = 1; k <= n; k++) {
        season[$1, k] += $col[stat[k]]
        if ($col["week"] == week) weekly[$1, k] += $col[stat[k]]
      }
    }
    END {
      m = split(players, pairs, ";")
      for (p = 1; p <= m; p++) {
        split(pairs[p], pair, "=")
        s = ""; w = ""
        for (k = 1; k <= n; k++) {
          s = s (k > 1 ? " " : "") sprintf("%g", season[pair[1], k] + 0)
          w = w (k > 1 ? " " : "") sprintf("%g", pair[2] == bench ? 0 : weekly[pair[1], k] + 0)
        }
        print pair[2] "|" s "|" w
      }
    }' "$2" | sort
}

# check_figures WEEK CSV [FROZEN_WEEK IDS PROBLEMS]: the league's figures are expected's; Tabulon's
# problem players report lists PROBLEMS starters (0 unless given) after its nine lines of heading.
check_figures() {
  local week=$1 csv=$2 problems=${5:-0}
  diff <(expected "$week" "$csv" "${3:-}" "${4:-}") <("$figures" "$league" | sort) \
    >"$E2E_SCRATCH/figures.diff" ||
    e2e_fail "after week $week the league holds other figures (expected | held):
$(cat "$E2E_SCRATCH/figures.diff")"
  [ "$(tail -n +10 "$league/problem.prn" | tr -d '\r' | grep -c .)" = "$problems" ] ||
    e2e_fail "week $week left other problem players: $(tail -n +10 "$league/problem.prn")"
}

# capture STATUS WEEK CSV [OPTION...]: runs tabulon-capture in the league's directory.
capture() {
  local want=$1 week=$2 csv=$3 status=0
  shift 3
  (cd "$league" && "$capture" --week "$week" "$csv" -o "WEEK$week.CAP" "$@") \
    2>"$E2E_SCRATCH/report" || status=$?
  [ "$status" = "$want" ] ||
    { cat "$E2E_SCRATCH/report" >&2; e2e_fail "capture of week $week: status $status, not $want"; }
}

report_has() {
  grep -qF -- "$1" "$E2E_SCRATCH/report" || { cat "$E2E_SCRATCH/report" >&2; e2e_fail "no '$1'"; }
}

# update FILE WEEK [correction] [opened]: Tabulon's update with FILE, as a person answers it:
# typed at the file prompt, or "opened" with `tabulon FILE`, which fills the prompt with it. The
# week prompt offers the week the file's stamp names, WEEK. A file stamped as a correction of a
# week the league has taken is applied as what it changes, with no question.
update() {
  local file=$1 week=$2 correction=${3:-} opened=${4:-}
  if [ -n "$opened" ]; then
    e2e_start "$league" "$tabulon" "$file"
  else
    e2e_start "$league" "$tabulon"
  fi
  e2e_wait_for "Press Any Key"  # the title notice: the league has no title picture
  e2e_keys x
  e2e_wait_for "USA TODAY SPORTS CENTER download file"
  [ -n "$opened" ] || e2e_type "$file"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Week $week"
  e2e_keys Enter
  if [ -n "$correction" ]; then
    # A correction has no pauses and no report: a message says what it changed.
    e2e_wait_for "Week $week corrected:"
    e2e_keys x
    e2e_wait_for "Run Benchboss?"
    e2e_keys Right Enter
  else
    e2e_finish_update
  fi
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "tabulon's update of week $week ended with status $status"
  e2e_stop
}

# Week 1: the nickname is not found; the report says how to confirm him, once.
capture 1 1 "$stats"
report_has "Week 1 of season 2026: 11 of 12 starters found."
report_has '--confirm "BROWN,HOLLYWOOD=T-03"  Marquise Brown (ARI, WR, T-03)'
capture 0 1 "$stats" --confirm "BROWN,HOLLYWOOD=T-03"
grep -qx "Hollywood Brown,PHOENIX CARDINALS,T-03,Marquise Brown,confirmed" \
  "$league/tabulon-players.csv" || e2e_fail "the register: $(cat "$league/tabulon-players.csv")"
update WEEK1.CAP 1
check_figures 1 "$stats"

# Weeks 2 and 3: the register finds him; Rex Tollemache plays for the Giants from week 3.
capture 0 2 "$stats"
update WEEK2.CAP 2
check_figures 2 "$stats"
capture 0 3 "$stats"
update WEEK3.CAP 3
check_figures 3 "$stats"

# A correction of week 3: stamped and told as such, with what it corrects, and applied as what
# it changes.
capture 1 3 "$corrected"
report_has "Warning: week 3 is a week the league has taken (it holds week 3): the file is stamped as a correction of week 3"
report_has "What the correction of week 3 changes in its rows:"
report_has "      passing yards 301 to 296"
report_has "      sacks 1.5 to 1"
head -n 1 "$league/WEEK3.CAP" | grep -qx $'TABULON-CAPTURE SEASON 2026 WEEK 3 REG CORRECTION\r' ||
  e2e_fail "WEEK3.CAP's stamp: $(head -n 1 "$league/WEEK3.CAP")"
update WEEK3.CAP 3 correction
check_figures 3 "$corrected"

# Week 4 as published takes a carry and three yards back from Quarrelby's week 2. Kyle Brown of
# Dallas is traded to Arizona, and the commissioner moves his record to the Cardinals, where the
# league's other Kyle Brown plays: Tabulon cannot tell the two apart, so neither gets a line.
python3 - "$league/BAYCITY4.DTA" <<'MOVE'
import sys
path = sys.argv[1]
roster = bytearray(open(path, "rb").read())
for start in range(0, len(roster), 142):
    if roster[start:start + 20].rstrip(b" ") == b"Kyle Brown":
        roster[start + 90:start + 92] = (25).to_bytes(2, "little")  # Phoenix Cardinals
open(path, "wb").write(bytes(roster))
MOVE
capture 4 4 "$week4"
report_has "WEEK2-CORRECTION.CAP"
report_has "Tabulon cannot tell him and BROWN,KYLE (LINEBACKER, Bay City 49 ers) of his NFL team apart"
report_has "tabulon --apply WEEK2-CORRECTION.CAP"
head -n 1 "$league/WEEK4.CAP" | grep -qx $'TABULON-CAPTURE SEASON 2026 WEEK 4 REG AFTER 2:[0-9a-f]\{8\}\r' ||
  e2e_fail "WEEK4.CAP's stamp: $(head -n 1 "$league/WEEK4.CAP")"
# The correction first, opened as a person would: week 2's season totals as published now in
# every week since, week 3's own figures untouched.
update WEEK2-CORRECTION.CAP 2 correction opened
check_figures 3 "$week4"
update WEEK4.CAP 4
check_figures 4 "$week4" 3 "T-09 A-01" 2

# Week 4 captured again from the same file: stamped as a correction of week 4, and opened, the
# screens offer week 4, never week 5; nothing changes.
capture 1 4 "$week4"
head -n 1 "$league/WEEK4.CAP" | grep -qx $'TABULON-CAPTURE SEASON 2026 WEEK 4 REG CORRECTION\r' ||
  e2e_fail "WEEK4.CAP's stamp, captured again: $(head -n 1 "$league/WEEK4.CAP")"
update WEEK4.CAP 4 correction opened
check_figures 4 "$week4" 3 "T-09 A-01" 2
echo "PASS"
