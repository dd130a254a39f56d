#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: File > "Open Sketch (.nv)...",
# the path of a sketch that holds FixSynth typed into the open dialog's "file:" box (the
# framework's own dialog: no native one here) and Return, Return; "Everything" in the question
# of what to take; once the app's load log says the synth is in place, a screenshot and a quit.
# The state saved on quit must hold FixSynth with the sketch's "PluginState" byte for byte.
#
# Arguments: the app, the test binary, the test output folder.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneHostedSynthRun.PrintsWhereItPresses'
file_x=${p[0]} file_y=${p[1]} everything_x=${p[2]} everything_y=${p[3]} name_box_x=${p[4]} name_box_y=${p[5]}

# The sketch is written by the test binary, with the fixture's bundle loaded as its synth.
e2e_seed_home() {
    sketch="$home/sketches/FixSynthSketch.nv"
    mkdir -p "$home/sketches"
    NV_E2E_WRITE_SKETCH="$sketch" "$tests" --gtest_filter='StandaloneHostedSynthRun.WritesTheSketch' >"$home/sketch-writer.log" 2>&1 \
        && [ -f "$sketch" ] || { echo "the sketch could not be written"; cat "$home/sketch-writer.log"; exit 1; }
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

# File, then, once its menu shows, the menu's second item by its keys.
before=$(e2e_window_digest)
xdotool mousemove "$(content_x "$file_x")" "$(content_y "$file_y")" click 1
e2e_wait_for_change "$before"
import -display "$display" -window root "$out/file-menu.png" 2>/dev/null
xdotool key Down Down Return

chooser=""
for _ in $(seq 50); do
    chooser=$(xdotool search --name '^Open Sketch$' 2>/dev/null | head -1)
    [ -n "$chooser" ] && break
    sleep 0.2
done
[ -n "$chooser" ] || { echo "the open dialog did not show"; import -display "$display" -window root "$out/no-dialog.png"; kill -9 "$app_pid"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell --prefix CHOOSER_ "$chooser")"

# A click in the "file:" box gives it the keys; the whole path, Return (the dialog goes to the
# sketch's folder and keeps its name), Return again (it opens).
xdotool mousemove $(( CHOOSER_X + name_box_x )) $(( CHOOSER_Y + name_box_y )) click 1
sleep 0.3
xdotool type --delay 15 "$sketch"
sleep 0.3
import -display "$display" -window root "$out/open-dialog-typed.png" 2>/dev/null
xdotool key Return
sleep 0.5
xdotool key Return

gone=""
for _ in $(seq 50); do
    [ -z "$(xdotool search --name '^Open Sketch$' 2>/dev/null)" ] && { gone=1; break; }
    sleep 0.2
done
[ -n "$gone" ] || { echo "the open dialog did not close"; import -display "$display" -window root "$out/dialog-stayed.png"; kill -9 "$app_pid"; exit 1; }

# The question of what to take; "Everything".
sleep 0.8
import -display "$display" -window root "$out/what-opens.png" 2>/dev/null
e2e_click_answered_in_content() {
    local before; before=$(e2e_window_digest)
    xdotool mousemove "$(content_x "$1")" "$(content_y "$2")" click 1
    e2e_wait_for_change "$before"
}
e2e_click_answered_in_content "$everything_x" "$everything_y"

log=""
loaded=""
for _ in $(seq 100); do
    log=$(find "$home" -name 'plugin_load_breadcrumbs.log' 2>/dev/null | head -1)
    if [ -n "$log" ] && grep -q '\[8c\] Success callback returned OK' "$log"; then loaded=1; break; fi
    sleep 0.2
done
sleep 0.5
import -display "$display" -window root "$out/hosted-synth-loaded.png" 2>/dev/null
[ -n "$loaded" ] || { echo "FixSynth did not load"; [ -n "$log" ] && cat "$log"; cat "$home/app.log"; kill -9 "$app_pid"; exit 1; }
cp "$log" "$out/plugin_load_breadcrumbs.log"

e2e_quit

NV_E2E_SKETCH="$sketch" NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_LOAD_LOG="$log" \
    "$tests" --gtest_filter='StandaloneHostedSynthRun.SavedTheSketchsSynthOnQuit'
