#!/usr/bin/env bash
# The real tabulon in tmux on copies of the sample league, in the world's bad moments:
# robustness_test.sh TABULON SAMPLE_DIR SCENARIO
#   file-size-limit   ulimit -f that no team file fits: ERROR 61 instead of a death in the
#                     middle of a write
#   open-files-limit  ulimit -n from just enough to start: ERROR 67, or "Can't Find This File"
#                     when not even the download file can be looked at, never half an update
#   full-disk         a league on a small file system that is full: ERROR 61
#   read-only         a league its user may not write (an unprivileged user): ERROR 70
#   fifo-owners       owners.dta a FIFO: ERROR 75 at once instead of a hang
#   link-out          a team file that is a link to a file elsewhere: ERROR 70
# In each the league is left as it was, and the terminal is given back as it was found.
# Exit status 77 (skipped) when the scenario cannot be set up here, with the reason.
source "$(dirname "$0")/lib.sh"

tabulon=$1
sample=$2
scenario=$3

skip() {
  echo "SKIP: $*"
  exit 77
}

# Runs tabulon in $1 under bash with the commands $2 first, and through the command $3 if
# given; the terminal's modes are saved before and after, as the user's shell would find them.
start_in() {
  local league=$1 setup=$2 runner=${3:-}
  rm -f "$E2E_SCRATCH/modes-before" "$E2E_SCRATCH/modes-after"
  e2e_start "$league" bash -c \
    "stty -g > $E2E_SCRATCH/modes-before; $setup; $runner $(printf %q "$tabulon"); s=\$?;
     stty -g > $E2E_SCRATCH/modes-after; exit \$s"
}

as_nobody="setpriv --reuid=65534 --regid=65534 --clear-groups --"

# From the file prompt to YES for the week offered; the download file is $1.
to_the_week() {
  e2e_wait_for "USA TODAY SPORTS CENTER download file"
  e2e_type "$1"
  e2e_keys Enter
  e2e_wait_for "Input the week of play"
  e2e_keys Enter
  e2e_wait_for "Correct?"
  e2e_keys Enter
}

expect_modes_restored() {
  cmp -s "$E2E_SCRATCH/modes-before" "$E2E_SCRATCH/modes-after" ||
    e2e_fail "$1: the terminal's modes were not given back"
}

# expect_error_window NUMBER NAME [SED]: the error window of NUMBER, naming its file, as the
# expected screen robustness/NAME (SED blanks what differs between runs, such as a backup's time).
expect_error_window() {
  local number=$1 name=$2 edit=${3:-} status
  e2e_screen_is "robustness/$name" 10 "$edit"
  e2e_keys x
  status=$(e2e_wait_exit)
  [ "$status" = 1 ] || e2e_fail "ERROR $number: exit status $status, expected 1"
  expect_modes_restored "ERROR $number"
  e2e_stop
}

league="$E2E_SCRATCH/league"
# A backup's folder is named by its week and time.
backup_time='s/week5-[0-9T-]*/week5-TIME/'

case $scenario in
  file-size-limit)
    e2e_copy_league "$sample" "$league"
    start_in "$league" "ulimit -f 1"
    e2e_pass_title
    to_the_week WEEK5.CAP
    expect_error_window 61 error-61-file-size-limit "$backup_time"
    [ -z "$(find "$league/.tabulon" -mindepth 1 -maxdepth 1 -type d)" ] ||
      e2e_fail "a backup was left behind: $(ls -a "$league/.tabulon")"
    ;;

  open-files-limit)
    # UndefinedBehaviorSanitizer checks an object's type through a pipe of its own: where the
    # descriptors run out, so does that check, and it stops the program with a false error. Its
    # handlers are named in the program whether its runtime is linked in (Clang) or shared (GCC).
    grep -aq '__ubsan_handle' "$tabulon" &&
      skip "running out of file descriptors cannot be tested under the sanitizers"
    saw_error=no
    for limit in 7 8 9 10 11; do
      rm -rf "$league"
      e2e_copy_league "$sample" "$league"
      start_in "$league" "ulimit -n $limit"
      e2e_pass_title
      e2e_wait_for "USA TODAY SPORTS CENTER download file"
      e2e_type WEEK5.CAP
      e2e_keys Enter
      for ((i = 0; i < 100; i++)); do
        screen=$(e2e_screen)
        case $screen in
          *"Can't Find This File"*) e2e_keys Right Enter; break ;;
          *"Input the week of play"*) e2e_keys Enter; sleep 0.2; e2e_keys Enter; break ;;
        esac
        sleep 0.1
      done
      for ((i = 0; i < 100; i++)); do
        screen=$(e2e_screen)
        case $screen in
          *"ERROR 67"*) saw_error=yes; e2e_keys x; break ;;
          *"PAUSE AFTER EACH NFL TEAM"*) e2e_keys Enter; sleep 0.2; e2e_keys Enter ;;
          *"PRINT TO DISK"*) e2e_keys Escape ;;
          *"Run Benchboss?"*) e2e_keys Right Enter; break ;;
        esac
        [ -s "$E2E_SCRATCH/status" ] && break
        sleep 0.1
      done
      status=$(e2e_wait_exit)
      expect_modes_restored "ulimit -n $limit"
      if [ "$status" = 0 ] && ! e2e_same_league "$league" "$sample" 2>/dev/null; then
        : # completed: enough descriptors for the whole update
      else
        e2e_same_league "$league" "$sample" || e2e_fail "ulimit -n $limit: ended $status, league changed"
      fi
      e2e_stop
    done
    [ "$saw_error" = yes ] || e2e_fail "no limit tried gave ERROR 67"
    exit_league_check=no  # the largest limits have room for the whole update
    ;;

  full-disk)
    [ "$(id -u)" = 0 ] || skip "mounting a small file system needs root"
    mkdir -p "$league"
    mount -t tmpfs -o size=64k tmpfs "$league" 2>/dev/null ||
      skip "no small file system can be mounted here"
    trap 'umount "$league" 2>/dev/null; e2e_cleanup' EXIT
    for file in config.dta owners.dta GREENMAC.DTA BAYCITY4.DTA HOGHEAVE.DTA BLITZBRO.DTA \
                SUNDAYGR.DTA FOURTHDO.DTA; do
      cp "$sample/$file" "$league/"
    done
    # Full but for two pages: room for the lock and the first copy, not for the backup.
    dd if=/dev/zero of="$league/filler" bs=4096 2>/dev/null || true
    truncate -s -8192 "$league/filler"
    start_in "$league" "true"
    e2e_wait_for "Press Any Key"
    e2e_keys x
    to_the_week "$sample/WEEK5.CAP"
    expect_error_window 61 error-61-full-disk "$backup_time"
    ;;

  read-only)
    [ "$(id -u)" = 0 ] || skip "running as another user needs root"
    command -v setpriv >/dev/null || skip "setpriv is not installed"
    chmod 755 "$E2E_SCRATCH"
    # A league directory the user may not write: not even its lock can be made.
    e2e_copy_league "$sample" "$league"
    chmod 755 "$league"
    start_in "$league" "true" "$as_nobody"
    e2e_pass_title
    expect_error_window 70 error-70-league-read-only
    [ ! -e "$league/.tabulon" ] || e2e_fail "the journal was made in a league one may not write"
    e2e_same_league "$league" "$sample" || e2e_fail "the league changed"
    # Its files write-protected: refused when the week is asked for, before anything is written.
    rm -rf "$league"
    e2e_copy_league "$sample" "$league"
    chmod 777 "$league"
    chmod 444 "$league"/*
    start_in "$league" "true" "$as_nobody"
    e2e_pass_title
    e2e_wait_for "USA TODAY SPORTS CENTER download file"
    e2e_type WEEK5.CAP
    e2e_keys Enter
    expect_error_window 70 error-70-files-read-only
    ;;

  fifo-owners)
    e2e_copy_league "$sample" "$league"
    rm "$league/owners.dta"
    mkfifo "$league/owners.dta"
    start_in "$league" "true"
    e2e_pass_title
    expect_error_window 75 error-75-fifo-owners
    exit_league_check=no
    ;;

  link-out)
    e2e_copy_league "$sample" "$league"
    outside="$E2E_SCRATCH/outside.DTA"
    mv "$league/HOGHEAVE.DTA" "$outside"
    ln -s "$outside" "$league/HOGHEAVE.DTA"
    start_in "$league" "true"
    e2e_pass_title
    to_the_week WEEK5.CAP
    expect_error_window 70 error-70-link-out
    cmp -s "$outside" "$sample/HOGHEAVE.DTA" || e2e_fail "the file outside the league was written"
    rm "$league/HOGHEAVE.DTA"
    cp "$outside" "$league/HOGHEAVE.DTA"
    ;;

  *)
    e2e_fail "no scenario $scenario"
    ;;
esac

[ "${exit_league_check:-yes}" = no ] || e2e_same_league "$league" "$sample" || e2e_fail "the league changed"
echo "PASS"
