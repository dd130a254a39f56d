#!/usr/bin/env bash
# As a person would: in the standalone app under a virtual display, draw two notes with the
# Pencil, box-select both, open the EXPRESSION panel by its title, paint along the top of the Velocity
# lane over both notes' bars, quit; the state saved on quit must hold both notes at velocity 127.
# Screenshots of the question and of the window before quitting go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh:
#   NV_E2E_ROLL_SIZE="w,h"     the roll's size in the window (default 1000,600)
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_start "$app"
IFS=, read -r roll_w roll_h <<< "${NV_E2E_ROLL_SIZE:-1000,600}"
e2e_answer_output_mode_question "$out"

# The Pencil; two notes on one row, the second drawn last and so the selected one.
xdotool mousemove "$(to_screen_x 400)" "$(to_screen_y 300)" key v
e2e_drag 400 300 480 300 "" 8
e2e_drag 600 300 680 300 "" 8

# A drawn note stays the only one selected, and with a selection the lane paints only the
# selected notes: a Ctrl box round both selects the two.
e2e_drag 340 260 760 340 ctrl 12

# The panel opens by its title at the strip's left end (the strip is the roll's bottom 40 px
# while the panel is closed) and takes its 18 px ruler and 150 px body from the grid.
xdotool mousemove "$(to_screen_x 30)" "$(to_screen_y $(( roll_h - 20 )))" click 1
sleep 1.5

# Along the body's top edge, where a stick stands at 127, across both notes' starts.
body_top=$(( roll_h - 150 ))
e2e_drag 360 "$body_top" 720 "$body_top" "" 90
sleep 0.2

import -display "$display" -window root "$out/standalone-velocity-paint.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneSavedVelocities.*'
