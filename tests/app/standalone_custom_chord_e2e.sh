#!/usr/bin/env bash
# As a person would: with the chord file holding one chord of the user's ("Stack": 0, 3, 10),
# answer the first-run question, click a key of the key column and press S for the Stamp tool, turn the wheel four steps with Ctrl
# held (Triads, 7ths, Extended, Special, Custom), click row 60 at beat 8 and quit through the
# window's close button. The saved state must hold 60, 63 and 70 at beat 8, 4 beats long, and the
# chord file must be byte for byte as it was. Screenshots before and after the click go to the
# test output.
#
# Arguments: the app, the test binary (it says where to click and reads the saved state back), the
# test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandaloneCustomChordRun.SaysWhereRow60AtBeat8Lies'
x=${p[0]}
y=${p[1]}

printf '%s' '[{"name":"Stack","intervals":[0,3,10]}]' > "$out/custom_chords.seed.json"
e2e_seed_home() {
    mkdir -p "$home/.config/Norvalento"
    cp "$out/custom_chords.seed.json" "$home/.config/Norvalento/custom_chords.json"
}

e2e_start "$app"
e2e_answer_output_mode_question "$out"

# A click on the key column gives the roll the keyboard (it only sounds the key), then S.
e2e_click 20 "$y"
xdotool mousemove "$(to_screen_x "$x")" "$(to_screen_y "$y")" key s
sleep 0.3
for _ in 1 2 3 4; do
    xdotool keydown ctrl click 4 keyup ctrl
    sleep 0.2
done

import -display "$display" -window root "$out/standalone-custom-chord-before.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "$x" "$y"
sleep 0.3
import -display "$display" -window root "$out/standalone-custom-chord-after.png" 2>/dev/null

e2e_quit

cmp "$out/custom_chords.seed.json" "$home/.config/Norvalento/custom_chords.json" \
    || { echo "the chord file changed"; exit 1; }

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneCustomChordRun.TheSavedStateHoldsTheUsersChord'
