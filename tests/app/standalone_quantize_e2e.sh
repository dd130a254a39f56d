#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: three notes drawn with the
# Pencil a beat early and each dragged with Alt joined after the press (free of the grid) to about 0.05 beat after beats
# 1, 3 and 5, Ctrl+A, Shift+Q opens the Quantize dialog, a click on its Apply, and the app quits;
# the state it saved must hold each start moved 80 % of the way to its beat. The test binary says
# where to click (as an editor of the app's size lays out the roll) and checks the saved state.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneQuantizeRun.PrintsWhereItClicks'

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "${p[0]}" "${p[3]}"
for i in 0 4 8; do
    e2e_click "${p[i]}" "${p[i + 3]}"
    # Alt joins once the note is held: on the press it would start another gesture.
    xdotool mousemove "$(to_screen_x "${p[i + 1]}")" "$(to_screen_y "${p[i + 3]}")" mousedown 1
    xdotool keydown alt
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove "$(to_screen_x $(( p[i + 1] + (p[i + 2] - p[i + 1]) * step / 10 )))" "$(to_screen_y "${p[i + 3]}")"
        sleep 0.03
    done
    xdotool mouseup 1 keyup alt
    sleep 0.2
done
apply_x=${p[12]}
apply_y=${p[13]}

xdotool key ctrl+a
sleep 0.2
xdotool key shift+q
sleep 0.6
import -display "$display" -window root "$out/standalone-quantize-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "$apply_x" "$apply_y"
sleep 0.3
import -display "$display" -window root "$out/standalone-quantize-applied.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneQuantizeRun.SavedEachStartEightyPercentOfTheWayToItsBeat'
