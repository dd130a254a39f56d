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

e2e_content_size

e2e_click_answered "${p[0]}" "${p[1]}"
e2e_click "${p[2]}" "${p[3]}"

e2e_wait_for_growth

import -display "$display" -window root "$out/standalone-ui-scale.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_fit_on_screen
e2e_quit

status=0
e2e_check_growth 3 2

prefs=$(find "$home" -name settings.json | head -1)
if [ -z "$prefs" ] || ! grep -Eq '"uiScale"[[:space:]]*:[[:space:]]*150' "$prefs"; then
    echo "the saved preferences do not hold the 150 % scale:"; [ -n "$prefs" ] && cat "$prefs"
    status=1
fi

exit $status
