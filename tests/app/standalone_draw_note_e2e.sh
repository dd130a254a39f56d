#!/usr/bin/env bash
# As a person would: the standalone app in a real window under a virtual display; answer the
# first-run question of how notes leave the app (MPE), choose the Pencil, drag one note on the
# grid, quit through the window's close button; the state the app saved on quit must hold that
# note. Screenshots of the question and of the window before quitting go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_common.sh:
#   NV_E2E_DRAG="x0,y0,x1,y1"  the drag in roll pixels (default 400,300,500,260)
#   NV_E2E_ROLL_SIZE="w,h"     the roll's size in the window (read by the check; default 1000,600)
#   NV_E2E_DOUBLE_CLICK="dx"   after drawing, double-click the note dx roll pixels right of the
#                              drag's end (its middle); the check then expects NV_E2E_POINTS points
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_common.sh"

e2e_start_app "$app"
IFS=, read -r x0 y0 x1 y1 <<< "${NV_E2E_DRAG:-400,300,500,260}"
e2e_answer_output_mode "$out"

# The Pencil: its key, typed into the roll once a click on the grid gave it the focus.
xdotool mousemove "$(to_screen_x "$x0")" "$(to_screen_y "$y0")" key v

# One note: press, drag in small steps as a hand would, release.
e2e_stroke "$x0" "$y0" "$x1" "$y1" 10
sleep 0.5

# A double-click on the drawn note's middle adds a pitch point to it.
if [ -n "${NV_E2E_DOUBLE_CLICK:-}" ]; then
    xdotool mousemove "$(to_screen_x $(( x1 + NV_E2E_DOUBLE_CLICK )))" "$(to_screen_y "$y1")" click --repeat 2 --delay 120 1
    sleep 0.5
fi

import -display "$display" -window root "$out/standalone-draw-note.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit_and_find_settings

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_DRAG="$x0,$y0,$x1,$y1" \
    "$tests" --gtest_filter='StandaloneSavedState.*'
