#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a click on the grid settings
# button, the menu's last item "Pitch Division", its last item "Custom...", 19 typed over the
# selected 12, Return, and the app quits. The state it saved must hold 19 divisions. Screenshots of
# the open menu and of the dialog go to the test output.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

points=$(NV_E2E_PRINT_POINTS=1 "$tests" --gtest_filter='StandalonePitchDivisionRun.PrintsWhereItClicks' \
    | grep -o 'NV_E2E_POINTS=[0-9,-]*' | cut -d= -f2)
[ -n "$points" ] || { echo "the test binary did not say where to click"; exit 1; }
IFS=, read -r bx by <<< "$points"

e2e_start "$1"
e2e_answer_output_mode_question "$out"

# The menu hangs below the button: it is seen by a pixel under the button changing.
probe_x=$(to_screen_x "$bx") probe_y=$(to_screen_y $(( by + 40 )))
under_menu=$(e2e_pixel "$probe_x" "$probe_y")
xdotool mousemove "$(to_screen_x "$bx")" "$(to_screen_y "$by")" click 1
shown=""
for _ in $(seq 100); do
    [ "$(e2e_pixel "$probe_x" "$probe_y")" != "$under_menu" ] && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || { echo "the grid settings menu did not open"; kill -9 "$app_pid"; exit 1; }
sleep 0.3

# Up from nothing chosen lands on the last item, "Pitch Division"; Right opens it on its first
# item, and Up again wraps to its last, "Custom...".
xdotool key Up
sleep 0.2
xdotool key Right
sleep 0.4
import -display "$display" -window root "$out/standalone-pitch-division-menu.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
xdotool key Up
sleep 0.2
xdotool key Return
sleep 0.6

xdotool type --delay 80 19
sleep 0.3
import -display "$display" -window root "$out/standalone-pitch-division-dialog.png" 2>/dev/null || true
xdotool key Return
sleep 0.4
import -display "$display" -window root "$out/standalone-pitch-division-after.png" 2>/dev/null || true
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandalonePitchDivisionRun.SavedNineteenDivisions'
