#!/usr/bin/env bash
# The kit in a real terminal: the demo's message box takes any key, its menu bar moves with
# Down and Up, Enter picks the line under the bar, the edit field takes typed text and the
# yes/no question moves to NO; each result is read back from the demo's base screen.
# Usage: menu_test.sh KITDEMO
source "$(dirname "$0")/lib.sh"

demo=$1
e2e_start "$E2E_SCRATCH" "$demo"

e2e_screen_is menu/message
e2e_type "x"

e2e_screen_is menu/first-item
e2e_keys Down
e2e_wait_for "► SECOND ITEM ◄"
e2e_keys Down
e2e_screen_is menu/third-item
e2e_keys Up
e2e_wait_for "► SECOND ITEM ◄"
e2e_keys Enter
e2e_wait_for "Menu result: 2"
e2e_row 19 | grep -q "^░░Menu result: 2░" || e2e_fail "menu result not on row 19"

e2e_wait_for "Benchboss"
e2e_keys C-y
e2e_type "Smith"
e2e_screen_is menu/field-typed
e2e_keys Enter
e2e_wait_for "Field result: [Smith]"

e2e_wait_for "Is this demo"
e2e_keys Right
e2e_screen_is menu/question-on-no
e2e_keys Enter
e2e_wait_for "Verify result: 2"

e2e_screen_is menu/end
e2e_type "q"
status=$(e2e_wait_exit)
[ "$status" = 0 ] || e2e_fail "the demo ended with status $status"
echo "PASS"
