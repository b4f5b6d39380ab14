#!/usr/bin/env bash
# The real tabulon on xterm-256color, a terminal whose palette a program could redefine: a whole
# update of the sample league never sets a palette entry (OSC 4) nor resets the palette (OSC 104,
# which would wipe the user's colour theme), and draws in the 256-colour cube's entries.
# palette_test.sh TABULON SAMPLE_DIR
E2E_TERM=xterm-256color
source "$(dirname "$0")/lib.sh"

tabulon=$1
sample=$2
league="$E2E_SCRATCH/league"
output="$E2E_SCRATCH/output"
mkdir -p "$league"
cp "$sample"/* "$league/"
: > "$output"

# The program starts after the recording does, so its first bytes are in it.
e2e_start "$league" sh -c 'sleep 0.5; exec "$0"' "$tabulon"
e2e_record "$output"
e2e_update_week5
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"
sleep 0.2

grep -q $'\e\\[48;5;19m' "$output" || e2e_fail "the blue backdrop is not the cube's entry 19"
if grep -q $'\e\\]4;' "$output"; then e2e_fail "a palette entry was set (OSC 4)"; fi
if grep -q $'\e\\]104' "$output"; then e2e_fail "the palette was reset (OSC 104)"; fi
echo "PASS"
