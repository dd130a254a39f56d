#!/usr/bin/env bash
# As a person would: the standalone app in a real window under a virtual display; answer the
# first-run question of how notes leave the app (MPE), choose the Pencil, drag one note on the
# grid, quit through the window's close button; the state the app saved on quit must hold that
# note. Screenshots of the question and of the window before quitting go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e.sh, the drag, in roll pixels, can be set from outside:
#   NV_E2E_DRAG="x0,y0,x1,y1"  the drag in roll pixels (default 400,300,500,260)
#   NV_E2E_ROLL_SIZE="w,h"     the roll's size in the window (read by the check; default 1000,600)
set -u
. "$(dirname "$0")/standalone_e2e.sh"
tests="$2"

e2e_start "$1" "$3"
IFS=, read -r x0 y0 x1 y1 <<< "${NV_E2E_DRAG:-400,300,500,260}"

e2e_choose_pencil "$x0" "$y0"
e2e_drag "$x0" "$y0" "$x1" "$y1"
sleep 0.2
e2e_quit standalone-draw-note.png

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_DRAG="$x0,$y0,$x1,$y1" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheDraggedNote'
