#!/usr/bin/env bash
# Keys and glyphs on a real terminal: keyecho in tmux at 80x25 reads the keys tmux sends as PC
# key codes and draws code page 437 glyphs where it wrote them; every way out (its own end key,
# Ctrl+C, SIGTERM, SIGHUP, a crash) gives the terminal back as it was.
#
# Usage: keys_test.sh KEYECHO_BINARY
source "$(dirname "$0")/lib.sh"

KEYECHO=$(realpath "$1")
cd "$E2E_SCRATCH"

# start_keyecho [VAR=VALUE...]: runs keyecho (with those variables) in a fresh session; the
# terminal's modes are saved before and after it, and a line is printed after it so the
# attributes it was left with can be seen.
start_keyecho() {
  tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION" 2>/dev/null || true
  rm -f "$E2E_SCRATCH/status" "$E2E_SCRATCH/modes-before" "$E2E_SCRATCH/modes-after"
  e2e_start "$E2E_SCRATCH" bash -c \
    'stty -g > modes-before; env "$@"; s=$?; stty -g > modes-after; echo "after keyecho"; exit $s' \
    keyecho "$@" "$KEYECHO"
  e2e_wait_for "PID "
}

# wait_for_line TEXT: waits until a whole screen row reads TEXT (so KEY 8 is never KEY 80).
wait_for_line() {
  local waited=0
  until e2e_screen | grep -qxF -- "$1"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge 50 ] && e2e_fail "no row reads '$1'"
  done
  return 0
}

keyecho_pid() { e2e_screen | sed -n 's/^PID \([0-9]*\).*/\1/p'; }
pane() { tmux -L "$E2E_SOCKET" display -p -t "$E2E_SESSION" "$1"; }

# expect_restored WHAT STATUS: keyecho ended with STATUS and left the terminal as it found it.
expect_restored() {
  local what=$1 expected=$2 status
  status=$(e2e_wait_exit 10)
  [ "$status" = "$expected" ] || e2e_fail "$what: exit status $status, expected $expected"
  e2e_wait_for "after keyecho"
  [ "$(pane '#{alternate_on}')" = 0 ] || e2e_fail "$what: still on the alternate screen"
  [ "$(pane '#{cursor_flag}')" = 1 ] || e2e_fail "$what: cursor left hidden"
  cmp -s modes-before modes-after || e2e_fail "$what: terminal modes not restored"
  # Written after keyecho ended: no colour or attribute may be left switched on.
  local line
  line=$(tmux -L "$E2E_SOCKET" capture-pane -e -p -t "$E2E_SESSION" | grep -F "after keyecho")
  [ "$line" = "after keyecho" ] || e2e_fail "$what: attributes left on: $(printf %q "$line")"
}

# --- keys and glyphs ---
start_keyecho
[ "$(pane '#{alternate_on}')" = 1 ] || e2e_fail "keyecho does not use the alternate screen"
glyphs=$(e2e_row 3)
[ "$glyphs" = "         ░ ╔ ═ ► ◄ ♦" ] || e2e_fail "glyphs not where written: '$glyphs'"

# tmux key name, expected PC key code (a few are typed literally: -l).
keys=(
  "C-Left 29440" "C-Right 29696" "IC 20992" "DC 21248" "Home 18176" "End 20224"
  "Escape 27" "C-q 17" "C-s 19" "C-y 25" "BSpace 8" "Enter 13" "-l:a 97" "-l:A 65" "-l:é 130"
  # The numeric keypad types as on the PC: in application mode its Enter would be Esc O M.
  "KPEnter 13" "KP5 53" "KP- 45"
)
n=0
for entry in "${keys[@]}"; do
  name=${entry% *}
  code=${entry##* }
  n=$((n + 1))
  if [[ $name == -l:* ]]; then e2e_type "${name#-l:}"; else e2e_keys "$name"; fi
  wait_for_line "$(printf '%3d KEY %d' "$n" "$code")"
done
# Nothing more than was sent.
[ "$(e2e_screen | grep -c ' KEY ')" = "$n" ] || e2e_fail "more keys read than were sent"

e2e_keys F10
expect_restored "end key" 0

# --- Ctrl+C ends in order ---
start_keyecho
e2e_keys C-c
expect_restored "Ctrl+C" 130

# --- ending signals ---
for signal in TERM HUP; do
  start_keyecho
  kill -s "$signal" "$(keyecho_pid)"
  case $signal in TERM) expected=143 ;; HUP) expected=129 ;; esac
  expect_restored "SIG$signal" "$expected"
done

# --- without a UTF-8 locale: line drawing and ASCII stand-ins, never a byte of mojibake ---
start_keyecho LC_ALL=C LANG=C
# capture-pane -e shows line-drawing cells as shift-out, letter, shift-in.
glyphs=$(tmux -L "$E2E_SOCKET" capture-pane -e -p -t "$E2E_SESSION" | sed -n 3p |
  sed 's/\x1b\[[0-9;]*m//g')
[ "$glyphs" = $'         \016a\017 \016l\017 \016q\017 > < *' ] ||
  e2e_fail "plain glyphs: $(printf %q "$glyphs")"
e2e_screen | LC_ALL=C grep -q $'[\x80-\xff]' && e2e_fail "non-ASCII bytes without UTF-8"
e2e_keys F10
expect_restored "plain locale" 0

# --- a crash still gives the terminal back ---
# The crash is handed on to the handler that was there before: the system's, which ends the
# program by the signal, or AddressSanitizer's, which reports it and aborts.
crashed=139
grep -qa __asan_init "$KEYECHO" && crashed=134
start_keyecho
kill -s SEGV "$(keyecho_pid)"
expect_restored "SIGSEGV" "$crashed"

echo "PASS"
