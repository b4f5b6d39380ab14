#!/usr/bin/env bash
# The download file's name longer than the file prompt's 50 cells, typed as a person would: the
# field scrolls sideways to keep the cursor in view, Home and End reach both ends, and the file
# is found. And the name given on the command line, as a shell's completion typed it, fills the
# prompt. file_field_test.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$2"/* "$league/"
rm "$league/title.scn"  # the title notice is enough here
long="captures/season-2026/national-football-league/regular-season/week5.cap"
mkdir -p "$league/$(dirname "$long")"
cp "$league/WEEK5.CAP" "$league/$long"

e2e_start "$league" "$tabulon"
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "USA TODAY SPORTS CENTER download file"
e2e_type "$long"
# The last 49 characters, and the cursor on the cell after them.
e2e_screen_is file-field/typed-long
e2e_keys Home
e2e_screen_is file-field/home
e2e_keys End
e2e_screen_is file-field/typed-long
e2e_keys Enter
e2e_wait_for "Input the week of play"
e2e_stop

e2e_start "$league" "$tabulon" WEEK5.CAP
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_screen_is file-field/from-command-line
e2e_keys Enter
e2e_wait_for "Input the week of play"
echo "PASS"
