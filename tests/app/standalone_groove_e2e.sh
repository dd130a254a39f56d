#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: four notes drawn with the
# Pencil on the 8ths of the first two beats, Shift+G opens the Groove dialog, a click on
# "1/8 pairs", SWING dragged 50 px up, a click on "Keep live", and the app quits; the state it
# saved must hold the groove switched on at swing 1.0 and each offbeat note two thirds into its
# beat. The test binary says where to click and checks the saved state.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneGrooveRun.PrintsWhereItClicks'

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "${p[0]}" "${p[1]}"
for i in 0 2 4 6; do
    e2e_click "${p[i]}" "${p[i + 1]}"
done

xdotool key shift+g
sleep 0.6
e2e_click "${p[8]}" "${p[9]}"
e2e_drag "${p[10]}" "${p[11]}" "${p[10]}" $(( p[11] - 50 ))
import -display "$display" -window root "$out/standalone-groove-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[12]}" "${p[13]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-groove-kept-live.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneGrooveRun.SavedTheGrooveLiveAndTheOffbeatOnTheTriplet'
