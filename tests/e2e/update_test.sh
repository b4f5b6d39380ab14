#!/usr/bin/env bash
# The real tabulon in tmux updating a fresh copy of the sample league with its week-5 capture,
# from the title to the game offer: update_test.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
sample=$2
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$sample"/* "$league/"

e2e_start "$league" "$tabulon"

# The title picture with its name box.
e2e_screen_is update/title
e2e_keys x

e2e_screen_is update/file-prompt
e2e_type "WEEK5.CAP"
e2e_keys Enter

# The stored week is 4, so week 5 is offered.
e2e_screen_is update/week-prompt
e2e_keys Enter
e2e_screen_is update/week-question
e2e_keys Enter

e2e_screen_is update/pause-menu 10 "$E2E_NO_MARKER"
e2e_keys Enter
e2e_screen_is update/pause-question 10 "$E2E_NO_MARKER"
e2e_keys Enter

# The whole capture is read without pauses; then the report's choice.
e2e_screen_is update/report-choice 20
# Nothing has been printed yet, so the print service's library has not been loaded.
pane=$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_SESSION" '#{pane_pid}')
program=$(pgrep -P "$pane" -x "$(basename "$tabulon")") || e2e_fail "tabulon is not running"
grep -q libcups "/proc/$program/maps" && e2e_fail "libcups is loaded though nothing was printed"
e2e_keys Down Enter
e2e_screen_is update/saving-message
e2e_keys x

e2e_screen_is update/game-offer
e2e_keys Right Enter
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"
# Once the terminal is given back, one line says what the update did.
[ "$(e2e_screen | sed '/^ *$/d')" = \
  "tabulon: week 5 applied; 4 starters not updated, listed in problem.prn" ] ||
  e2e_fail "the screen after the end is not the update's line alone"

# The report lists the four starters the sample league leaves for it, in columns under the week
# and the day, with CR LF line ends.
expected=$(printf '%s\r\n' \
  "                               PROBLEM PLAYERS                                " \
  " " \
  "             The following starter's stat files were not updated              " \
  "           This may be due to spelling errors or the fact that they           " \
  "              did not have any stats listed in the download file              " \
  "   " \
  "Week 5 update, $(date +%F): 4 starters not updated" \
  "" \
  "PLAYER               SLOT             TEAM" \
  "JR.,LONNIE           RUNNING BACK     Green Machine" \
  "III,ZEKE             DEFENSIVE LINE   Bay City 49 ers" \
  "MCFARQUHAR,DELBERT   DEFENSIVE BACK   Hog Heaven" \
  "GREYTHORN,NOLAN      DEFENSIVE BACK   Blitz Brothers" | od -An -tx1)
actual=$(od -An -tx1 < "$league/problem.prn")
[ "$actual" = "$expected" ] || { cat -A "$league/problem.prn" >&2; e2e_fail "problem.prn differs"; }

# Week 5 stored in config.dta (a single at offset 20), the rest of the record as it was.
week=$(od -An -tx1 -j20 -N4 "$league/config.dta" | tr -d ' ')
[ "$week" = "0000a040" ] || e2e_fail "config.dta holds week bytes $week, expected 0000a040"
cmp -s <(head -c 20 "$league/config.dta") <(head -c 20 "$sample/config.dta") ||
  e2e_fail "config.dta changed before the week"

# Every team file was rewritten in place, at its size.
for file in GREENMAC.DTA BAYCITY4.DTA HOGHEAVE.DTA BLITZBRO.DTA SUNDAYGR.DTA FOURTHDO.DTA; do
  cmp -s "$league/$file" "$sample/$file" && e2e_fail "$file was not updated"
  [ "$(stat -c %s "$league/$file")" = 2840 ] || e2e_fail "$file changed size"
done
echo "PASS"
