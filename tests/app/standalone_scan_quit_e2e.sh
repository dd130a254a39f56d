#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a ten-minute recording made
# with sox is dropped on the roll, the Scan Audio dialog's "Scan", and one second into the import
# the window's close button. The app must be gone within two seconds of that press: quitting
# stops the import between two chunks of its decode or two frames of its analysis.
#
# Arguments: the app, the test binary, the test output folder.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

command -v sox >/dev/null || { echo "sox is missing"; exit 1; }
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "python3-xlib is missing (scripts/deps.sh installs it)"; exit 1; }

e2e_read_points "$tests" 'StandaloneScanAudioRun.PrintsWhereItDropsAndPresses'
drop_x=${p[0]} drop_y=${p[1]} scan_x=${p[2]} scan_y=${p[3]}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

long="$home/ten-minutes.wav"
sox -n -r 48000 -b 16 -c 2 "$long" synth 600 sine 220 sine 330 vol 0.5

before=$(e2e_window_digest)
/usr/bin/python3 "$(dirname "$0")/xdnd_drop.py" "$window" "$(to_screen_x "$drop_x")" "$(to_screen_y "$drop_y")" "$long" \
    || { echo "the drop did not go through"; kill -9 "$app_pid"; exit 1; }
e2e_wait_for_change "$before"

e2e_click_answered "$scan_x" "$scan_y"
sleep 1
import -display "$display" -window root "$out/importing.png" 2>/dev/null

pressed=$(date +%s%N)
xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
for _ in $(seq 40); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.05
done
gone=$(date +%s%N)
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the app was still running 2 s after its close button during an import"
    import -display "$display" -window root "$out/still-running.png" 2>/dev/null
    kill -9 "$app_pid"; cat "$home/app.log"; exit 1
fi
echo "quit $(( (gone - pressed) / 1000000 )) ms after the press, one second into a ten-minute import"
