#!/usr/bin/env bash
# As a person would: answer the first-run question; open the grid settings menu and choose
# "MPE Defaults  (Auto)" with the keys; on its card click "Manual", the pressure slider at its
# middle, "Close"; draw a note with the Pencil; press B and brush a level stroke along row 60 from
# beat 2 to beat 4; quit through the window's close button. The saved state must hold the Pencil's
# note with pressure 0.5 at both ends and the stroke as note 60 from beat 2, 2 beats long, with two
# level pitch points. Screenshots of the menu, the card and the stroke go to the test output.
#
# Arguments: the app, the test binary (it says where to click and reads the saved state back), the
# test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandaloneMpeDefaultsBrushRun.SaysWhereItClicks'
grid_x=${p[0]} grid_y=${p[1]} downs=${p[2]}

e2e_start "$app"
e2e_answer_output_mode_question "$out"

# The menu hangs below the button; the keys choose in it once it shows.
before=$(e2e_window_digest)
xdotool mousemove "$(to_screen_x "$grid_x")" "$(to_screen_y "$grid_y")" click 1
e2e_wait_for_change "$before"
sleep 0.3

for _ in $(seq "$downs"); do
    xdotool key Down
    sleep 0.1
done
import -display "$display" -window root "$out/standalone-grid-menu-mpe-defaults.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
before=$(e2e_window_digest)
xdotool key Return
e2e_wait_for_change "$before"

# "Manual", the pressure slider's middle, "Close".
e2e_click_answered "${p[4]}" "${p[5]}"
e2e_click_answered "${p[6]}" "${p[7]}"
import -display "$display" -window root "$out/standalone-mpe-defaults-card.png" 2>/dev/null || true
e2e_click_answered "${p[8]}" "${p[9]}"

# The Pencil's note; then the Brush's stroke.
e2e_choose_pencil "${p[10]}" "${p[11]}"
sleep 0.3
e2e_click_answered "${p[10]}" "${p[11]}"
xdotool mousemove "$(to_screen_x "${p[12]}")" "$(to_screen_y "${p[13]}")" key b
sleep 0.5
e2e_drag "${p[12]}" "${p[13]}" "${p[14]}" "${p[15]}" "" 20
sleep 0.3
import -display "$display" -window root "$out/standalone-brush-stroke.png" 2>/dev/null || true

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" \
    --gtest_filter='StandaloneMpeDefaultsBrushRun.ThePencilNoteHasHalfPressureAndTheStrokeBecameALevelNote'
