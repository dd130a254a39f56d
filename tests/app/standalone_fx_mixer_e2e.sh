#!/usr/bin/env bash
# As a musician adding an effect, in the standalone app under a virtual display with a fresh user
# folder: the synth tab, "Got it" and a deep scan of the system's VST3 effects; then the toolbar's
# mixer button, "+ Add effect", "maxim" typed into the picker and Return. ZaMaximX2 loads and its
# editor docks over the synth page (its native child window shows in `xwininfo -tree`); with it
# docked, the second row's picker takes "delay" and loads ZamDelay (docked too); the first frame's
# pop-out button floats it in a window of its own, that window's RE-DOCK brings it back and the
# frame's close button shuts it. Last the slot's mix knob is dragged down and the app quits: the
# saved "FxChain" holds ZaMaximX2 in the first slot with that mix. Screenshots go to the test
# output.
#
# Arguments: the app, the test binary, the test output folder.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

[ -d /usr/lib/vst3/ZaMaximX2.vst3 ] || { echo "ZaMaximX2 is not installed in /usr/lib/vst3"; exit 1; }

e2e_read_points "$tests" 'StandaloneSynthBrowserRun.PrintsWhereItPresses'
tab_x=${p[0]} tab_y=${p[1]} gotit_x=${p[2]} gotit_y=${p[3]} deep_x=${p[4]} deep_y=${p[5]} scan_x=${p[6]} scan_y=${p[7]}
e2e_read_points "$tests" 'StandaloneFxMixerRun.PrintsWhereItPresses'
mixer_x=${p[0]} mixer_y=${p[1]} add_x=${p[2]} add_y=${p[3]} knob_x=${p[4]} knob_y=${p[5]}
add2_x=${p[8]} add2_y=${p[9]}

fail() {
    echo "$1"
    import -display "$display" -window root "$out/failed.png" 2>/dev/null
    kill -9 "$app_pid" 2>/dev/null
    tail -20 "$home/app.log"
    exit 1
}

# Every window on the display as "id width height x y" (x and y on the screen), one a line.
all_windows() {
    xwininfo -display "$display" -root -tree 2>/dev/null | grep -E '^ +0x[0-9a-f]+ ' \
        | sed -n -E 's/^ *(0x[0-9a-f]+) .* ([0-9]+)x([0-9]+)[+-]+[0-9]+[+-]+[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*$/\1 \2 \3 \4 \5/p'
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_open_synth_page "$tab_x" "$tab_y" "$gotit_x" "$gotit_y" "$out"
e2e_click_answered "$deep_x" "$deep_y"
e2e_click_answered "$scan_x" "$scan_y"
e2e_wait_for_scan_list "$out"
grep -q 'ZaMaximX2' "$cache" || fail "the deep scan did not list ZaMaximX2"
sleep 1

e2e_click_answered "$mixer_x" "$mixer_y"
import -display "$display" -window root "$out/mixer-open.png" 2>/dev/null
before_windows=$(all_windows | cut -d' ' -f1)

# "+ Add effect" on the first row opens the picker; its search box has the keys.
e2e_click_answered "$add_x" "$add_y"
sleep 0.5
xdotool type --delay 80 maxim
sleep 0.6
import -display "$display" -window root "$out/picker-maxim.png" 2>/dev/null
xdotool key Return
sleep 1

# The effect loads through the scan child and docks its editor: a new native child window.
editor_line=""
for _ in $(seq 100); do
    editor_line=$(all_windows | while read -r id w h x y; do
        grep -qx "$id" <<< "$before_windows" && continue
        [ "$w" -gt 60 ] && [ "$h" -gt 40 ] && [ "$w" -lt 1200 ] && echo "$w $h $x $y"
    done | head -1)
    [ -n "$editor_line" ] && break
    sleep 0.2
done
xwininfo -display "$display" -root -tree > "$out/xwininfo-docked.txt" 2>&1
import -display "$display" -window root "$out/docked.png" 2>/dev/null
[ -n "$editor_line" ] || fail "no docked editor window appeared"
read -r ed_w ed_h ed_x ed_y <<< "$editor_line"

# With that editor docked, the second row's "+ Add effect" opens the picker and its search takes
# "delay" (not the roll, whose tool keys those letters are); Return loads ZamDelay, a mono effect.
e2e_click_answered "$add2_x" "$add2_y"
sleep 0.5
xdotool type --delay 80 delay
sleep 0.6
import -display "$display" -window root "$out/picker-delay-over-docked.png" 2>/dev/null
xdotool key Return
delay_docked=""
for _ in $(seq 100); do
    xwininfo -display "$display" -root -tree 2>/dev/null | grep -q 'ZamDelay"' && { delay_docked=1; break; }
    sleep 0.2
done
sleep 0.5
import -display "$display" -window root "$out/delay-added.png" 2>/dev/null
[ -n "$delay_docked" ] || fail "the picker opened over a docked editor did not load ZamDelay"

# The frame wraps the editor: 5 px border, 30 px header; its buttons sit at its right end.
frame_x=$(( ed_x - 5 )) frame_y=$(( ed_y - 30 ))
frame_w=$(( (ed_w > 80 ? ed_w : 80) + 10 ))
e2e_click_for_window $(( frame_x + frame_w - 66 + 14 )) $(( frame_y + 15 )) '^ZaMaximX2$'
floating="$e2e_new_window"
[ -n "$floating" ] || fail "the pop-out button made no window"
sleep 1
import -display "$display" -window root "$out/floating.png" 2>/dev/null

# RE-DOCK, the first pill of the window's header.
eval "$(xdotool getwindowgeometry --shell --prefix FLOAT_ "$floating")"
xdotool mousemove $(( FLOAT_X + 35 )) $(( FLOAT_Y + 15 )) click 1
gone=""
for _ in $(seq 50); do
    [ -z "$(xdotool search --name '^ZaMaximX2$' 2>/dev/null)" ] && { gone=1; break; }
    sleep 0.2
done
[ -n "$gone" ] || fail "RE-DOCK left the window open"
shows_editor() { xwininfo -display "$display" -root -tree 2>/dev/null | grep -q 'ZaMaximX2"'; }
docked=""
for _ in $(seq 50); do
    shows_editor && { docked=1; break; }
    sleep 0.2
done
sleep 0.5
import -display "$display" -window root "$out/redocked.png" 2>/dev/null
[ -n "$docked" ] || fail "RE-DOCK showed no editor"

# Docked anew; its close button shuts it. The frame is found again from where the editor now shows,
# as a person looks before clicking: the cascade may have moved it while ZamDelay's frame was docked.
# On a loaded machine the first click can reach the frame before its header takes presses: a person
# clicks again while the editor stays.
xwininfo -display "$display" -root -tree > "$out/xwininfo-redocked.txt" 2>&1
redocked_line=$(grep 'ZaMaximX2"' "$out/xwininfo-redocked.txt" | head -1 \
    | sed -n -E 's/^.* ([0-9]+)x([0-9]+)[+-]+[0-9]+[+-]+[0-9]+ +\+(-?[0-9]+)\+(-?[0-9]+).*$/\1 \2 \3 \4/p')
if [ -n "$redocked_line" ]; then
    read -r ed_w ed_h ed_x ed_y <<< "$redocked_line"
    frame_x=$(( ed_x - 5 )) frame_y=$(( ed_y - 30 ))
    frame_w=$(( (ed_w > 80 ? ed_w : 80) + 10 ))
fi
closed=""
for attempt in 1 2; do
    xdotool mousemove $(( frame_x + frame_w - 35 + 14 )) $(( frame_y + 15 )) click 1
    for _ in $(seq 25); do
        shows_editor || { closed=1; break 2; }
        sleep 0.2
    done
    echo "the frame's close button was clicked again"
done
import -display "$display" -window root "$out/closed.png" 2>/dev/null
[ -n "$closed" ] || fail "the frame's close button left the editor open"

# The slot's mix knob, dragged down by half its range.
e2e_drag "$knob_x" "$knob_y" "$knob_x" $(( knob_y + 65 ))
import -display "$display" -window root "$out/mix-dragged.png" 2>/dev/null

e2e_quit
cp "$settings" "$out/" 2>/dev/null
NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneFxMixerRun.Saved*'
