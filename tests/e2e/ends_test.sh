#!/usr/bin/env bash
# Every end with a status other than 0 leaves one line on standard error saying why, once the
# terminal is given back; a second Tabulon on a league in use is refused at once, before its
# title. ends_test.sh TABULON SAMPLE_DIR
source "$(dirname "$0")/lib.sh"

tabulon=$1
league="$E2E_SCRATCH/league"
mkdir -p "$league"
cp "$2"/* "$league/"
errors="$E2E_SCRATCH/stderr"

# Ctrl+C at the title.
e2e_start "$league" sh -c 'exec "$0" 2>"$1"' "$tabulon" "$errors"
e2e_wait_for "AUTOMATIC UPDATE"
e2e_keys C-c
status=$(e2e_wait_exit)
[ "$status" = 130 ] || e2e_fail "Ctrl+C: exit status $status, expected 130"
[ "$(cat "$errors")" = "tabulon: ended by Ctrl+C" ] || e2e_fail "Ctrl+C: stderr '$(cat "$errors")'"
e2e_stop

# The first Tabulon takes the league once past the title; the second is refused at once.
e2e_start "$league" "$tabulon"
e2e_wait_for "AUTOMATIC UPDATE"
e2e_keys x
e2e_wait_for "USA TODAY SPORTS CENTER download file"
first=$(e2e_program_pid "$(basename "$tabulon")") || e2e_fail "the first Tabulon is not running"
second_status="$E2E_SCRATCH/second-status"
tmux -L "$E2E_SOCKET" new-session -d -s second -x 80 -y 25 \
  -e TERM=tmux-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e HOME="$HOME" -c "$league" \
  "$(printf %q "$tabulon") 2>$(printf %q "$errors"); echo \$? > $(printf %q "$second_status"); sleep 600"
for ((i = 0; i < 100; i++)); do
  tmux -L "$E2E_SOCKET" capture-pane -p -t second | grep -qF "This league is being updated by" &&
    break
  sleep 0.1
done
# The window is as wide as its process number is long: compared with the number, the edges'
# runs and the blanks before the right edge each written once.
E2E_SESSION=second e2e_screen_is ends/league-in-use 10 \
  's/(process [0-9]*)/(process PID)/; s/═\+/═/g; s/ \+║$/ ║/'
tmux -L "$E2E_SOCKET" send-keys -t second x
for ((i = 0; i < 100; i++)); do
  [ -s "$second_status" ] && break
  sleep 0.1
done
[ "$(cat "$second_status")" = 1 ] || e2e_fail "the second Tabulon ended with $(cat "$second_status")"
expected="tabulon: this league is being updated by another Tabulon (process $first); nothing was changed"
[ "$(cat "$errors")" = "$expected" ] || e2e_fail "second Tabulon: stderr '$(cat "$errors")'"
echo "PASS"
