#!/usr/bin/env bash
# As a person finding their way round: the standalone app under a virtual display; answer the
# first-run question, click the first quick-bar button and the help button "?", choose Settings >
# Change Design and press Escape, turn the wheel over the roll, quit through the close button.
# The state the app saved must hold no note (no press went through a button to the Pencil), and
# the view must have moved (no invisible layer took the wheel). Screenshots go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, where the run clicks can be set from outside:
#   NV_E2E_QUICK_BAR="x,y"        the first quick-bar button, in roll pixels
#   NV_E2E_HELP_BUTTON="x,y"      the help button, in roll pixels
#   NV_E2E_SETTINGS_BUTTON="x,y"  the toolbar's Settings button, in the window's content
#   NV_E2E_ROLL_SIZE="w,h"        the roll's size in the window (read by the check)
# The check confirms that these points lie on those controls in an editor of the saved size.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_start "$app"
IFS=, read -r bar_x bar_y <<< "${NV_E2E_QUICK_BAR:-1366,124}"
IFS=, read -r help_x help_y <<< "${NV_E2E_HELP_BUTTON:-1368,736}"
IFS=, read -r settings_x settings_y <<< "${NV_E2E_SETTINGS_BUTTON:-1344,24}"
e2e_answer_output_mode_question "$out"

xdotool mousemove "$(to_screen_x "$bar_x")" "$(to_screen_y "$bar_y")" click 1
sleep 0.3
xdotool mousemove "$(to_screen_x "$help_x")" "$(to_screen_y "$help_y")" click 1
sleep 0.3

# Settings > Change Design, the menu's second item, chosen with the keys; then Escape, as one
# would to close what it opened.
xdotool mousemove "$(content_x "$settings_x")" "$(content_y "$settings_y")" click 1
sleep 0.5
xdotool key Down key Down key Return
sleep 0.5
xdotool key Escape
sleep 0.3

# Four notches of the wheel down over the middle of the grid.
xdotool mousemove "$(to_screen_x 600)" "$(to_screen_y 400)"
for _ in 1 2 3 4; do
    xdotool click 5
    sleep 0.1
done
sleep 0.5

import -display "$display" -window root "$out/standalone-painted-controls.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_QUICK_BAR="$bar_x,$bar_y" NV_E2E_HELP_BUTTON="$help_x,$help_y" \
NV_E2E_SETTINGS_BUTTON="$settings_x,$settings_y" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsNoNoteAndTheWheeledView'
