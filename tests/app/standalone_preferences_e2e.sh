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

content_w=$(( WIDTH - 2 * e2e_frame ))
content_h=$(( HEIGHT - 2 * e2e_frame - e2e_title_bar ))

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

# The window follows the editor's new size a moment later.
grown_w=0
grown_h=0
for _ in $(seq 50); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    grown_w=$(( WIDTH - 2 * e2e_frame ))
    grown_h=$(( HEIGHT - 2 * e2e_frame - e2e_title_bar ))
    [ "$grown_w" -gt "$content_w" ] && break
    sleep 0.2
done

want_w=$(( content_w * 5 / 4 )); [ "$want_w" -gt 2000 ] && want_w=2000
want_h=$(( content_h * 5 / 4 )); [ "$want_h" -gt 1200 ] && want_h=1200

# The grown window reaches past the virtual screen's right edge: it is moved to the screen's
# corner and made to fit, as a person would, so that its close button can be pressed.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1800 1000
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
e2e_quit
e2e_saved_preferences "$out"

# The limits hold the window, whose frame and title bar then take their share of it: the content
# may come out that much smaller than the scaled size.
status=0
slack_w=$(( 2 * e2e_frame + 2 ))
slack_h=$(( 2 * e2e_frame + e2e_title_bar + 2 ))
if [ "$grown_w" -gt $(( want_w + 2 )) ] || [ "$grown_w" -lt $(( want_w - slack_w )) ] \
   || [ "$grown_h" -gt $(( want_h + 2 )) ] || [ "$grown_h" -lt $(( want_h - slack_h )) ]; then
    echo "the window's content went from ${content_w}x${content_h} to ${grown_w}x${grown_h}, not about ${want_w}x${want_h}"
    status=1
fi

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
