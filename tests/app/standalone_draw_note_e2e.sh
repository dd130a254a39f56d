#!/usr/bin/env bash
# As a person would: the standalone app in a real window under a virtual display; answer the
# first-run question of how notes leave the app (MPE), choose the Pencil, drag one note on the
# grid, quit through the window's close button; the state the app saved on quit must hold that
# note. Screenshots of the question and of the window before quitting go to the test output.
#
# Arguments: the app, the test binary (it reads the saved state back), the test output folder.
# The roll's place in the window's content and the drag, in roll pixels, can be set from outside:
#   NV_E2E_ROLL_ORIGIN="x,y"   top-left of the roll inside the window's content (default 0,0)
#   NV_E2E_DRAG="x0,y0,x1,y1"  the drag in roll pixels (default 400,300,500,260)
#   NV_E2E_ROLL_SIZE="w,h"     the roll's size in the window (read by the check; default 1000,600)
#   NV_E2E_MODE_CARD="x,y"     where the output-mode question's MPE card is clicked, in the window's
#                              content (default: the card's middle in a 1400 x 850 window)
#   NV_E2E_MODE_RULE="x,y"     a pixel of the coloured rule under the question's title (likewise)
#   NV_E2E_DOUBLE_CLICK="dx"   after drawing, double-click the note dx roll pixels right of the
#                              drag's end (its middle); the check then expects NV_E2E_POINTS points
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
IFS=, read -r x0 y0 x1 y1 <<< "${NV_E2E_DRAG:-400,300,500,260}"
to_screen_x() { echo $(( X + frame + roll_x + $1 )); }
to_screen_y() { echo $(( Y + frame + title_bar + roll_y + $1 )); }

# The output-mode question covers the window 600 ms after it opens. It is seen by the coloured
# rule under its title (the grid beneath is grey); answer it on the MPE card and wait until the
# rule has gone. The rule's and the card's places hold for a 1400 x 850 window.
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
import -display "$display" -window root "$out/standalone-output-mode-question.png" 2>/dev/null
[ -n "$shown" ] || { echo "the output-mode question did not show"; kill -9 "$app_pid"; exit 1; }
xdotool mousemove $(( X + frame + card_x )) $(( Y + frame + title_bar + card_y )) click 1
gone=""
for _ in $(seq 50); do
    coloured || { gone=1; break; }
    sleep 0.1
done
[ -n "$gone" ] || { echo "the output-mode question did not close"; kill -9 "$app_pid"; exit 1; }

# The Pencil: its key, typed into the roll once a click on the grid gave it the focus.
xdotool mousemove "$(to_screen_x "$x0")" "$(to_screen_y "$y0")" key v

# One note: press, drag in small steps as a hand would, release.
xdotool mousemove "$(to_screen_x "$x0")" "$(to_screen_y "$y0")" mousedown 1
steps=10
for i in $(seq 1 $steps); do
    xdotool mousemove "$(to_screen_x $(( x0 + (x1 - x0) * i / steps )))" "$(to_screen_y $(( y0 + (y1 - y0) * i / steps )))"
    sleep 0.03
done
xdotool mouseup 1
sleep 0.5

# A double-click on the drawn note's middle adds a pitch point to it.
if [ -n "${NV_E2E_DOUBLE_CLICK:-}" ]; then
    xdotool mousemove "$(to_screen_x $(( x1 + NV_E2E_DOUBLE_CLICK )))" "$(to_screen_y "$y1")" click --repeat 2 --delay 120 1
    sleep 0.5
fi

import -display "$display" -window root "$out/standalone-draw-note.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

# Quit normally: the close button at the title bar's right end saves the state first.
xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$app_pid" 2>/dev/null; then
    echo "the app did not quit from its close button"; kill -9 "$app_pid"; exit 1
fi

settings="$home/.config/Norvalento.settings"
[ -f "$settings" ] || settings=$(find "$home" -name 'Norvalento.settings' | head -1)
[ -f "$settings" ] || { echo "the app saved no settings file"; cat "$home/app.log"; exit 1; }

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_DRAG="$x0,$y0,$x1,$y1" \
    "$tests" --gtest_filter='StandaloneSavedState.*'
