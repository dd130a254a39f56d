#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a note drawn with the Pencil,
# Ctrl+L opens the LFO dialog over it, a click on the Square button, a click on Apply, and the app
# quits; the state it saved must hold the note with one pitch LFO of 4 cycles, 2 semitones deep,
# with the Square shape. The test binary says where to click (as an editor of the app's size lays
# out the roll and the dialog) and checks the saved state. A screenshot shows the open dialog.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneLfoRun.PrintsWhereItClicks'

e2e_lfo_dialog_on_a_new_note "$1" "$out"
import -display "$display" -window root "$out/standalone-lfo-dialog.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[4]}" "${p[5]}"
sleep 0.3
e2e_click "${p[6]}" "${p[7]}"
sleep 0.3
import -display "$display" -window root "$out/standalone-lfo-applied.png" 2>/dev/null
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneLfoRun.SavedOnePitchLfoWithTheSquareShape'
