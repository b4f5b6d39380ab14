#!/usr/bin/env bash
# The real tabulon on terminals that cannot show its screen: terminal_test.sh TABULON
# TERM=dumb, a description without cursor addressing, ends at once with the same words and exit
# status as a missing TERM, and sends the terminal nothing but those words.
source "$(dirname "$0")/lib.sh"

tabulon=$1
advice="Start Tabulon in a terminal such as xterm, GNOME Terminal, tmux or the Linux console, with TERM naming it."

# refused HOW EXPECTED_REASON: HOW is "unset" or a TERM value.
refused() {
  local how=$1 reason=$2
  local output="$E2E_SCRATCH/output"
  : > "$output"
  if [ "$how" = unset ]; then
    e2e_start "$E2E_SCRATCH" sh -c 'sleep 0.5; exec env -u TERM "$0"' "$tabulon"
  else
    e2e_start "$E2E_SCRATCH" sh -c 'sleep 0.5; TERM=$1 exec "$0"' "$tabulon" "$how"
  fi
  e2e_record "$output"
  local status
  status=$(e2e_wait_exit)
  [ "$status" = 1 ] || e2e_fail "TERM $how: exit status $status, expected 1"
  sleep 0.2
  local expected="tabulon: cannot show the 80x25 screen: $reason. $advice"
  local shown
  shown=$(tmux -L "$E2E_SOCKET" capture-pane -p -J -t "$E2E_SESSION" | sed '/^$/d')
  [ "$shown" = "$expected" ] || e2e_fail "TERM $how: the screen shows '$shown', expected '$expected'"
  if grep -q $'\e' "$output"; then
    e2e_fail "TERM $how: controls were sent: $(cat -v "$output")"
  fi
  e2e_stop
}

refused unset "TERM is not set"
refused dumb "TERM=dumb cannot place the cursor"
refused nosuch-terminal "TERM=nosuch-terminal names no terminal description known here"
echo "PASS"
