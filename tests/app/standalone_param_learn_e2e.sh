#!/usr/bin/env bash
# As a musician binding a knob, in the standalone app under a virtual display: a sketch holding
# FixSynth opened as File > "Open Sketch (.nv)..." opens it ("Everything"); the synth tab; "Learn"
# on the strip; a drag of FixSynth's "Cutoff" slider in its own editor on the synth page. The strip
# must read "Bound: Cutoff" (a screenshot), and the state saved on quit maps proxy 0 to Cutoff.
#
# Arguments: the app, the test binary, the test output folder.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneHostedSynthRun.PrintsWhereItPresses'
file_x=${p[0]} file_y=${p[1]} everything_x=${p[2]} everything_y=${p[3]} name_box_x=${p[4]} name_box_y=${p[5]}
e2e_read_points "$tests" 'StandaloneParamLearnRun.PrintsWhereItPresses'
tab_x=${p[0]} tab_y=${p[1]} learn_x=${p[2]} learn_y=${p[3]} view_x=${p[4]} view_y=${p[5]} view_w=${p[6]} view_h=${p[7]}

# The sketch is written by the test binary, with FixSynth as its synth and proxy 0 on another target.
e2e_seed_home() {
    sketch="$home/sketches/LearnSketch.nv"
    mkdir -p "$home/sketches"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" NV_E2E_WRITE_LEARN_SKETCH="$sketch" \
        "$tests" --gtest_filter='StandaloneParamLearnRun.WritesTheSketch' >"$home/sketch-writer.log" 2>&1 \
        && [ -f "$sketch" ] || { echo "the sketch could not be written"; cat "$home/sketch-writer.log"; exit 1; }
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

# File > Open Sketch, the sketch's path in the framework's own dialog, "Everything".
e2e_open_sketch "$sketch" "$file_x" "$file_y" "$name_box_x" "$name_box_y" "$out"
sleep 0.8
e2e_click_answered_in_content "$everything_x" "$everything_y"
e2e_wait_for_synth_load "$out"
sleep 0.5

# The synth page, then Learn.
before=$(e2e_window_digest)
xdotool mousemove "$(content_x "$tab_x")" "$(content_y "$tab_y")" click 1
e2e_wait_for_change "$before"
sleep 1
import -display "$display" -window root "$out/synth-page.png" 2>/dev/null
xdotool mousemove "$(content_x "$learn_x")" "$(content_y "$learn_y")" click 1
sleep 0.5
import -display "$display" -window root "$out/learning.png" 2>/dev/null

# FixSynth's own editor: its first row is Cutoff, a slider in the row's middle with its value box
# at the right end; pressed on the slider and dragged left as a hand would.
row_y=$(( view_y + ${NV_E2E_CUTOFF_ROW_Y:-20} ))
from_x=$(( view_x + view_w * 5 / 8 ))
to_x=$(( view_x + view_w * 5 / 12 ))
xdotool mousemove "$(content_x "$from_x")" "$(content_y "$row_y")" mousedown 1
for i in $(seq 1 12); do
    xdotool mousemove "$(content_x $(( from_x + (to_x - from_x) * i / 12 )))" "$(content_y "$row_y")"
    sleep 0.05
done
xdotool mouseup 1
sleep 1
import -display "$display" -window root "$out/bound.png" 2>/dev/null

# "Bound: Cutoff" shows for two seconds: bound.png above is taken inside them.
e2e_quit

NV_E2E_SAVED_SETTINGS="$settings" "$tests" --gtest_filter='StandaloneParamLearnRun.SavedCutoffOnTheFirstProxy'
