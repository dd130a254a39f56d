#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a note drawn with a Pencil click,
# the Point tool's Alt-click in its middle adding a pitch point, a right-click on that point, the
# menu's "Set Pitch..." chosen with the keys, "C4 +40" typed and Return; the app quits. The state
# it saved must hold the point at 48.4. The test binary says where to click (as an editor of the
# app's size lays out the roll) and checks the saved state. Screenshots show the menu and the card.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneSetPitchRun.PrintsWhereItClicks'
mx=${p[2]} my=${p[3]}

e2e_start "$1"
e2e_answer_output_mode_question "$out"
e2e_choose_pencil "${p[0]}" "${p[1]}"
e2e_click "${p[0]}" "${p[1]}"

# The Point tool's key, then Alt and a click in the note's middle: a pitch point there.
xdotool mousemove "$(to_screen_x "$mx")" "$(to_screen_y $(( my + 40 )))" key p
sleep 0.3
xdotool mousemove "$(to_screen_x "$mx")" "$(to_screen_y "$my")"
sleep 0.2
xdotool keydown alt click 1 keyup alt
sleep 0.5

# A right-click on the point opens its menu at the release; it is seen by the pixels beside the
# point changing, however long a busy machine takes to show it.
item_x=$(to_screen_x $(( mx + 40 ))) item_y=$(to_screen_y $(( my + 30 )))
under_menu=$(e2e_pixel "$item_x" "$item_y")
xdotool click 3
shown=""
for _ in $(seq 100); do
    [ "$(e2e_pixel "$item_x" "$item_y")" != "$under_menu" ] && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || { echo "the point menu did not open"; kill -9 "$app_pid"; exit 1; }
sleep 0.3
import -display "$display" -window root "$out/standalone-point-menu.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

# "Delete Point", then "Set Pitch...".
xdotool key Down
sleep 0.1
xdotool key Down
sleep 0.1
xdotool key Return
sleep 0.8
import -display "$display" -window root "$out/standalone-set-pitch-card.png" 2>/dev/null || true

# The note field has the keys 50 ms after the card opened, its text selected.
xdotool type --delay 40 "C4 +40"
sleep 0.2
xdotool key Return
sleep 0.5
import -display "$display" -window root "$out/standalone-set-pitch-applied.png" 2>/dev/null || true
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneSetPitchRun.SavedThePointAtTheTypedPitch'
