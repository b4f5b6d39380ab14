#!/usr/bin/env bash
# tabulon-capture reads the league through the update's core alone: the program must link no
# terminal library and none of the screen code (the console, the text screen, the terminal,
# the window kit, the update's screens). links_no_terminal.sh TABULON_CAPTURE
set -euo pipefail
capture=$1
failures=0

libraries=$(readelf -d "$capture" | grep NEEDED || true)
if grep -qiE 'curses|tinfo' <<<"$libraries"; then
  echo "FAIL: tabulon-capture needs a terminal library:" >&2
  grep -iE 'curses|tinfo' <<<"$libraries" >&2
  failures=$((failures + 1))
fi

screen_code='tabulon::(Console|TextScreen|TtyTerminal|NullTerminal|WindowStyles|OpenWindow|ClearScreen|Verify|EditField|UpdateScreens|ShowProgress|ScreensFrontEnd)\b'
found=$(nm -C "$capture" | grep -E "$screen_code" || true)
if [ -n "$found" ]; then
  echo "FAIL: tabulon-capture holds screen code:" >&2
  head -n 10 <<<"$found" >&2
  failures=$((failures + 1))
fi

[ "$failures" = 0 ] && echo "tabulon-capture links no terminal or screen code"
exit "$failures"
