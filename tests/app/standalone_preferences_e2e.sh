#!/usr/bin/env bash
# As a person would: the standalone app under a virtual display; answer the first-run question,
# open the settings menu and choose "User Preferences..." with the keys, press "Quick Delete" and
# "125%", quit through the close button. The settings file, read by python3, must hold
# rightClickMode 1 and uiScale 125, and the window must have grown 1.25 times within the largest
# size a scale change grows it to (2000 x 1200 of content). A screenshot goes to the test output.
#
# Arguments: the app, the test binary (it says where to click), the test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandalonePreferencesRun.SaysWhereItClicks'
e2e_start "$app"
e2e_answer_output_mode_question "$out"

e2e_content_size

# The settings menu: "Customize Shortcuts", "Change Design", then "User Preferences...".
e2e_click_answered "${p[0]}" "${p[1]}"
sleep 0.3
for _ in 1 2 3; do
    xdotool key Down
    sleep 0.1
done
before=$(e2e_window_digest)
xdotool key Return
e2e_wait_for_change "$before"

e2e_click_answered "${p[2]}" "${p[3]}"
import -display "$display" -window root "$out/standalone-preferences.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
e2e_click "${p[4]}" "${p[5]}"

e2e_wait_for_growth

e2e_fit_on_screen
e2e_quit
e2e_saved_preferences "$out"

status=0
e2e_check_growth 5 4

python3 - "$preferences" <<'PY' || status=1
import json, sys
saved = json.load(open(sys.argv[1]))
problems = []
if saved.get("rightClickMode") != 1:
    problems.append("rightClickMode is %r, not 1" % saved.get("rightClickMode"))
if saved.get("uiScale") != 125:
    problems.append("uiScale is %r, not 125" % saved.get("uiScale"))
print("\n".join(problems) or "the settings file holds what the preferences set")
sys.exit(1 if problems else 0)
PY

exit $status
