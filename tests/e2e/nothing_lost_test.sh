#!/usr/bin/env bash
# Nothing lost, with the real tabulon in tmux on copies of the sample league:
# nothing_lost_test.sh TABULON SAMPLE_DIR
#  - ended by SIGTERM, SIGHUP or SIGQUIT while it waits after a player, the league is put back
#    at once;
#  - killed with SIGKILL there, the next start says so and the league is byte for byte as
#    before; a whole run then gives the bytes of one that was never stopped;
#  - a second Tabulon on a league in use is refused and writes nothing;
#  - --undo puts the league back as it was before the update.
source "$(dirname "$0")/lib.sh"

tabulon=$1
sample=$2
# From the file prompt to the pause question's YES, with the pause mode chosen by $1 (Down
# presses).
start_update() {
  local downs=$1
  e2e_wait_for "USA TODAY SPORTS CENTER download file"
  e2e_type "WEEK5.CAP"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Correct?"
  e2e_keys Enter
  e2e_wait_for "PAUSE AFTER EACH NFL TEAM"
  for ((i = 0; i < downs; i++)); do e2e_keys Down; done
  e2e_keys Enter
  e2e_wait_for "?"
  e2e_keys Enter
}

# The rest of a run without pauses: Esc at the report, NO to the game.
finish_update() {
  e2e_wait_for "PRINT TO DISK" 20
  e2e_keys Escape
  e2e_wait_for "Run Benchboss?"
  e2e_keys Right Enter
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"
}

# The league as one uninterrupted update leaves it.
reference="$E2E_SCRATCH/reference"
e2e_copy_league "$sample" "$reference"
e2e_start "$reference" "$tabulon"
e2e_pass_title
start_update 0
finish_update
e2e_stop

# Ended by a signal while it waits after a player: put back at once, with the signal's status.
for signal in TERM HUP QUIT; do
  league="$E2E_SCRATCH/league-$signal"
  e2e_copy_league "$sample" "$league"
  e2e_start "$league" "$tabulon"
  e2e_pass_title
  start_update 1
  e2e_wait_for "PASSING: ATT:"
  pid=$(e2e_program_pid tabulon) || e2e_fail "tabulon is not running"
  kill -"$signal" "$pid"
  status=$(e2e_wait_exit)
  [ "$status" = $((128 + $(kill -l "$signal"))) ] || e2e_fail "SIG$signal: exit status $status"
  e2e_stop
  e2e_same_league "$league" "$sample" || e2e_fail "SIG$signal left the league changed"
done

# Killed while it waits after the second player shown.
league="$E2E_SCRATCH/league"
e2e_copy_league "$sample" "$league"
e2e_start "$league" "$tabulon"
e2e_pass_title
start_update 1
e2e_wait_for "PASSING: ATT:"
e2e_keys x
sleep 0.3
pid=$(e2e_program_pid tabulon) || e2e_fail "tabulon is not running"
kill -KILL "$pid"
e2e_wait_exit >/dev/null
e2e_stop
week=$(od -An -tx1 -j20 -N4 "$league/config.dta" | tr -d ' ')
[ "$week" = "0000a040" ] || e2e_fail "the killed run had not stored week 5 ($week)"
e2e_same_league "$league" "$sample" 2>/dev/null && e2e_fail "the killed run had written no player"

e2e_start "$league" "$tabulon"
e2e_pass_title
e2e_screen_is nothing-lost/put-back-at-start
e2e_same_league "$league" "$sample" || e2e_fail "the league is not as it was before the killed run"
e2e_keys x
start_update 0
finish_update
e2e_stop
e2e_same_league "$league" "$reference" || e2e_fail "the completed run differs from an uninterrupted one"

# A second Tabulon while the first, an undo, waits at its question.
e2e_start "$league" "$tabulon" --undo
e2e_screen_is nothing-lost/undo-question 10 's/applied [0-9-]* [0-9:]*/applied YYYY-MM-DD HH:MM/'
second_status="$E2E_SCRATCH/second-status"
tmux -L "$E2E_SOCKET" new-session -d -s second -x 80 -y 25 \
  -e TERM=tmux-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 -e HOME="$HOME" -c "$league" \
  "$(printf %q "$tabulon"); echo \$? > $(printf %q "$second_status"); sleep 600"
second_waits_for() {
  for ((i = 0; i < 100; i++)); do
    tmux -L "$E2E_SOCKET" capture-pane -p -t second | grep -qF "$1" && return 0
    sleep 0.1
  done
  e2e_fail "'$1' did not appear for the second Tabulon"
}
# Refused at once, before the title.
second_waits_for "This league is being updated by"
tmux -L "$E2E_SOCKET" capture-pane -p -t second | grep -q "another Tabulon (process " ||
  e2e_fail "the second Tabulon was not told the league is in use"
tmux -L "$E2E_SOCKET" send-keys -t second x
for ((i = 0; i < 100; i++)); do
  [ -s "$second_status" ] && break
  sleep 0.1
done
[ "$(cat "$second_status")" = 1 ] || e2e_fail "the second Tabulon ended with $(cat "$second_status")"
e2e_same_league "$league" "$reference" || e2e_fail "the second Tabulon wrote to the league"

# The first one, an undo, goes on: YES puts the league back as it was before week 5.
e2e_keys Left Enter
e2e_screen_is nothing-lost/undone
e2e_keys x
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the undo ended with $status"
e2e_same_league "$league" "$sample" || e2e_fail "the undo did not give back the league before week 5"
echo "PASS"
