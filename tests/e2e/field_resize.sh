#!/usr/bin/env bash
# A window made smaller than 80x25 in the middle of a run and then large again, as a person
# would: the whole request to enlarge it shows even in a narrow window, keys typed meanwhile
# wait, and the screen comes back as it was with those keys applied.
#
# Usage: field_resize.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$2"/* "$league/"

e2e_start "$league" "$tabulon"
e2e_wait_for "AUTOMATIC UPDATE"
e2e_keys x
e2e_wait_for "USA TODAY SPORTS CENTER download file"
e2e_type "WEEK"

resize() { tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }

resize 30 10
e2e_wait_for "Please enlarge this window to"
e2e_wait_for "(now 30 by 10)."
e2e_screen | grep -q "at least 80 columns by 25 rows" || e2e_fail "the size asked for is cut off"
e2e_type "5.CAP"

resize 80 25
e2e_wait_for "Input the Name and Location of this week's"
e2e_screen | grep -q "WEEK5.CAP░" || e2e_fail "keys typed while too small were lost"
e2e_screen | grep -q "Please enlarge" && e2e_fail "the request stayed on the screen"
e2e_keys Enter
e2e_wait_for "Input the week of play"
echo "PASS"
