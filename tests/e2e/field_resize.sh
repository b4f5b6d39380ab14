#!/usr/bin/env bash
# A window made smaller than 80x25 in the middle of a run and then large again, as a person
# would: the whole request to enlarge it shows even in a narrow window and says that keys are
# ignored meanwhile, keys typed then are dropped (the title is not skipped, a typed name not
# changed, a yes/no box not moved to NO, Enter not taken), the screen comes back as it was, and
# Ctrl+C still ends the run.
#
# Usage: field_resize.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$2"/* "$league/"

resize() { tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

e2e_start "$league" "$tabulon"
e2e_wait_for "AUTOMATIC UPDATE"
resize 30 10
e2e_wait_for "(now 30 by 10)."
e2e_screen_is too-small/request-30x10
e2e_keys x
resize 80 25
e2e_screen_is update/title
e2e_keys x

e2e_wait_for "USA TODAY SPORTS CENTER download file"
e2e_type "WEEK"
resize 30 10
e2e_wait_for "(now 30 by 10)."
e2e_type "5.CAP"
e2e_keys Enter
resize 80 25
e2e_screen_is too-small/name-as-it-was
e2e_type "5.CAP"
e2e_keys Enter

e2e_wait_for "Input the week of play"
e2e_keys Enter
e2e_screen_is update/week-question
resize 60 20
e2e_wait_for "(now 60 by 20)."
e2e_keys Right Enter
resize 80 25
e2e_screen_is update/week-question
e2e_keys Enter
e2e_wait_for "PAUSE AFTER EACH NFL TEAM"

resize 30 10
e2e_wait_for "(now 30 by 10)."
e2e_keys C-c
status=$(e2e_wait_exit)
[ "$status" = 130 ] || e2e_fail "exit status $status after Ctrl+C, expected 130"
# Nothing of the league was changed: the week was not yet stored when Ctrl+C came.
cmp -s "$2/config.dta" "$league/config.dta" || e2e_fail "config.dta changed"
echo "PASS"
