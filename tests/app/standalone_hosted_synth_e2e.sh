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

# File > Open Sketch with the sketch's path typed into the dialog, then "Everything" on the
# question of what to take.
e2e_open_sketch "$sketch" "$file_x" "$file_y" "$name_box_x" "$name_box_y" "$out"
sleep 0.8
import -display "$display" -window root "$out/what-opens.png" 2>/dev/null
e2e_click_answered_in_content "$everything_x" "$everything_y"

e2e_wait_for_synth_load "$out"
sleep 0.5
import -display "$display" -window root "$out/hosted-synth-loaded.png" 2>/dev/null
cp "$log" "$out/plugin_load_breadcrumbs.log"

e2e_quit

NV_E2E_SKETCH="$sketch" NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_LOAD_LOG="$log" \
    "$tests" --gtest_filter='StandaloneHostedSynthRun.SavedTheSketchsSynthOnQuit'
