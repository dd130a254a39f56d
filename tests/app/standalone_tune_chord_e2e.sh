#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: draw C5 and E5 together with
# the Pencil, draw a box over both with Ctrl, open the Tune dialog with Ctrl+T, click "Apply
# Tuning" and quit; the state the app saved must hold E5 a just major third above C5 (-13.7
# cents) and C5 untouched.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Where C5 and E5 lie on a fresh roll and where "Apply Tuning" appears, in roll pixels, the test
# binary works out from the editor's own layout (StandaloneTuneChordPlaces); the box over both
# notes starts above E5 and ends below C5. Besides the settings of standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

places=$(NV_E2E_PRINT_PLACES=1 "$tests" --gtest_filter='StandaloneTuneChordPlaces.Print' | sed -n 's/^PLACES //p')
[ -n "$places" ] || { echo "the test binary gave no places"; exit 1; }
read -r notes apply <<< "$places"
IFS=, read -r ax ay bx by <<< "$notes"
IFS=, read -r apply_x apply_y <<< "$apply"
box0=$(( ax - 40 )); boy0=$(( by - 30 )); box1=$(( ax + 80 )); boy1=$(( ay + 30 ))

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "$box0" "$boy0"
e2e_click "$ax" "$ay"
e2e_click "$bx" "$by"
e2e_drag "$box0" "$boy0" "$box1" "$boy1" ctrl
xdotool key ctrl+t
sleep 0.5
import -display "$display" -window root "$out/standalone-tune-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "$apply_x" "$apply_y"
sleep 0.2
import -display "$display" -window root "$out/standalone-tuned-chord.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_NOTES="$ax,$ay,$bx,$by" NV_E2E_APPLY="$apply_x,$apply_y" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheTunedChord'
