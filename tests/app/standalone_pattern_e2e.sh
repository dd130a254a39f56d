#!/usr/bin/env bash
# As a person would: answer the first-run question, draw three notes with the Pencil (rows 60, 64
# and 67 at beats 2, 3 and 5), select them all with Ctrl+A, right-click one and choose the note
# menu's last item, "Save as Pattern...", type "My Riff #1" and Return; press S for the Stamp tool,
# open the panel's Patterns tab, click the new card, then row 72 at beat 16; quit through the
# window's close button. The stamp file My_Riff_1.nvkstamp must be JSON of version 1 with three
# notes, and the saved state must hold the three notes and their copy from beat 16 at row 72.
# Screenshots of the open card and of the browser go to the test output.
#
# Arguments: the app, the test binary (it says where to click and reads the saved state back), the
# test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandalonePatternRun.SaysWhereTheNotesThePanelAndRow72AtBeat16Lie'
# p: three notes, the Patterns tab, the first card, row 72 at beat 16.

e2e_start "$app"
e2e_answer_output_mode_question "$out"

e2e_choose_pencil "${p[0]}" "${p[1]}"
for i in 0 2 4; do
    e2e_click_answered "${p[$i]}" "${p[$((i + 1))]}"
done
xdotool key ctrl+a
sleep 0.3

# The note menu opens when the right button is released over a note; its last item is taken with
# the Up key and Return once the window shows the menu.
before=$(e2e_window_digest)
xdotool mousemove "$(to_screen_x $(( p[0] + 4 )))" "$(to_screen_y "${p[1]}")" click 3
sleep 1
xdotool key Up
sleep 0.3
xdotool key Return
e2e_wait_for_change "$before"
sleep 0.5
import -display "$display" -window root "$out/standalone-pattern-card.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

xdotool type --delay 60 'My Riff #1'
sleep 0.3
before=$(e2e_window_digest)
xdotool key Return
e2e_wait_for_change "$before"

# A click on the key column gives the roll the keyboard (it only sounds the key), then S.
e2e_click 20 "${p[11]}"
xdotool mousemove "$(to_screen_x "${p[10]}")" "$(to_screen_y "${p[11]}")" key s
sleep 0.5
e2e_click_answered "${p[6]}" "${p[7]}"
e2e_click_answered "${p[8]}" "${p[9]}"
import -display "$display" -window root "$out/standalone-pattern-browser.png" 2>/dev/null || true
e2e_click_answered "${p[10]}" "${p[11]}"
import -display "$display" -window root "$out/standalone-pattern-placed.png" 2>/dev/null || true

e2e_quit

stamp=$(find "$home" -name 'My_Riff_1.nvkstamp' | head -1)
[ -n "$stamp" ] || { echo "no stamp file My_Riff_1.nvkstamp was written"; find "$home" -name '*.nvkstamp'; exit 1; }
python3 - "$stamp" <<'PY' || exit 1
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    stamp = json.load(f)
assert stamp["version"] == 1, stamp["version"]
assert stamp["name"] == "My Riff #1", stamp["name"]
assert len(stamp["notes"]) == 3, len(stamp["notes"])
PY

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandalonePatternRun.TheSavedStateHoldsThePhraseAndItsCopyFromBeat16'
