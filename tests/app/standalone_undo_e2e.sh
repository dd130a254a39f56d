#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: three Pencil clicks on empty
# cells draw three notes, Ctrl+Z takes the last one back, and the app quits; the state it saved
# must hold the first two notes, one beat long, on the clicked rows. The third note's cell must
# look as it did before the note was drawn.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, in roll pixels:
#   NV_E2E_NOTES="x0,y0,x1,y1,x2,y2"  the three clicks (default 400,300,520,260,640,340)
#   NV_E2E_REST="x,y"                 where the pointer waits while the cell is looked at
#                                     (default 900,560)
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_start "$1"
e2e_answer_output_mode_question "$out"
IFS=, read -r ax ay bx by cx cy <<< "${NV_E2E_NOTES:-400,300,520,260,640,340}"
IFS=, read -r rx ry <<< "${NV_E2E_REST:-900,560}"

# The third note's middle: a little right of its click, inside the one-beat note.
probe_x=$(to_screen_x $(( cx + 12 )))
probe_y=$(to_screen_y "$cy")
rest() { xdotool mousemove "$(to_screen_x "$rx")" "$(to_screen_y "$ry")"; sleep 0.4; }

e2e_choose_pencil "$ax" "$ay"
e2e_click "$ax" "$ay"
e2e_click "$bx" "$by"
rest
grid_before=$(e2e_pixel "$probe_x" "$probe_y")

e2e_click "$cx" "$cy"
rest
with_note=$(e2e_pixel "$probe_x" "$probe_y")
import -display "$display" -window root "$out/standalone-undo-before.png" 2>/dev/null

xdotool key ctrl+z
rest
after_undo=$(e2e_pixel "$probe_x" "$probe_y")
import -display "$display" -window root "$out/standalone-undo-after.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_quit

echo "cell: $grid_before, with the note: $with_note, after Ctrl+Z: $after_undo"
[ "$with_note" != "$grid_before" ] || { echo "the third note was not drawn where it was looked for"; exit 1; }
[ "$after_undo" = "$grid_before" ] || { echo "after Ctrl+Z the cell still shows something"; exit 1; }

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_NOTES="$ax,$ay,$bx,$by" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheNotesLeftByUndo'
