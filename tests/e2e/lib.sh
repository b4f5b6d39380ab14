# Helpers for end-to-end tests that drive a real program in tmux at 80x25, as a person would.
# Source this file; every test gets its own tmux server, scratch HOME and working directory.
set -euo pipefail

E2E_SOCKET="tabulon-e2e-$$"
E2E_SCRATCH=$(mktemp -d "${TMPDIR:-/tmp}/tabulon-e2e.XXXXXX")
E2E_SESSION="e2e"
# The terminal description the program is given; a test may choose another before e2e_start.
# It is exported inside the session: tmux sets TERM to its own default-terminal over -e TERM.
E2E_TERM=${E2E_TERM:-tmux-256color}
# The character set the program is given; a test may choose another (C) before e2e_start.
E2E_LANG=${E2E_LANG:-C.UTF-8}
export HOME="$E2E_SCRATCH/home"
mkdir -p "$HOME"

e2e_cleanup() {
  tmux -L "$E2E_SOCKET" kill-server 2>/dev/null || true
  rm -rf "$E2E_SCRATCH"
}
trap e2e_cleanup EXIT

e2e_fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  e2e_screen >&2 || true
  exit 1
}

# e2e_start DIR COMMAND...: runs COMMAND in DIR inside a detached 80x25 tmux session. The exit
# status of the command is written to $E2E_SCRATCH/status when it ends.
e2e_start() {
  local dir=$1; shift
  local cmd
  printf -v cmd '%q ' "$@"
  tmux -L "$E2E_SOCKET" -f /dev/null new-session -d -s "$E2E_SESSION" -x 80 -y 25 \
    -e TERM="$E2E_TERM" -e LANG="$E2E_LANG" -e LC_ALL="$E2E_LANG" -e HOME="$HOME" -c "$dir" \
    "export TERM=$(printf %q "$E2E_TERM"); cd $(printf %q "$dir") && $cmd; echo \$? > $(printf %q "$E2E_SCRATCH/status"); sleep 600"
  tmux -L "$E2E_SOCKET" set-option -t "$E2E_SESSION" -g status off >/dev/null
  tmux -L "$E2E_SOCKET" resize-window -t "$E2E_SESSION" -x 80 -y 25 2>/dev/null || true
}

# e2e_record FILE: from now on every byte the program writes to its terminal is appended to FILE.
e2e_record() {
  tmux -L "$E2E_SOCKET" pipe-pane -o -t "$E2E_SESSION" "cat >> $(printf %q "$1")"
}

# The visible screen as text.
e2e_screen() { tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_SESSION"; }

# e2e_keys KEY...: tmux send-keys names (C-q, Enter, Down, ...) or literal text.
e2e_keys() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" "$@"; }
# e2e_type TEXT: types TEXT literally.
e2e_type() { tmux -L "$E2E_SOCKET" send-keys -t "$E2E_SESSION" -l "$1"; }

# e2e_wait_for TEXT [SECONDS]: waits until TEXT shows on the screen.
e2e_wait_for() {
  local text=$1 limit=${2:-10} waited=0
  until e2e_screen | grep -qF -- "$text"; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 10)) ] && e2e_fail "'$text' did not appear within ${limit}s"
  done
  return 0
}

# e2e_wait_exit [SECONDS]: waits for the program to end and prints its exit status.
e2e_wait_exit() {
  local limit=${1:-10} waited=0
  until [ -s "$E2E_SCRATCH/status" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ "$waited" -ge $((limit * 10)) ] && e2e_fail "the program did not end within ${limit}s"
  done
  cat "$E2E_SCRATCH/status"
}

# e2e_copy_league FROM DIR: a fresh copy of every file of the league in FROM, in DIR.
e2e_copy_league() {
  mkdir -p "$2"
  cp "$1"/* "$2/"
}

# e2e_same_league DIR REFERENCE: whether DIR holds every league file of REFERENCE (each .dta
# file, in either letter case) byte for byte; the first that differs is named on stderr.
e2e_same_league() {
  local file
  while IFS= read -r file; do
    cmp -s "$1/$file" "$2/$file" || { echo "$file differs" >&2; return 1; }
  done < <(find "$2" -maxdepth 1 -iname '*.dta' -printf '%f\n')
}

# e2e_pass_title: past the title picture, with a key once it is shown.
e2e_pass_title() {
  e2e_wait_for "AUTOMATIC UPDATE"
  e2e_keys x
}

# e2e_update_week5: the week-5 update of a league whose stored week is 4, as a person answers it:
# from the title, WEEK5.CAP, the week offered, no pauses, the report to disk, NO to the game.
e2e_update_week5() {
  e2e_pass_title
  e2e_wait_for "USA TODAY SPORTS CENTER download file"
  e2e_type "WEEK5.CAP"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Week 5"
  e2e_keys Enter
  e2e_finish_update
}

# e2e_finish_update: the rest of an update once its week is confirmed, as a person answers it:
# no pauses, the report to disk, NO to the game.
e2e_finish_update() {
  e2e_wait_for "PAUSE AFTER EACH NFL TEAM"
  e2e_keys Enter
  e2e_wait_for "NO PAUSES?"
  e2e_keys Enter
  e2e_wait_for "PRINT TO DISK" 20
  e2e_keys Down Enter
  e2e_wait_for "SAVING PROBLEM.PRN IN DATA DIRECTORY"
  e2e_keys x
  e2e_wait_for "Run Benchboss?"
  e2e_keys Right Enter
}

# e2e_row N: row N (1-25) of the screen.
e2e_row() { e2e_screen | sed -n "${1}p"; }

# e2e_stop: ends the session, whatever runs in it, so another can start.
e2e_stop() {
  tmux -L "$E2E_SOCKET" kill-session -t "$E2E_SESSION" 2>/dev/null || true
  rm -f "$E2E_SCRATCH/status"
}

# e2e_program_pid NAME: the process id of the program NAME running in the session.
e2e_program_pid() {
  local shell
  shell=$(tmux -L "$E2E_SOCKET" display-message -p -t "$E2E_SESSION" '#{pane_pid}')
  pgrep -P "$shell" -x "$1"
}

# e2e_screen_is NAME [SECONDS [SED]]: waits until the whole 80x25 screen reads exactly as the
# expected screen tests/e2e/screens/NAME.txt, and fails showing both when it never does. Whole
# screens, not words on them, so that a window drawn a column off fails too. SED, when given,
# is applied to the screen first, to blank out what may rightly differ from run to run. With
# E2E_RECORD=1 it records the screen there instead, once the program has had time to draw it.
E2E_SCREENS="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/screens"
e2e_screen_is() {
  local name=$1 limit=${2:-10} edit=${3:-} expected="$E2E_SCREENS/$1.txt" waited=0
  if [ -n "${E2E_RECORD:-}" ]; then
    sleep 1
    mkdir -p "$(dirname "$expected")"
    e2e_whole_screen "$edit" > "$expected"
    return 0
  fi
  [ -f "$expected" ] || e2e_fail "no expected screen $expected"
  until e2e_whole_screen "$edit" | cmp -s - "$expected"; do
    sleep 0.1
    waited=$((waited + 1))
    if [ "$waited" -ge $((limit * 10)) ]; then
      echo "--- expected $name | actual ---" >&2
      diff <(cat -n "$expected") <(e2e_whole_screen "$edit" | cat -n) >&2 || true
      e2e_fail "the screen is not $name"
    fi
  done
  return 0
}

# e2e_whole_screen [SED]: the 25 rows of the screen as tmux shows them (trailing blanks
# dropped), edited by SED when given.
e2e_whole_screen() {
  tmux -L "$E2E_SOCKET" capture-pane -p -t "$E2E_SESSION" | head -n 25 | sed -e "${1:-}"
}

# The progress marker jumps to a cell picked at random: a screen that shows it is compared
# with the marker blanked.
E2E_NO_MARKER='s/♦/ /g'
