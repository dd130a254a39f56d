#!/usr/bin/env bash
# The standalone app in a real window under a virtual display, on the dense sketch (2,000 curve
# notes, a quarter of them on screen): the performance display on (F10), 60 wheel steps over the
# roll as a hand would give them (30 through the pitches, 30 with Shift through time), the
# performance report copied (C) and its paint figures printed; then the window as the moved
# pictures left it must equal the same view painted from scratch in the same window. Screenshots
# go to the test output.
#
# Arguments: the app, the test binary (it writes the settings the app starts from and reads the
# report), the test output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"

. "$(dirname "$0")/standalone_e2e_lib.sh"
e2e_start_display

mkdir -p "$home/.config"
settings="$home/.config/Norvalento.settings"
NV_E2E_WRITE_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneWheelRun.WritesTheAppSettingsWithTheDenseSketch' >/dev/null \
    || { echo "could not write the app's settings"; exit 1; }

# Starts the app and waits for its window; sets app_pid and X, Y, WIDTH, HEIGHT.
start_app() {
    HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >>"$home/app.log" 2>&1 &
    app_pid=$!
    window=""
    for _ in $(seq 150); do
        kill -0 "$app_pid" 2>/dev/null || { echo "the app exited"; cat "$home/app.log"; exit 1; }
        window=$(xdotool search --name '^Norvalento$' 2>/dev/null | head -1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    [ -n "$window" ] || { echo "no window named Norvalento appeared"; kill -9 "$app_pid"; exit 1; }
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

quit_app() {
    xdotool mousemove $(( X + WIDTH - 13 )) $(( Y + 13 )) click 1
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || return 0
        sleep 0.1
    done
    echo "the app did not quit from its close button"; kill -9 "$app_pid"; exit 1
}

# The roll of a 1400 x 850 window: below the 26-pixel title bar and the toolbar, inside the
# window's 4-pixel border (the same place the drawing run uses); the shots take the grid.
frame=4
title_bar=26
# Before each shot the pointer rests over empty rows below the sketch, the same in both runs: what
# it hovers is drawn over the pictures and is not what the shots compare.
pointer_settle() { xdotool mousemove "$centre_x" $(( roll_y + 110 + 480 )); sleep 0.5; }
grid_shot() { import -display "$display" -window root -crop "1300x520+$(( roll_x + 60 ))+$(( roll_y + 110 ))" +repage "$1" 2>/dev/null; }

start_app
roll_x=$(( X + frame + 6 ))
roll_y=$(( Y + frame + title_bar + 48 ))
centre_x=$(( roll_x + 700 ))
centre_y=$(( roll_y + 380 ))

# The keys go to the roll once a click gave it the focus: a key of the keyboard column, which
# only sounds a note.
xdotool mousemove $(( roll_x + 20 )) "$centre_y" click 1
xdotool mousemove "$centre_x" "$centre_y"
xdotool key F10
sleep 0.5

xdotool click --repeat 30 --delay 16 5
xdotool keydown shift click --repeat 30 --delay 16 5 keyup shift
sleep 1

xdotool key c
sleep 0.5
NV_E2E_REPORT_OUT="$out/perf-report.txt" "$tests" --gtest_filter='StandaloneWheelRun.ReadsThePaintFiguresTheAppCopied' \
    | grep '^paint\.' || echo "no performance report read from the clipboard"

# The display off again, and a moment for the roll to draw its pictures sharp.
xdotool key F10
sleep 1
pointer_settle
grid_shot "$out/after-wheel-steps.png"

# The same view painted from scratch in the same window: Shift+P hides the pitch points and shows
# them again, and each time the note layer's picture is drawn whole anew. (A fresh start on the
# saved state would compare the hover's state as well: the wheel steps leave a point under the
# pointer's column ringed, which a start without them does not.)
xdotool key shift+p
sleep 0.7
grid_shot "$out/points-hidden.png"
xdotool key shift+p
sleep 1
grid_shot "$out/fresh-repaint.png"
quit_app

[ -s "$out/after-wheel-steps.png" ] && [ -s "$out/fresh-repaint.png" ] || { echo "no screenshots: ImageMagick's import is missing"; exit 1; }

# The points hidden must show: else the view was not drawn anew and the comparison proves nothing.
hidden=$(compare -metric AE -fuzz 3% "$out/after-wheel-steps.png" "$out/points-hidden.png" /dev/null 2>&1 >/dev/null)
echo "pixels changed by hiding the points: $hidden"
[ "${hidden%%.*}" -gt 1000 ] 2>/dev/null || { echo "Shift+P did not redraw the view"; exit 1; }

# Equal within the blend's rounding: no pixel off by more than 3 % of a channel's range.
differing=$(compare -metric AE -fuzz 3% "$out/after-wheel-steps.png" "$out/fresh-repaint.png" "$out/difference.png" 2>&1 >/dev/null)
echo "pixels differing by more than 3 %: $differing"
[ "${differing%%.*}" -eq 0 ] 2>/dev/null || { echo "the moved frame differs from a fresh repaint"; exit 1; }
