#!/usr/bin/env bash
# As a person would: in the standalone app under a virtual display, drag the key column's right
# edge far to the right, where it stops at its widest, then double-click the edge, which gives the
# column back its automatic width. The settings file holds the fixed width after the drag and 0
# after the double click. A screenshot of the wide column goes to the test output.
#
# Arguments: the app, the test output folder.
set -u
app="$1"
out="$2"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

e2e_start "$app"
e2e_answer_output_mode_question "$out"

# The preferences, where the key column's width is kept (not the app's window state).
settings_file() {
    find "$home" -name settings.json | head -1
}

# Waits until the settings file holds the width (up to 10 s: a busy machine writes it late);
# fails with what it holds.
expect_width() {
    local want=$1 got=""
    for _ in $(seq 100); do
        got=$(jq -r '.pianoKeyUserWidth' "$(settings_file)" 2>/dev/null)
        [ "$got" = "$want" ] && return 0
        sleep 0.1
    done
    echo "pianoKeyUserWidth is '$got', expected $want"; kill -9 "$app_pid"; exit 1
}

# The column is 46 px wide at first; its grip is the 6 px left of its edge.
e2e_drag 43 300 600 300 "" 12
expect_width 240
import -display "$display" -window root "$out/standalone-key-width.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

xdotool mousemove "$(to_screen_x 237)" "$(to_screen_y 300)" click --repeat 2 --delay 80 1
sleep 0.3
expect_width 0

e2e_quit
[ "$(jq -r '.pianoKeyUserWidth' "$(settings_file)")" = "0" ] || { echo "the width saved on quit is not 0"; exit 1; }
echo "key column width: 240 after the drag, automatic after the double click"
