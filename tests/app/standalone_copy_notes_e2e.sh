#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: draw two notes with the
# Pencil, draw a box over both with Ctrl, drag one of them with Shift two beats to the right, and
# quit; the state the app saved must hold the two notes and their copies two beats later.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# Besides the settings of standalone_e2e_lib.sh, in roll pixels:
#   NV_E2E_NOTES="x0,y0,x1,y1"  where the two notes are clicked (default 400,300,520,300)
#   NV_E2E_BOX="x0,y0,x1,y1"    the Ctrl box (default 360,270,600,330)
#   NV_E2E_COPY="x0,y0,x1,y1"   the Shift drag (default 420,300,504,300: two beats at the start's
#                               zoom, 41.9 px to the beat)
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_start "$1"
e2e_answer_output_mode_question "$out"
IFS=, read -r ax ay bx by <<< "${NV_E2E_NOTES:-400,300,520,300}"
IFS=, read -r box0 boy0 box1 boy1 <<< "${NV_E2E_BOX:-360,270,600,330}"
IFS=, read -r cx0 cy0 cx1 cy1 <<< "${NV_E2E_COPY:-420,300,504,300}"

e2e_choose_pencil "$box0" "$boy0"
e2e_click "$ax" "$ay"
e2e_click "$bx" "$by"
e2e_drag "$box0" "$boy0" "$box1" "$boy1" ctrl
e2e_drag "$cx0" "$cy0" "$cx1" "$cy1" shift
sleep 0.2
import -display "$display" -window root "$out/standalone-copy-notes.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_NOTES="$ax,$ay,$bx,$by" NV_E2E_COPY="$cx0,$cy0,$cx1,$cy1" \
    "$tests" --gtest_filter='StandaloneSavedState.HoldsTheCopiedNotes'
