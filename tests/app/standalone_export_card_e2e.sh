#!/usr/bin/env bash
# As a person would: draw a note with the Pencil, press Ctrl+S. The Export card opens centred on
# the roll over a veil; a drag inside the card over the note changes nothing beneath it; the card's
# close mark closes it; quit. The saved state holds the one note where it was drawn.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# The card is 460 x 430 in the middle of the 1388 x 796 roll: its top-left at (464, 183), its close
# mark at (894, 191), 20 x 20, in roll pixels. Besides the settings of standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

card_x=464; card_y=183; card_w=460; card_h=430
x0=400; y0=300; x1=500; y1=260

roll_pixel() { e2e_pixel "$(to_screen_x "$1")" "$(to_screen_y "$2")"; }

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "$x0" "$y0"
e2e_drag "$x0" "$y0" "$x1" "$y1"
outside_before=$(roll_pixel $(( card_x - 12 )) $(( card_y + 200 )))

before=$(e2e_window_digest)
xdotool key ctrl+s
e2e_wait_for_change "$before"
import -display "$display" -window root "$out/standalone-export-card.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

# The card's fill just inside its left and right edges is one colour, and the roll just outside
# them is veiled: the card stands in the middle.
left_inside=$(roll_pixel $(( card_x + 6 )) $(( card_y + 200 )))
right_inside=$(roll_pixel $(( card_x + card_w - 6 )) $(( card_y + 200 )))
left_outside=$(roll_pixel $(( card_x - 12 )) $(( card_y + 200 )))
echo "card edges: $left_inside $right_inside; outside $outside_before -> $left_outside"
[ -n "$left_inside" ] && [ "$left_inside" = "$right_inside" ] \
    || { echo "the card is not centred on the roll"; kill -9 "$app_pid"; exit 1; }
[ "$left_outside" != "$outside_before" ] && [ "$left_outside" != "$left_inside" ] \
    || { echo "no veil round the card"; kill -9 "$app_pid"; exit 1; }

# A drag inside the card, starting over the drawn note, is the card's.
e2e_drag $(( card_x + 8 )) "$y1" $(( card_x + 60 )) $(( y1 + 40 ))
e2e_click_answered $(( card_x + 440 )) $(( card_y + 18 ))
[ "$(roll_pixel $(( card_x - 12 )) $(( card_y + 200 )))" = "$outside_before" ] \
    || { echo "the close mark did not close the card"; kill -9 "$app_pid"; exit 1; }
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_DRAG="$x0,$y0,$x1,$y1" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheDraggedNote'
