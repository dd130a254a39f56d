#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: open the shortcut sheet with
# the button in the grid's bottom-left corner, choose "Customize Shortcuts", click the Pencil's key
# and type r (Quick Ramp's key), press "Done", quit. The preferences file the app wrote must give
# the Pencil r and Quick Ramp no key. Screenshots of the sheet go to the test output.
#
# Arguments: the app, the test binary (it reads the preferences back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, in roll pixels (default: a 1388 x 796 roll at
# 100 %, whose sheet is 780 x 720 at (304, 38)):
#   NV_E2E_SHEET_BUTTON="x,y"     the shortcut sheet's corner button
#   NV_E2E_CUSTOMIZE="x,y"        the sheet's "Customize Shortcuts" button
#   NV_E2E_PENCIL_KEY="x,y"       the Pencil's key cell in the customize view
#   NV_E2E_DONE="x,y"             the customize view's "Done"
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_start "$1"
e2e_answer_output_mode_question "$out"
IFS=, read -r button_x button_y <<< "${NV_E2E_SHEET_BUTTON:-61,741}"
IFS=, read -r customize_x customize_y <<< "${NV_E2E_CUSTOMIZE:-444,726}"
IFS=, read -r pencil_x pencil_y <<< "${NV_E2E_PENCIL_KEY:-356,163}"
IFS=, read -r done_x done_y <<< "${NV_E2E_DONE:-1024,726}"

e2e_click_answered "$button_x" "$button_y"
import -display "$display" -window root "$out/standalone-shortcut-sheet.png" 2>/dev/null
e2e_click_answered "$customize_x" "$customize_y"
e2e_click_answered "$pencil_x" "$pencil_y"
before=$(e2e_window_digest)
xdotool key r
e2e_wait_for_change "$before"
import -display "$display" -window root "$out/standalone-rebind-pencil.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "$done_x" "$done_y"
e2e_quit

e2e_saved_preferences "$out"

NV_E2E_SAVED_PREFERENCES="$preferences" "$tests" --gtest_filter='StandaloneSavedShortcuts.*'
