#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a note placed with the Pencil
# and its end edge dragged out to 4 beats, Ctrl+K opens the Chop dialog, a click on its "1/8" and
# on its "Bake", and the app quits; the state it saved must hold eight notes 0.45 beat long, 0.5
# beat apart. The test binary says where to click (as an editor of the app's size lays out the
# roll) and checks the saved state.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneChopRun.PrintsWhereItClicks'

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "${p[0]}" "${p[1]}"
e2e_click "${p[0]}" "${p[1]}"
sleep 0.3
e2e_drag "${p[2]}" "${p[3]}" "${p[4]}" "${p[5]}"
sleep 0.3

xdotool key ctrl+k
sleep 1
e2e_click "${p[6]}" "${p[7]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-chop-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[8]}" "${p[9]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-chop-baked.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneChopRun.SavedEightEighthsBaked'
