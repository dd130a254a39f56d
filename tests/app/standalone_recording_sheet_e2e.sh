#!/usr/bin/env bash
# As a person would: answer the first-run question; right-click the record button and choose
# "Recording Settings..." with the keys; on the sheet press "+" three times, "High sample" and the
# "Record raw and simplified" card, then "Done"; quit through the window's close button. The
# settings file, read by python3, must hold recordOffsetMs 15, mpeHighSampleRecording true and no
# keepTakeOriginal (the raw copy lasts only while the app runs). A screenshot of the sheet goes to
# the test output.
#
# Arguments: the app, the test binary (it says where to click), the test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandaloneRecordingSheetRun.SaysWhereItClicks'

e2e_start "$app"
e2e_answer_output_mode_question "$out"

# The record button's menu: "Notes", then "Recording Settings...".
before=$(e2e_window_digest)
xdotool mousemove "$(to_screen_x "${p[0]}")" "$(to_screen_y "${p[1]}")" click 3
e2e_wait_for_change "$before"
sleep 0.3
xdotool key Down
sleep 0.1
xdotool key Down
sleep 0.1
before=$(e2e_window_digest)
xdotool key Return
e2e_wait_for_change "$before"

for _ in 1 2 3; do
    e2e_click_answered "${p[2]}" "${p[3]}"
done
e2e_click_answered "${p[4]}" "${p[5]}"
e2e_click_answered "${p[6]}" "${p[7]}"
import -display "$display" -window root "$out/standalone-recording-sheet.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click_answered "${p[8]}" "${p[9]}"
e2e_quit

e2e_saved_preferences "$out"

python3 - "$preferences" <<'PY'
import json, sys
saved = json.load(open(sys.argv[1]))
problems = []
if saved.get("recordOffsetMs") != 15:
    problems.append("recordOffsetMs is %r, not 15" % saved.get("recordOffsetMs"))
if saved.get("mpeHighSampleRecording") is not True:
    problems.append("mpeHighSampleRecording is %r, not true" % saved.get("mpeHighSampleRecording"))
if "keepTakeOriginal" in saved:
    problems.append("keepTakeOriginal was saved")
print("\n".join(problems) or "the settings file holds what the sheet set")
sys.exit(1 if problems else 0)
PY
