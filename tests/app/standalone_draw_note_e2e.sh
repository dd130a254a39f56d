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
title_bar=26   # the framework's own title bar of the standalone window
IFS=, read -r roll_x roll_y <<< "${NV_E2E_ROLL_ORIGIN:-0,0}"
IFS=, read -r x0 y0 x1 y1 <<< "${NV_E2E_DRAG:-400,300,500,260}"
to_screen_x() { echo $(( X + roll_x + $1 )); }
to_screen_y() { echo $(( Y + title_bar + roll_y + $1 )); }

# The output-mode question covers the window 600 ms after it opens, dimming the roll round its
# card. Answer it on the MPE card; once it has gone the roll shows brighter again where it was
# dimmed, which proves that the question was visible.
IFS=, read -r card_x card_y <<< "${NV_E2E_MODE_CARD:-531,477}"
probe_x=$(( X + WIDTH / 2 )); probe_y=$(( Y + title_bar + 110 ))
pixel() { import -display "$display" -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | tail -1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -1; }
brightness() { local h=${1#\#}; echo $(( 16#${h:0:2} + 16#${h:2:2} + 16#${h:4:2} )); }
import -display "$display" -window root "$out/standalone-output-mode-question.png" 2>/dev/null
dimmed=$(pixel "$probe_x" "$probe_y")
[ -n "$dimmed" ] || { echo "no pixel could be read: ImageMagick's import is missing"; kill -9 "$app_pid"; exit 1; }
xdotool mousemove $(( X + card_x )) $(( Y + title_bar + card_y )) click 1
after=""
for _ in $(seq 50); do
    after=$(pixel "$probe_x" "$probe_y")
    [ "$after" != "$dimmed" ] && break
    sleep 0.1
done
if [ "$(brightness "$after")" -le "$(brightness "$dimmed")" ]; then
    echo "the output-mode question was not seen to close (pixel $dimmed, then $after)"; kill -9 "$app_pid"; exit 1
fi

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
