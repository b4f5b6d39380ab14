#!/usr/bin/env bash
# A download file whose name has letters beyond ASCII, in a UTF-8 terminal: typed at the prompt,
# each accented letter is one character of the field, a character code page 437 lacks rings the
# bell and is not typed, and the file is found; given on the command line, the prompt shows the
# name and Enter finds it. accented_name_test.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$2"/* "$league/"
rm "$league/title.scn"  # the title notice is enough here
name="Semaine 5 Été.CAP"
mv "$league/WEEK5.CAP" "$league/$name"

e2e_start "$league" "$tabulon"
e2e_record "$E2E_SCRATCH/typed.out"
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "USA TODAY SPORTS CENTER download file"
e2e_type "Semaine 5 Ét€é"
# The euro sign is refused with the bell; Backspace then takes the é, one character, away.
e2e_wait_for "Semaine 5 Été░"
e2e_keys BSpace
e2e_wait_for "Semaine 5 Ét░"
e2e_type "é.CAP"
e2e_wait_for "Semaine 5 Été.CAP░"
grep -q $'\a' "$E2E_SCRATCH/typed.out" || e2e_fail "the euro sign did not ring the bell"
e2e_keys Enter
e2e_wait_for "Input the week of play"
e2e_stop

e2e_start "$league" "$tabulon" "$name"
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "Semaine 5 Été.CAP░"
e2e_keys Enter
e2e_wait_for "Input the week of play"
echo "PASS"
