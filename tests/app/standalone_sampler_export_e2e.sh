#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: File > "Open Sketch (.nv)...",
# the path of a sketch whose state names a 440 Hz sample for the built-in sampler and plays notes
# 57, 69 and 81 on it (a beat each at 120 bpm), "Everything"; then File > "Export...", the Audio
# tab, "Export Audio...", "Render". The rendered WAV must read as 48 kHz stereo to soxi, and
# aubiopitch's median over the middle of each note must lie within 5 cents of its reading of a
# sine at the note's own frequency (220, 440 and 880 Hz, made by sox); the state saved on quit
# must still play the sampler with that sample. Screenshots of the opened sketch and of the render
# go to the output.
#
# Arguments: the app, the test binary, the test output folder.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)

for tool in sox soxi aubiopitch; do
    command -v "$tool" >/dev/null || { echo "$tool is missing"; exit 1; }
done

e2e_read_points "$tests" 'StandaloneSamplerExportRun.PrintsWhereItPresses'
file_x=${p[0]} file_y=${p[1]} everything_x=${p[2]} everything_y=${p[3]} name_box_x=${p[4]} name_box_y=${p[5]}
audio_tab_x=${p[6]} audio_tab_y=${p[7]} action_x=${p[8]} action_y=${p[9]} render_x=${p[10]} render_y=${p[11]}

# The app writes its renders into the temporary folder it is given, a fresh one here.
export TMPDIR="$out/tmp"
mkdir -p "$TMPDIR"

# The sample is made by sox, the sketch naming it by the test binary.
e2e_seed_home() {
    sample="$home/samples/a440.wav"
    sketch="$home/sketches/SamplerSketch.nv"
    mkdir -p "$home/samples" "$home/sketches"
    sox -n -r 44100 -b 16 -c 1 "$sample" synth 2 sine 440 vol 0.5 || { echo "sox could not make the sample"; exit 1; }
    NV_E2E_WRITE_SKETCH="$sketch" NV_E2E_SAMPLE="$sample" "$tests" --gtest_filter='StandaloneSamplerExportRun.WritesTheSketch' \
        >"$home/sketch-writer.log" 2>&1 && [ -f "$sketch" ] \
        || { echo "the sketch could not be written"; cat "$home/sketch-writer.log"; exit 1; }
}

e2e_start "$1"
e2e_answer_output_mode_question "$out"

e2e_open_sketch "$sketch" "$file_x" "$file_y" "$name_box_x" "$name_box_y" "$out"
sleep 0.8
e2e_click_answered_in_content "$everything_x" "$everything_y"
sleep 0.5
import -display "$display" -window root "$out/sampler-sketch.png" 2>/dev/null

# File > "Export..." (the menu's sixth item a press can choose), the Audio tab, its action, "Render".
e2e_click_answered_in_content "$file_x" "$file_y"
before=$(e2e_window_digest)
xdotool key Down Down Down Down Down Down Return
e2e_wait_for_change "$before"
e2e_click_answered_in_content "$audio_tab_x" "$audio_tab_y"
e2e_click_answered_in_content "$action_x" "$action_y"
import -display "$display" -window root "$out/render-options.png" 2>/dev/null
xdotool mousemove "$(content_x "$render_x")" "$(content_y "$render_y")" click 1

e2e_wait_for_render
import -display "$display" -window root "$out/rendered.png" 2>/dev/null
[ -n "$rendered" ] || { echo "the render wrote no WAV file or showed no result"; kill -9 "$app_pid"; exit 1; }
cp "$rendered" "$out/sampler-render.wav"
xdotool key Return
sleep 0.5
e2e_quit

status=0
NV_E2E_SAMPLE="$sample" NV_E2E_SAVED_SETTINGS="$settings" \
    "$tests" --gtest_filter='StandaloneSamplerExportRun.SavedTheSamplerWithItsSampleOnQuit' >"$out/saved-check.txt" 2>&1 \
    || { echo "the state saved on quit:"; grep -A4 Failure "$out/saved-check.txt"; status=1; }
render="$out/sampler-render.wav"
soxi "$render" > "$out/render-soxi.txt"
if [ "$(soxi -r "$render")" != 48000 ] || [ "$(soxi -c "$render")" != 2 ]; then
    echo "soxi does not read the render as 48 kHz stereo:"; cat "$out/render-soxi.txt"; status=1
fi

# The median of aubiopitch's nonzero notes between two times (seconds).
median_note() {
    aubiopitch -i "$1" -u midi 2>/dev/null \
        | awk -v from="$2" -v to="$3" '$1 >= from && $1 < to && $2 > 0 { print $2 }' \
        | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "none"; else print v[int((NR + 1) / 2)] }'
}

# aubiopitch reads a pure tone a few cents off: each note is held against its reading of a sine at
# the note's exact frequency. A beat at 120 bpm is half a second.
for i in 0 1 2; do
    hz=$(( 220 << i ))
    sox -n -r 48000 "$out/reference_$hz.wav" synth 0.5 sine "$hz"
    want=$(median_note "$out/reference_$hz.wav" 0.1 0.4)
    got=$(median_note "$render" "$(awk -v i="$i" 'BEGIN { print i * 0.5 + 0.1 }')" "$(awk -v i="$i" 'BEGIN { print i * 0.5 + 0.45 }')")
    if [ "$got" = none ] || ! awk -v g="$got" -v w="$want" 'BEGIN { d = (g - w) * 100; exit !(d <= 5 && d >= -5) }'; then
        echo "note $(( 57 + 12 * i )) measured as $got, a $hz Hz sine as $want"; status=1
    else
        echo "note $(( 57 + 12 * i )): $got against $want"
    fi
done
exit $status
