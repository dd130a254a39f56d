#!/usr/bin/env bash
# As a musician meeting the synth page, in the standalone app under a virtual display, with a fresh
# user folder and FixSynth in ~/.vst3 beside the system's own VST3 effects: the synth tab, "Got it"
# on the quick-start card, "Deep Scan" and "Scan" on its question; once the scan has written its
# list, a screenshot, whose UNKNOWN list must hold FixSynth alone (the effects of /usr/lib/vst3 are
# listed as effects, for the mixer, not as synths); then
# "fix" typed into the search box, after which it still holds FixSynth; last, the gear's "Add scan
# path..." with a folder chosen, which the settings file then holds. Screenshots go to the test
# output.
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

e2e_read_points "$tests" 'StandaloneSynthBrowserRun.PrintsWhereItPresses'
tab_x=${p[0]} tab_y=${p[1]} gotit_x=${p[2]} gotit_y=${p[3]} deep_x=${p[4]} deep_y=${p[5]}
scan_x=${p[6]} scan_y=${p[7]} search_x=${p[8]} search_y=${p[9]} gear_x=${p[10]} gear_y=${p[11]}

e2e_seed_home() {
    mkdir -p "$home/.vst3"
    cp -r "$fixsynth" "$home/.vst3/"
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_open_synth_page "$tab_x" "$tab_y" "$gotit_x" "$gotit_y" "$out"
e2e_click_answered "$deep_x" "$deep_y"
import -display "$display" -window root "$out/deep-scan-question.png" 2>/dev/null
e2e_click_answered "$scan_x" "$scan_y"

# The deep scan writes its list when it ends; the page shows it right after.
e2e_wait_for_scan_list "$out"
sleep 1
xdotool mousemove "$(content_x 2)" "$(content_y 2)"
sleep 0.4
import -display "$display" -window root "$out/scanned.png" 2>/dev/null \
    || { echo "no screenshot: ImageMagick's import is missing"; kill -9 "$app_pid"; exit 1; }

xdotool mousemove "$(to_screen_x "$search_x")" "$(to_screen_y "$search_y")" click 1
sleep 0.3
xdotool type --delay 80 fix
sleep 1
xdotool mousemove "$(content_x 2)" "$(content_y 2)"
sleep 0.4
import -display "$display" -window root "$out/searched.png" 2>/dev/null

# The gear's menu: its first item a hand can choose is "Add scan path..."; in the folder chooser
# the folder's path typed into its "file:" box, Return to go into it and "Open" to choose it.
added="$home/More Plugins"
mkdir -p "$added"
e2e_click_answered "$gear_x" "$gear_y"
import -display "$display" -window root "$out/gear-menu.png" 2>/dev/null
xdotool key Down
sleep 0.2
xdotool key Return
chooser=""
for _ in $(seq 50); do
    chooser=$(xdotool search --name 'Select plugin scan directory' 2>/dev/null | head -1)
    [ -n "$chooser" ] && break
    sleep 0.2
done
[ -n "$chooser" ] || { echo "no folder chooser appeared"; import -display "$display" -window root "$out/no-chooser.png" 2>/dev/null; kill -9 "$app_pid"; exit 1; }
sleep 0.5
import -display "$display" -window root "$out/folder-chooser.png" 2>/dev/null
# The chooser's "file:" box runs along its bottom, above the buttons.
eval "$(xdotool getwindowgeometry --shell "$chooser" | sed 's/^/CHOOSER_/')"
xdotool mousemove $(( CHOOSER_X + CHOOSER_WIDTH / 2 )) $(( CHOOSER_Y + CHOOSER_HEIGHT - 62 )) click 1
sleep 0.3
xdotool type --delay 30 "$added"
xdotool key Return
sleep 0.5
xdotool mousemove $(( CHOOSER_X + CHOOSER_WIDTH - 57 )) $(( CHOOSER_Y + CHOOSER_HEIGHT - 23 )) click 1
for _ in $(seq 50); do
    grep -q "More Plugins" "$home/.config/Norvalento/settings.json" 2>/dev/null && break
    sleep 0.2
done
import -display "$display" -window root "$out/folder-added.png" 2>/dev/null

e2e_quit
cp "$cache" "$out/scan_results.cache"

status=0
grep -q '^3|FixSynth|' "$cache" || { echo "the scan did not list FixSynth as unknown"; status=1; }
grep -q '^[0-9]|ZamComp|/usr/lib/vst3/.*|effect' "$cache" || { echo "the scan did not list the system's effects as effects"; status=1; }
NV_E2E_SCANNED_SHOT="$out/scanned.png" NV_E2E_SEARCHED_SHOT="$out/searched.png" \
NV_E2E_CONTENT_SCREEN="$(content_x 0),$(content_y 0)" \
    "$tests" --gtest_filter='StandaloneSynthBrowserRun.TheUnknownListHoldsFixSynthAlone' || status=1
grep -q "More Plugins" "$home/.config/Norvalento/settings.json" \
    || { echo "the settings file does not hold the folder added through the gear"; status=1; }
cp "$home/.config/Norvalento/settings.json" "$out/settings.json" 2>/dev/null
exit $status
