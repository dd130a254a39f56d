#!/usr/bin/env bash
# As a person would: the standalone app under a virtual display; answer the first-run question,
# open the help overlay from its button, choose "150%", quit through the close button. The window
# must have grown 1.5 times, held within the largest size a scale change grows it to
# (2000 x 1200 of content), and the settings file the app saved must hold the new scale.
#
# Arguments: the app, the test binary (it says where to click), the test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_read_points "$tests" 'StandaloneUiScaleRun.SaysWhereItClicks'
e2e_start "$app"
e2e_answer_output_mode_question "$out"

content_w=$(( WIDTH - 2 * e2e_frame ))
content_h=$(( HEIGHT - 2 * e2e_frame - e2e_title_bar ))

e2e_click_answered "${p[0]}" "${p[1]}"
e2e_click "${p[2]}" "${p[3]}"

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

import -display "$display" -window root "$out/standalone-ui-scale.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

want_w=$(( content_w * 3 / 2 )); [ "$want_w" -gt 2000 ] && want_w=2000
want_h=$(( content_h * 3 / 2 )); [ "$want_h" -gt 1200 ] && want_h=1200

# The grown window reaches past the virtual screen's right edge: it is moved to the screen's
# corner and made to fit, as a person would, so that its close button can be pressed.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 1800 1000
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
e2e_quit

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

prefs=$(find "$home" -name settings.json | head -1)
if [ -z "$prefs" ] || ! grep -Eq '"uiScale"[[:space:]]*:[[:space:]]*150' "$prefs"; then
    echo "the saved preferences do not hold the 150 % scale:"; [ -n "$prefs" ] && cat "$prefs"
    status=1
fi

exit $status
