#!/usr/bin/env bash
# As a musician choosing an instrument, in the standalone app under a virtual display, with a fresh
# user folder and FixSynth in ~/.vst3: the synth tab, "Got it" on the quick-start card, "Browse..."
# with "Scan for all VSTs..." (the menu's last item) and "Scan" on its question; once the scan has
# written its list, "Browse..." again and FixSynth from its detected synths. FixSynth's editor
# opens in its own window ("FixSynth - Norvalento"); its RE-DOCK and the "Piano Roll" tab leave no
# window of the synth over the roll; a quit; the state saved holds FixSynth and the
# load log has its lines from [0] to [12]. Screenshots go to the test output.
#
# Arguments: the app, the test binary, the test output folder, FixSynth's library (inside its
# bundle, at <bundle>/Contents/x86_64-linux/).
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
fixsynth=$(dirname "$(dirname "$(dirname "$4")")")
mkdir -p "$out"

[ -d "$fixsynth" ] || { echo "no FixSynth bundle at $fixsynth"; exit 1; }

e2e_read_points "$tests" 'StandaloneSynthChoiceRun.PrintsWhereItPresses'
tab_x=${p[0]} tab_y=${p[1]} gotit_x=${p[2]} gotit_y=${p[3]} browse_x=${p[4]} browse_y=${p[5]}
scan_x=${p[6]} scan_y=${p[7]}

e2e_seed_home() {
    mkdir -p "$home/.vst3"
    cp -r "$fixsynth" "$home/.vst3/"
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_open_synth_page "$tab_x" "$tab_y" "$gotit_x" "$gotit_y" "$out"

# "Browse...": the scan item is the menu's last while no synth is hosted.
e2e_click_answered "$browse_x" "$browse_y"
sleep 0.3
import -display "$display" -window root "$out/synth-menu.png" 2>/dev/null
xdotool key Up
sleep 0.2
xdotool key Return
sleep 0.5
import -display "$display" -window root "$out/deep-scan-question.png" 2>/dev/null
e2e_click_answered "$scan_x" "$scan_y"

e2e_wait_for_scan_list "$out"
sleep 1
cp "$cache" "$out/scan_results.cache"

# FixSynth's place among the detected synths: the list is the cache's entries in order; the
# menu's three items above them come first.
index=$(grep -E '^[0-9]+\|' "$cache" | grep -n '^[0-9]*|FixSynth|' | head -1 | cut -d: -f1)
[ -n "$index" ] || { echo "the scan did not list FixSynth"; kill -9 "$app_pid"; exit 1; }

e2e_click_answered "$browse_x" "$browse_y"
sleep 0.3
import -display "$display" -window root "$out/synth-menu-detected.png" 2>/dev/null
for _ in $(seq $(( 3 + index ))); do
    xdotool key Down
    sleep 0.05
done
xdotool key Return

window=""
for _ in $(seq 100); do
    window=$(xdotool search --name 'FixSynth - Norvalento' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.2
done
sleep 0.8
import -display "$display" -window root "$out/fixsynth-detached.png" 2>/dev/null
[ -n "$window" ] || { echo "FixSynth's editor did not open in its own window"; cat "$home/app.log"; kill -9 "$app_pid"; exit 1; }

# RE-DOCK, the first pill of the window's header, brings the editor onto the synth page; then the
# "Piano Roll" tab: no window of the synth may stay viewable over the roll.
window_ids() { xwininfo -display "$display" -root -tree 2>/dev/null | grep -oE '^ +0x[0-9a-f]+' | tr -d ' '; }
viewable_big() {
    xwininfo -display "$display" -id "$1" 2>/dev/null | awk '/Map State:/ { m = $3 } /Width:/ { w = $2 } /Height:/ { h = $2 }
        END { if (m == "IsViewable" && w > 60 && h > 40) print "yes" }'
}
before_redock=$(window_ids)
eval "$(xdotool getwindowgeometry --shell --prefix SYNTH_ "$window")"
xdotool mousemove $(( SYNTH_X + 35 )) $(( SYNTH_Y + 16 )) click 1
for _ in $(seq 50); do
    [ -z "$(xdotool search --name 'FixSynth - Norvalento' 2>/dev/null)" ] && break
    sleep 0.2
done
sleep 1
import -display "$display" -window root "$out/fixsynth-redocked.png" 2>/dev/null
[ -z "$(xdotool search --name 'FixSynth - Norvalento' 2>/dev/null)" ] || { echo "RE-DOCK left the synth's window open"; kill -9 "$app_pid"; exit 1; }
e2e_click_answered "$tab_x" "$tab_y"
sleep 1
import -display "$display" -window root "$out/roll-after-redock.png" 2>/dev/null
for id in $(window_ids); do
    grep -qx "$id" <<< "$before_redock" && continue
    if [ -n "$(viewable_big "$id")" ]; then
        xwininfo -display "$display" -root -tree > "$out/xwininfo-roll-after-redock.txt" 2>&1
        echo "a window of the synth ($id) stays over the roll after RE-DOCK and the Piano Roll tab"
        kill -9 "$app_pid"
        exit 1
    fi
done

log=$(find "$home" -name 'plugin_load_breadcrumbs.log' 2>/dev/null | head -1)
e2e_quit
[ -n "$log" ] && cp "$log" "$out/plugin_load_breadcrumbs.log"

NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_LOAD_LOG="$log" \
    "$tests" --gtest_filter='StandaloneSynthChoiceRun.TheChosenSynthWasSavedAndLogged'
