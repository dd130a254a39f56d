#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a long wavy curve painted with
# the Brush, Ctrl+A and Ctrl+Q open the simplify panel over it, its slider dragged to the left end,
# Return applies, and the app quits; the state it saved must hold the note with a pitch curve of
# 2 points. The test binary says where to paint and drag (as an editor of the app's size lays out
# the roll and the panel) and checks the saved state. Screenshots show the curve before and the
# panel open.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

points=$(NV_E2E_PRINT_POINTS=1 "$tests" --gtest_filter='StandaloneSimplifyRun.PrintsWhereItDrags' \
    | grep -o 'NV_E2E_POINTS=[0-9,-]*' | cut -d= -f2)
[ -n "$points" ] || { echo "the test binary did not say where to drag"; exit 1; }
IFS=, read -r -a p <<< "$points"
# p: stroke start x, y, stroke end x, wave height, slider x, y, slider's left end x.

e2e_start "$1"
e2e_answer_output_mode_question "$out"

# A click gives the roll the keyboard (the Pencil's note it draws is undone), then the Brush and
# one stroke that waves up and down as it goes right.
e2e_click "${p[0]}" "${p[1]}"
xdotool key ctrl+z
sleep 0.2
xdotool mousemove "$(to_screen_x "${p[0]}")" "$(to_screen_y "${p[1]}")" key b
sleep 0.3
xdotool mousedown 1
steps=60
for i in $(seq 1 "$steps"); do
    x=$(( p[0] + (p[2] - p[0]) * i / steps ))
    phase=$(( i % 12 ))
    wave=$(( phase < 6 ? phase : 12 - phase ))
    y=$(( p[1] - p[3] * wave / 6 ))
    xdotool mousemove "$(to_screen_x "$x")" "$(to_screen_y "$y")"
    sleep 0.03
done
xdotool mouseup 1
sleep 0.4
import -display "$display" -window root "$out/standalone-simplify-painted.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

xdotool key ctrl+a
sleep 0.2
xdotool key ctrl+q
sleep 0.6
import -display "$display" -window root "$out/standalone-simplify-panel.png" 2>/dev/null
e2e_drag "${p[4]}" "${p[5]}" "${p[6]}" "${p[5]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-simplify-two-points.png" 2>/dev/null
xdotool key Return
sleep 0.4
import -display "$display" -window root "$out/standalone-simplify-applied.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneSimplifyRun.SavedThePitchCurveWithTwoPoints'
