#!/usr/bin/env bash
# As a person would: answer the first-run output-mode question, choose the Stamp tool by its
# button in the top strip, click an empty cell of the grid, quit through the window's close
# button; the state the app saved on quit must hold the stamp's chord at that cell's row.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh:
#   NV_E2E_STAMP_BUTTON="x,y"  the Stamp button's middle in roll pixels (the check confirms it)
#   NV_E2E_CELL="x,y"          the clicked cell in roll pixels (default 400,300)
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_start "$app"
IFS=, read -r bx by <<< "${NV_E2E_STAMP_BUTTON:-1323,26}"
IFS=, read -r cx cy <<< "${NV_E2E_CELL:-400,300}"
e2e_answer_output_mode_question "$out"

e2e_click "$bx" "$by"
e2e_click "$cx" "$cy"
sleep 0.2

import -display "$display" -window root "$out/standalone-stamp.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_STAMP_BUTTON="$bx,$by" NV_E2E_CELL="$cx,$cy" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheStampedChord'
