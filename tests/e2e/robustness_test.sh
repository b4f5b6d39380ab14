#!/usr/bin/env bash
# The real tabulon in tmux on copies of the sample league made wrong in ways a league can be:
# robustness_test.sh TABULON SAMPLE_DIR
#  - a file size limit (ulimit -f) that no team file fits: ERROR 61 instead of a death in the
#    middle of a write, the league as it was, the terminal given back;
#  - owners.dta a FIFO: ERROR 75 at once instead of a hang;
#  - a team file that is a link to a file elsewhere: ERROR 70, nothing written anywhere.
source "$(dirname "$0")/lib.sh"

tabulon=$1
sample=$2

new_league() {
  mkdir -p "$1"
  cp "$sample"/* "$1/"
}

same_as_sample() {
  local file
  for file in config.dta GREENMAC.DTA BAYCITY4.DTA HOGHEAVE.DTA BLITZBRO.DTA SUNDAYGR.DTA \
              FOURTHDO.DTA owners.dta; do
    cmp -s "$1/$file" "$sample/$file" || { echo "$file differs" >&2; return 1; }
  done
}

# Runs tabulon in $1 under bash with the commands $2 first; the terminal's modes are saved
# before and after, as the user's shell would find them.
start_in() {
  local league=$1 setup=$2
  e2e_start "$league" bash -c \
    "stty -g > ../modes-before; $setup; $(printf %q "$tabulon"); s=\$?; stty -g > ../modes-after; exit \$s"
}

to_the_week_question() {
  e2e_wait_for "AUTOMATIC UPDATE"
  e2e_keys x
  e2e_wait_for "USA TODAY SPORTS CENTER download file"
  e2e_type "WEEK5.CAP"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Correct?"
}

expect_error_window() {
  local number=$1 text=$2 status
  e2e_wait_for "ERROR $number"
  e2e_screen | grep -qF "$text" || e2e_fail "ERROR $number without '$text'"
  e2e_keys x
  status=$(e2e_wait_exit)
  [ "$status" = 1 ] || e2e_fail "ERROR $number: exit status $status, expected 1"
  cmp -s "$E2E_SCRATCH/modes-before" "$E2E_SCRATCH/modes-after" ||
    e2e_fail "ERROR $number: the terminal's modes were not given back"
  e2e_stop
}

# --- a file size limit ---
league="$E2E_SCRATCH/limited"
new_league "$league"
start_in "$league" "ulimit -f 1"
to_the_week_question
e2e_keys Enter
expect_error_window 61 "DISK FULL"
same_as_sample "$league" || e2e_fail "the league changed under the file size limit"
[ -z "$(find "$league/.tabulon" -mindepth 1 -maxdepth 1 -type d)" ] ||
  e2e_fail "a backup was left behind: $(ls -a "$league/.tabulon")"

# --- owners.dta a FIFO ---
league="$E2E_SCRATCH/fifo"
new_league "$league"
rm "$league/owners.dta"
mkfifo "$league/owners.dta"
start_in "$league" "true"
e2e_wait_for "AUTOMATIC UPDATE"
e2e_keys x
expect_error_window 75 "PATH/FILE ACCESS ERROR"

# --- a team file that leads out of the league ---
league="$E2E_SCRATCH/linked"
new_league "$league"
outside="$E2E_SCRATCH/outside.DTA"
mv "$league/HOGHEAVE.DTA" "$outside"
ln -s "$outside" "$league/HOGHEAVE.DTA"
start_in "$league" "true"
to_the_week_question
e2e_keys Enter
expect_error_window 70 "DISK WRITE PROTECTED"
cmp -s "$outside" "$sample/HOGHEAVE.DTA" || e2e_fail "the file outside the league was written"
rm "$league/HOGHEAVE.DTA"
cp "$outside" "$league/HOGHEAVE.DTA"
same_as_sample "$league" || e2e_fail "the league changed"
echo "PASS"
