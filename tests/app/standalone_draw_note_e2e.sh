#!/usr/bin/env bash
# As a person would: the standalone app in a real window under a virtual display; answer the
# first-run question of how notes leave the app (MPE), choose the Pencil, drag one note on the
# grid, quit through the window's close button; the state the app saved on quit must hold that
# note. Screenshots of the question and of the window before quitting go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, the drag, in roll pixels, can be set from outside:
#   NV_E2E_DRAG="x0,y0,x1,y1"  the drag in roll pixels (default 400,300,500,260)
#   NV_E2E_ROLL_SIZE="w,h"     the roll's size in the window (read by the check; default 1000,600)
#   NV_E2E_DOUBLE_CLICK="dx"   after drawing, double-click the note dx roll pixels right of the
#                              drag's end (its middle); the check then expects NV_E2E_POINTS points
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_start "$app"
IFS=, read -r x0 y0 x1 y1 <<< "${NV_E2E_DRAG:-400,300,500,260}"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "$x0" "$y0"
e2e_drag "$x0" "$y0" "$x1" "$y1"
sleep 0.2

# A double-click on the drawn note's middle adds a pitch point to it.
if [ -n "${NV_E2E_DOUBLE_CLICK:-}" ]; then
    xdotool mousemove "$(to_screen_x $(( x1 + NV_E2E_DOUBLE_CLICK )))" "$(to_screen_y "$y1")" click --repeat 2 --delay 120 1
    sleep 0.5
fi

import -display "$display" -window root "$out/standalone-draw-note.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_DRAG="$x0,$y0,$x1,$y1" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheDraggedNote'
