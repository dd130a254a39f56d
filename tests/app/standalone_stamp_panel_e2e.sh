#!/usr/bin/env bash
# As a person would: answer the first-run question, click a key of the key column and press S for
# the Stamp tool, click the panel's "7ths", "Maj7", "1st" and "Bass" chips, rest the mouse on row
# 60 at beat 8 (a screenshot shows the chord's ghost there), click, quit through the window's close
# button. The saved state must hold 60 and 64, 67, 71, 72 at beat 8, 4 beats long.
#
# Arguments: the app, the test binary (it says where to click and reads the saved state back), the
# test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandaloneStampPanelRun.SaysWhereTheChipsAndRow60AtBeat8Lie'

e2e_start "$app"
e2e_answer_output_mode_question "$out"

# A click on the key column gives the roll the keyboard (it only sounds the key), then S.
e2e_click 20 "${p[9]}"
xdotool mousemove "$(to_screen_x "${p[8]}")" "$(to_screen_y "${p[9]}")" key s
sleep 0.5

# "7ths", "Maj7", "1st", "Bass".
for i in 0 2 4 6; do
    e2e_click "${p[$i]}" "${p[$((i + 1))]}"
done

xdotool mousemove "$(to_screen_x "${p[8]}")" "$(to_screen_y "${p[9]}")"
sleep 0.5
import -display "$display" -window root "$out/standalone-stamp-panel-ghost.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[8]}" "${p[9]}"
sleep 0.3

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneStampPanelRun.TheSavedStateHoldsTheInvertedChordWithItsBass'
