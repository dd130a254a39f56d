#!/usr/bin/env bash
# As a person would: the standalone app in a real window under a virtual display; answer the
# first-run question of how notes leave the app (MPE), open the shortcut sheet with the button in
# the grid's bottom-left corner, choose "Customize Shortcuts", click the Pencil's key and type r
# (Quick Ramp's key), press "Done", quit through the window's close button. The settings file the
# app wrote must give the Pencil r and Quick Ramp no key. A screenshot of the editor with its
# message goes to the test output.
#
# Arguments: the app, the test binary (it reads the settings back), the test output folder.
# Places, in pixels of the roll (default: a 1388 x 796 roll at 100 %, whose sheet is 780 x 720 at
# (304, 38)), can be set from outside:
#   NV_E2E_ROLL_ORIGIN="x,y"      top-left of the roll inside the window's content (default 0,0)
#   NV_E2E_SHEET_BUTTON="x,y"     the shortcut sheet's corner button
#   NV_E2E_CUSTOMIZE="x,y"        the sheet's "Customize Shortcuts" button
#   NV_E2E_PENCIL_KEY="x,y"       the Pencil's key cell in the customize view
#   NV_E2E_DONE="x,y"             the customize view's "Done"
#   NV_E2E_MODE_CARD, NV_E2E_MODE_RULE: as in standalone_draw_note_e2e.sh
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"

display=":$(( 90 + RANDOM % 400 ))"
home=$(mktemp -d)
trap 'kill $xvfb_pid 2>/dev/null; rm -rf "$home"' EXIT

Xvfb "$display" -screen 0 1920x1080x24 -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    xdpyinfo -display "$display" >/dev/null 2>&1 && break
    sleep 0.1
done
export DISPLAY="$display"

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 150); do
    if ! kill -0 "$app_pid" 2>/dev/null; then
        echo "the app exited before showing its window"; cat "$home/app.log"; exit 1
    fi
    window=$(xdotool search --name '^Norvalento$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || { echo "no window named Norvalento appeared"; kill -9 "$app_pid"; exit 1; }
sleep 1

eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT
# The framework's standalone window draws its own 4-pixel border round its 26-pixel title bar
# and its content.
frame=4
title_bar=26
IFS=, read -r roll_x roll_y <<< "${NV_E2E_ROLL_ORIGIN:-0,0}"
click_roll() { xdotool mousemove $(( X + frame + roll_x + $1 )) $(( Y + frame + title_bar + roll_y + $2 )) click 1; sleep 0.4; }

# The output-mode question, answered as in the drawing run.
IFS=, read -r card_x card_y <<< "${NV_E2E_MODE_CARD:-531,477}"
IFS=, read -r rule_x rule_y <<< "${NV_E2E_MODE_RULE:-700,228}"
pixel() { import -display "$display" -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1; }
coloured() {
    local h; h=$(pixel $(( X + frame + rule_x )) $(( Y + frame + title_bar + rule_y ))); h=${h#\#}
    [ -n "$h" ] || return 1
    local r=$(( 16#${h:0:2} )) g=$(( 16#${h:2:2} )) b=$(( 16#${h:4:2} ))
    local hi=$(( r > g ? (r > b ? r : b) : (g > b ? g : b) )) lo=$(( r < g ? (r < b ? r : b) : (g < b ? g : b) ))
    [ $(( hi - lo )) -gt 60 ]
}
shown=""
for _ in $(seq 100); do
    coloured && { shown=1; break; }
    sleep 0.1
done
[ -n "$shown" ] || { echo "the output-mode question did not show"; kill -9 "$app_pid"; exit 1; }
xdotool mousemove $(( X + frame + card_x )) $(( Y + frame + title_bar + card_y )) click 1
gone=""
for _ in $(seq 50); do
    coloured || { gone=1; break; }
    sleep 0.1
done
[ -n "$gone" ] || { echo "the output-mode question did not close"; kill -9 "$app_pid"; exit 1; }

IFS=, read -r button_x button_y <<< "${NV_E2E_SHEET_BUTTON:-61,741}"
IFS=, read -r customize_x customize_y <<< "${NV_E2E_CUSTOMIZE:-444,726}"
IFS=, read -r pencil_x pencil_y <<< "${NV_E2E_PENCIL_KEY:-356,163}"
IFS=, read -r done_x done_y <<< "${NV_E2E_DONE:-1024,726}"

click_roll "$button_x" "$button_y"
import -display "$display" -window root "$out/standalone-shortcut-sheet.png" 2>/dev/null
click_roll "$customize_x" "$customize_y"
click_roll "$pencil_x" "$pencil_y"
xdotool key r
sleep 0.4
import -display "$display" -window root "$out/standalone-rebind-pencil.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
click_roll "$done_x" "$done_y"

# Quit normally: the close button at the title bar's right end.
xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the app did not quit from its close button"; kill -9 "$app_pid"; exit 1
fi

settings=$(find "$home" -name 'settings.json' | head -1)
[ -f "$settings" ] || { echo "the app saved no settings.json"; cat "$home/app.log"; exit 1; }
cp "$settings" "$out/settings.json"

NV_E2E_SAVED_PREFERENCES="$settings" "$tests" --gtest_filter='StandaloneSavedShortcuts.*'
