#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a note drawn with a Pencil
# click under the first theme ("Midnight"), the settings menu's "Change Design" chosen with the
# keys, the "Verdant" tile clicked; the app quits. The saved note must wear Verdant's note colour
# on top and that colour over 1.15 below. The test binary says where to click and checks the
# saved state. A screenshot of the open Design panel goes to the test output.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneDesignThemeRun.PrintsWhereItClicks'

e2e_start "$1"
e2e_answer_output_mode_question "$out"
e2e_choose_pencil "${p[0]}" "${p[1]}"
e2e_click "${p[0]}" "${p[1]}"

# The settings menu: "Customize Shortcuts", then "Change Design".
e2e_click_answered "${p[2]}" "${p[3]}"
sleep 0.3
for _ in 1 2; do
    xdotool key Down
    sleep 0.1
done
before=$(e2e_window_digest)
xdotool key Return
e2e_wait_for_change "$before"
import -display "$display" -window root "$out/standalone-design-panel.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_click_answered "${p[4]}" "${p[5]}"
import -display "$display" -window root "$out/standalone-design-verdant.png" 2>/dev/null || true
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneDesignThemeRun.SavedTheNoteInVerdantsColours'
