#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a recording of three one-second
# sines (A3, C4, E4) is dropped on the roll from outside, as a file manager drops it (XDND); the
# Scan Audio dialog's "Scan"; once the spectrogram is drawn a screenshot, which must show the
# brightest bands on the rows of those pitches over beats 0-2, 2-4 and 4-6; then the Scan panel's
# "Extract MIDI (mono)"; then ten minutes of audio dropped and scanned, and a quit a second into
# that import, which must end the app within 2 s. The state saved must hold the three notes at about beats 0, 2
# and 4. Screenshots of the dialog and of the scan go to the test output.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

command -v sox >/dev/null || { echo "sox is missing"; exit 1; }
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is missing (scripts/deps.sh installs it)"; exit 1; }

e2e_read_points "$tests" 'StandaloneScanAudioRun.PrintsWhereItDropsAndPresses'
drop_x=${p[0]} drop_y=${p[1]} scan_x=${p[2]} scan_y=${p[3]} extract_x=${p[4]} extract_y=${p[5]}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

melody="$home/melody.wav"
for hz in 220 261.63 329.63; do
    sox -n -r 44100 -b 16 -c 1 "$home/sine-$hz.wav" synth 1 sine "$hz" vol 0.5
done
sox "$home/sine-220.wav" "$home/sine-261.63.wav" "$home/sine-329.63.wav" "$melody"

before=$(e2e_window_digest)
/usr/bin/python3 "$(dirname "$0")/xdnd_drop.py" "$window" "$(to_screen_x "$drop_x")" "$(to_screen_y "$drop_y")" "$melody" \
    || { echo "the drop did not go through"; kill -9 "$app_pid"; exit 1; }
e2e_wait_for_change "$before"
import -display "$display" -window root "$out/scan-audio-dialog.png" 2>/dev/null

# "Scan", then wait for the analysis: the screen settles once the spectrogram is drawn.
e2e_click_answered "$scan_x" "$scan_y"
last=""
for _ in $(seq 50); do
    sleep 0.3
    now=$(e2e_window_digest)
    [ "$now" = "$last" ] && break
    last=$now
done
# Away from the grid, so that no hover mark lies over the bands.
xdotool mousemove "$(content_x 2)" "$(content_y 2)"
sleep 0.4
import -display "$display" -window root "$out/scanned.png" 2>/dev/null \
    || { echo "no screenshot: ImageMagick's import is missing"; kill -9 "$app_pid"; exit 1; }

e2e_click_answered "$extract_x" "$extract_y"
sleep 1.5
import -display "$display" -window root "$out/extracted.png" 2>/dev/null

# Ten minutes of audio dropped and scanned, and the window closed a second into the import: the
# import stops at its next check between two reads, so the app is gone within 2 s of the click.
long="$home/ten-minutes.wav"
sox -n -r 48000 -b 16 -c 1 "$long" synth 600 sine 440 vol 0.5
before=$(e2e_window_digest)
/usr/bin/python3 "$(dirname "$0")/xdnd_drop.py" "$window" "$(to_screen_x "$drop_x")" "$(to_screen_y "$drop_y")" "$long" \
    || { echo "the drop of the long recording did not go through"; kill -9 "$app_pid"; exit 1; }
e2e_wait_for_change "$before"
e2e_click_answered "$scan_x" "$scan_y"
sleep 1
import -display "$display" -window root "$out/long-import.png" 2>/dev/null
quit_clicked=$EPOCHREALTIME
xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
for _ in $(seq 20); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && { echo "the app did not quit within 2 s while it imported ten minutes of audio"; kill -9 "$app_pid"; exit 1; }
awk -v a="$quit_clicked" -v b="$EPOCHREALTIME" 'BEGIN { printf "the app quit %.2f s after the click, during the import\n", b - a }'
e2e_quit

NV_E2E_SCAN_SHOT="$out/scanned.png" NV_E2E_ROLL_SCREEN="$(to_screen_x 0),$(to_screen_y 0)" NV_E2E_SAVED_SETTINGS="$settings" \
    "$tests" --gtest_filter='StandaloneScanAudioRun.TheScreenshotShowsTheBandsOnTheirRows:StandaloneScanAudioRun.SavedTheExtractedMelody'
