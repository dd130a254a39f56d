#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: C, E and G drawn with the
# Pencil on one beat, Ctrl+A, Ctrl+G opens the Strum dialog, a click on its "1/4" and on its Apply,
# and the app quits; the state it saved must hold the three starts 0, 1/8 and 1/4 beat after the
# beat and the ends where they were. The test binary says where to click (as an editor of the
# app's size lays out the roll) and checks the saved state.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneStrumRun.PrintsWhereItClicks'

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "${p[0]}" "${p[1]}"
for i in 0 2 4; do
    e2e_click "${p[i]}" "${p[i + 1]}"
    sleep 0.2
done

xdotool key ctrl+a
sleep 0.2
xdotool key ctrl+g
sleep 0.6
e2e_click "${p[6]}" "${p[7]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-strum-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[8]}" "${p[9]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-strum-applied.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneStrumRun.SavedTheChordStrummedOverAQuarter'
