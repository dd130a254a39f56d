#!/usr/bin/env bash
# As a person would: the app starts with FixSynth as its hosted synth (from a saved state); click
# the synth tab, then the detach icon of the embedded editor's header. A window "FixSynth -
# Norvalento" must appear; its RE-DOCK pill brings the editor back, and the settings the app saved
# hold "synthOpensDetached" false. A second run with "pluginHostingMode" 2 must show the synth's
# editor as a child X window of the app's window. Screenshots go to the test output.
#
# Arguments: the app, the test binary (it seeds the state and says where to click), the test
# output folder.
set -u
app="$1"
tests="$2"
out="$3"
mkdir -p "$out"
. "$(dirname "$0")/standalone_e2e_lib.sh"

seed="$out/Norvalento.settings.seed"
rm -f "$seed"
points=$(NV_E2E_PRINT_POINTS=1 NV_E2E_SEED_SETTINGS="$seed" "$tests" \
             --gtest_filter='StandaloneSynthDetachRun.SeedsTheStateAndSaysWhereItClicks' \
         | grep -o 'NV_E2E_POINTS=[0-9,-]*' | cut -d= -f2)
[ -n "$points" ] && [ -f "$seed" ] || { echo "the test binary did not seed the state"; exit 1; }
IFS=, read -r tab_x tab_y detach_x detach_y <<< "$points"

hosting_mode=0
e2e_seed_home() {
    mkdir -p "$home/.config/Norvalento"
    cp "$seed" "$home/.config/Norvalento.settings"
    printf '{"showModeOnboarding": false, "showWhatsNewOnStartup": false, "mixerPanelOpen": false, "showSynthQuickStart": false, "pluginHostingMode": %s}' \
        "$hosting_mode" > "$home/.config/Norvalento/settings.json"
}

# e2e_content_click X Y: a click in the window's content.
e2e_content_click() {
    xdotool mousemove "$(content_x "$1")" "$(content_y "$2")" click 1
    sleep 0.5
}

# Clicks the synth tab until the page shows the synth's editor (the restored synth loads in the
# background first): left of the detach icon the header's lighter slate replaces the page's
# near-black.
header_shows() {
    local h; h=$(e2e_pixel "$(content_x $(( detach_x - 60 )))" "$(content_y "$detach_y")"); h=${h#\#}
    [ -n "$h" ] || return 1
    [ $(( 16#${h:0:2} + 16#${h:2:2} + 16#${h:4:2} )) -gt 70 ]
}

open_synth_page() {
    sleep 2
    for _ in $(seq 20); do
        header_shows && return 0
        # A click opens the page, or closes one that still shows the browser, so that the next
        # opens it afresh with the synth's editor.
        e2e_content_click "$tab_x" "$tab_y"
    done
    echo "the synth page never showed the synth's editor"
    import -display "$display" -window root "$out/synth-page-never-shown.png" 2>/dev/null
    kill -9 "$app_pid"; exit 1
}

# First run: detach and dock back.
e2e_start "$app"
open_synth_page
import -display "$display" -window root "$out/synth-page-embedded.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

e2e_click_for_window "$(content_x "$detach_x")" "$(content_y "$detach_y")" '^FixSynth - Norvalento$'
detached="$e2e_new_window"
import -display "$display" -window root "$out/synth-detached.png" 2>/dev/null
[ -n "$detached" ] || { echo "no window FixSynth - Norvalento appeared"; kill -9 "$app_pid"; exit 1; }
xwininfo -root -tree | grep -q '"FixSynth - Norvalento"' \
    || { echo "xwininfo does not list the detached window"; kill -9 "$app_pid"; exit 1; }

# RE-DOCK: the first pill of the window's header (no window manager here: no frame around it).
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$detached" | sed 's/^/D_/')"
xdotool mousemove $(( D_X + 35 )) $(( D_Y + 16 )) click 1
for _ in $(seq 50); do
    xwininfo -root -tree | grep -q '"FixSynth - Norvalento"' || { detached=""; break; }
    sleep 0.2
done
import -display "$display" -window root "$out/synth-redocked.png" 2>/dev/null
[ -z "$detached" ] || { echo "RE-DOCK did not close the detached window"; kill -9 "$app_pid"; exit 1; }

e2e_quit
e2e_saved_preferences "$out"
python3 - "$out/settings.json" <<'PY' || exit 1
import json, sys
settings = json.load(open(sys.argv[1]))
if settings.get("synthOpensDetached") is not False:
    sys.exit("the settings hold synthOpensDetached %r, not false" % settings.get("synthOpensDetached"))
PY
kill "$xvfb_pid" 2>/dev/null
rm -rf "$home"

# Second run: the native window mode puts the synth's editor in a child X window of the app's.
hosting_mode=2
e2e_start "$app"
children_before=$(xwininfo -children -id "$window" | grep -c '^ *0x')
open_synth_page
sleep 1
import -display "$display" -window root "$out/synth-native-window.png" 2>/dev/null
xwininfo -tree -id "$window" > "$out/native-window-tree.txt"
children_after=$(xwininfo -children -id "$window" | grep -c '^ *0x')
[ "$children_after" -gt "$children_before" ] \
    || { echo "no child window under the app's window ($children_before before, $children_after after)"; cat "$out/native-window-tree.txt"; kill -9 "$app_pid"; exit 1; }
e2e_quit
echo "the synth window detached, docked back and showed as a native child"
