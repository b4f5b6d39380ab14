#!/usr/bin/env bash
# Figure: CPU time a program uses while it sits at a key wait. Starts keyecho in tmux at 80x25,
# leaves it waiting for SECONDS (default 5), and prints the user and system CPU time it used in
# that span, read from /proc/<pid>/stat. The goal is 0.00 s: the wait sleeps in the kernel.
#
# Usage: platform_idle_cpu.sh KEYECHO_BINARY [SECONDS]
source "$(dirname "$0")/../tests/e2e/lib.sh"

KEYECHO=$(realpath "$1")
SECONDS_IDLE=${2:-5}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

e2e_start "$E2E_SCRATCH" "$KEYECHO"
e2e_wait_for "PID "
pid=$(e2e_screen | sed -n 's/^PID \([0-9]*\).*/\1/p')
before=$(cpu_ticks "$pid")
sleep "$SECONDS_IDLE"
after=$(cpu_ticks "$pid")
ticks_per_second=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$SECONDS_IDLE" \
  'BEGIN { printf "CPU time at a key wait for %d s: %.2f s (%d ticks)\n", s, t / hz, t }'
e2e_keys F10
e2e_wait_exit 10 >/dev/null
