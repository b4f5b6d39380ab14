#!/usr/bin/env bash
# The real tabulon in tmux, from the title to its end:
# program_test.sh TABULON WRITE_TEST_LEAGUE SCENARIO
source "$(dirname "$0")/lib.sh"

tabulon=$1
write_test_league=$2
scenario=$3
league="$E2E_SCRATCH/league"
mkdir -p "$league"

# A league of one team, with the week's download file holding only the Atlanta Falcons line.
make_league() {
  "$write_test_league" "$league" one-empty-team || e2e_fail "no fixture league"
}

# From the title through the update (no report) to the "Run Benchboss?" question.
run_to_game_offer() {
  e2e_screen_is program/notice-title
  e2e_keys x
  e2e_wait_for "download file"
  e2e_type "week.cap"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Correct?"
  e2e_keys Enter
  e2e_wait_for "NO PAUSES"
  e2e_keys Enter
  e2e_wait_for "NO PAUSES?"
  e2e_keys Enter
  e2e_wait_for "PRINT TO DISK"
  e2e_keys Escape
  e2e_screen_is program/game-offer
}

case $scenario in
  no-team-files)
    e2e_start "$league" "$tabulon"
    e2e_screen_is program/notice-title
    e2e_keys x
    e2e_screen_is program/no-team-files
    e2e_keys x
    status=$(e2e_wait_exit)
    [ "$status" = 1 ] || e2e_fail "exit status $status, expected 1"
    # Once the terminal is given back, one plain line says where Tabulon looked.
    note="tabulon: can't find the team data files: looked for owners.dta in $(cd "$league" && pwd -P)"
    tmux -L "$E2E_SOCKET" capture-pane -p -J -t "$E2E_SESSION" | grep -qxF -- "$note" ||
      e2e_fail "no line '$note' on the screen after the end"
    ;;
  no-to-game)
    make_league
    e2e_start "$league" "$tabulon"
    run_to_game_offer
    e2e_keys Right Enter
    status=$(e2e_wait_exit)
    [ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"
    # The screen is given back empty but for the one line that says what the update did.
    [ "$(e2e_screen | sed '/^ *$/d')" = "tabulon: week 1 applied; every starter updated" ] ||
      e2e_fail "the screen after the end is not the update's line alone"
    ;;
  game-missing)
    make_league
    e2e_start "$league" "$tabulon"
    run_to_game_offer
    e2e_keys Enter
    e2e_screen_is program/error-53
    e2e_keys x
    status=$(e2e_wait_exit)
    [ "$status" = 1 ] || e2e_fail "exit status $status, expected 1"
    ;;
  game-replaces)
    make_league
    printf '#!/bin/sh\necho "BENCHBOSS $$"\n' > "$league/bnb"
    chmod 755 "$league/bnb"
    # The shell's PID becomes Tabulon's, which must become the game's.
    e2e_start "$league" sh -c 'echo "TABULON $$"; sleep 0.3; exec "$0"' "$tabulon"
    run_to_game_offer
    e2e_keys Enter
    status=$(e2e_wait_exit)
    [ "$status" = 0 ] || e2e_fail "exit status $status, expected 0"
    tabulon_pid=$(tmux -L "$E2E_SOCKET" capture-pane -p -S -100 -t "$E2E_SESSION" | sed -n 's/^TABULON //p')
    game_pid=$(e2e_screen | sed -n 's/^BENCHBOSS //p')
    [ -n "$game_pid" ] || e2e_fail "the game did not start"
    [ "$tabulon_pid" = "$game_pid" ] || e2e_fail "the game ran as $game_pid, not in Tabulon's place ($tabulon_pid)"
    ;;
  escape-in-team-name)
    # The second team's file name cannot be opened: error 64 while the players are indexed. The
    # line left on standard error names it, with its escape, bell and carriage return shown as
    # text, never sent to the terminal.
    "$write_test_league" "$league" escape-in-team-name || e2e_fail "no fixture league"
    errors="$E2E_SCRATCH/stderr"
    e2e_start "$league" sh -c 'exec "$0" 2>"$1"' "$tabulon" "$errors"
    e2e_wait_for "Press Any Key"
    e2e_keys x
    e2e_wait_for "download file"
    e2e_type "week.cap"
    e2e_keys Enter Enter
    e2e_wait_for "Correct?"
    e2e_keys Enter
    e2e_wait_for "ERROR 64"
    e2e_keys x
    status=$(e2e_wait_exit)
    [ "$status" = 1 ] || e2e_fail "exit status $status, expected 1"
    expected="tabulon: error 64: $(cd "$league" && pwd -P)/X\x1b[2J\x07\x0d.DTA"
    [ "$(cat "$errors")" = "$expected" ] ||
      e2e_fail "standard error holds '$(od -c "$errors")', expected '$expected'"
    ;;
  picture-without-unicode)
    # Under LANG=C the picture's half blocks would be '#' blocks: the title notice stands in.
    make_league
    cp "$(dirname "$0")/../../data/sample/title.scn" "$league/"
    E2E_LANG=C
    e2e_start "$league" "$tabulon"
    e2e_screen_is program/notice-title-without-unicode
    e2e_keys x
    e2e_wait_for "download file"
    e2e_keys C-c
    status=$(e2e_wait_exit)
    [ "$status" = 130 ] || e2e_fail "exit status $status, expected 130"
    ;;
  *)
    echo "unknown scenario $scenario" >&2
    exit 2
    ;;
esac
echo "PASS: $scenario"
