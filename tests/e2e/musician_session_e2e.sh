#!/usr/bin/env bash
# A musician's session as one run of the standalone app under a virtual display, in a fresh home
# folder: eight notes drawn with the Pencil (one moved a little late, free of the grid), one bent
# with the Point tool, four boxed with the Select tool, lifted a whole tone with Shift+Up twice,
# quantized, the first given an LFO, copied and pasted two bars later, the tempo typed, the sketch
# saved, New Workspace, the sketch opened again, exported as MPE MIDI (read back with mido),
# rendered to WAV (read back with soxi). Everything is undone and redone before the save: opening
# a sketch starts its history afresh.
#
# The app keeps its state in memory until it quits; the least intrusive way it offers to show the
# state between steps is its own File > "Save Sketch (.nv)...": after each step the sketch is saved
# to a file of its own in the output folder (the same bytes the app saves on quit) and the test
# binary checks it against the step before. The places come from the editor's own layout (the
# test binary prints them as JSON). The last check reads the state the app saved on quit.
#
# Arguments: the app, the test binary, the test output folder. The folder receives a screenshot of
# each step, the step's sketch, its check, the exports, results.tsv and index.html, a gallery page.
set -u
app="$1"
tests="$2"
out="$3"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$out"
mkdir -p "$out"
# The paths are typed into the app's file dialogs whole.
out=$(cd "$out" && pwd)
. "$here/../app/standalone_e2e_lib.sh"

reader=/usr/bin/python3
"$reader" -c 'import mido' 2>/dev/null || { echo "python3-mido is missing (scripts/deps.sh installs it)"; exit 1; }
command -v soxi >/dev/null || { echo "soxi is missing (scripts/deps.sh installs sox)"; exit 1; }

# The app writes its renders into the temporary folder it is given, a fresh one here.
export TMPDIR="$out/tmp"
mkdir -p "$TMPDIR"

# The test binary runs without the session's display: it lays out and reads files only.
run_tests() { env -u DISPLAY "$tests" "$@"; }

NV_E2E_PRINT_POINTS=1 run_tests --gtest_filter='MusicianSession.SaysWhereToPress' \
    | grep -o 'NV_E2E_SESSION=.*' | cut -d= -f2- > "$out/points.json"
[ -s "$out/points.json" ] || { echo "the test binary did not say where to press"; exit 1; }
declare -A pt
eval "$("$reader" -c '
import json, sys
for name, (x, y) in json.load(open(sys.argv[1])).items():
    print(f"pt[{name}]=\"{x} {y}\"")
' "$out/points.json")"

# Presses at the named places, in the window's content (the roll's origin is left at 0,0, so the
# library's roll pixels are content pixels here).
x_of() { cut -d' ' -f1 <<< "${pt[$1]}"; }
y_of() { cut -d' ' -f2 <<< "${pt[$1]}"; }
press() { xdotool mousemove "$(content_x "$(x_of "$1")")" "$(content_y "$(y_of "$1")")" click "${2:-1}"; sleep 0.3; }
press_answered() { e2e_click_answered_in_content "$(x_of "$1")" "$(y_of "$1")"; }
drag() { e2e_drag "$(x_of "$1")" "$(y_of "$1")" "$(x_of "$2")" "$(y_of "$2")" "${3:-}"; }
# The window takes the keys back, as a window manager gives them to the window a person clicks
# (the virtual display has none, and a closed file dialog leaves them nowhere); then a press that
# changes nothing, after which the roll has them.
focus_window() { timeout 3 xdotool windowfocus --sync "$window" 2>/dev/null; sleep 0.1; }
# keys_answered KEYS...: typed, then a wait until the window shows its answer (a dialog, a card).
keys_answered() { local before; before=$(e2e_window_digest); xdotool key "$@"; e2e_wait_for_change "$before"; }
to_roll() { focus_window; press quiet_corner; }
# The window and what it shows over itself (menus, dialogs), not the empty screen round it.
shot() { import -display "$display" -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/$1.png" 2>/dev/null; }

# File, then the menu's item N (1 = New Workspace) by its keys.
file_menu() {
    press_answered file
    local downs; downs=$(printf 'Down %.0s' $(seq "$1"))
    # shellcheck disable=SC2086
    keys_answered $downs Return
}

# save_sketch FILE: File > "Save Sketch (.nv)...", the whole path typed into its dialog; waits
# until the file is there.
save_sketch() {
    file_menu 3
    e2e_choose_in_dialog 'Save Sketch' "$1" "$(x_of save_box)" "$(y_of save_box)" "$out"
    for _ in $(seq 50); do [ -s "$1" ] && return 0; sleep 0.1; done
    echo "File > Save Sketch wrote no $1"; status=1
}

status=0
step=0
previous=""
session="$out/session.nv"
printf 'step\tsketch\tcheck\n' > "$out/results.tsv"

# check_step NAME [SKETCH]: a screenshot of what the step left, the sketch saved (unless the step
# saved it itself), and the test binary's check of it against the step before.
check_step() {
    local name="$1" stem; step=$(( step + 1 ))
    stem=$(printf '%02d-%s' "$step" "$name")
    shot "$stem"
    local sketch="${2:-$out/$stem.nv}"
    [ -n "${2:-}" ] || save_sketch "$sketch"
    local verdict=passed
    NV_E2E_STEP="$name" NV_E2E_SKETCH="$sketch" NV_E2E_PREVIOUS_SKETCH="$previous" NV_E2E_SAVED_SKETCH="$session" \
        run_tests --gtest_filter='MusicianSession.EachStepLeftTheSketchItMeant' > "$out/$stem.txt" 2>&1 \
        || { verdict=failed; status=1; echo "step $name:"; grep -A4 'Failure' "$out/$stem.txt"; }
    printf '%s\t%s\t%s\n' "$stem" "$(basename "$sketch")" "$verdict" >> "$out/results.tsv"
    previous="$sketch"
}

e2e_start "$app"
e2e_answer_output_mode_question "$out"
shot 00-fresh

# 1. Eight notes with the Pencil; the late one moved with Alt joined after the press, free of
# the grid, as the quantize run does.
press tool_pencil
for i in 0 1 2 3 4 5 6 7; do
    e2e_click "$(x_of "note$i")" "$(y_of "note$i")"
done
xdotool mousemove "$(content_x "$(x_of move_from)")" "$(content_y "$(y_of move_from)")" mousedown 1
xdotool keydown alt
for s in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$(content_x $(( $(x_of move_from) + ($(x_of move_to) - $(x_of move_from)) * s / 10 )))" "$(content_y "$(y_of move_to)")"
    sleep 0.03
done
xdotool mouseup 1 keyup alt
sleep 0.3
check_step draw

# 2. The Point tool: the note chosen, a point added in its middle with Alt, pulled two rows up.
press tool_point
press bend_note
xdotool keydown alt
press bend_from
xdotool keyup alt
drag bend_from bend_to
check_step bend

# 3. The Select tool's box round the first four notes.
press tool_select
drag box_from box_to
check_step box

# 4. Two presses of Shift+Up: a whole tone higher (Up alone scrolls).
to_roll
xdotool key shift+Up
sleep 0.2
xdotool key shift+Up
sleep 0.3
check_step transpose

# 5. Shift+Q opens the Quantize dialog; its Apply.
to_roll
keys_answered shift+q
shot "$(printf '%02d' $(( step + 1 )))-quantize-dialog"
press quantize_apply
check_step quantize

# 6. Ctrl+L opens the LFO dialog over the first of them; its Apply.
to_roll
keys_answered ctrl+l
shot "$(printf '%02d' $(( step + 1 )))-lfo-dialog"
press lfo_apply
check_step lfo

# 7. The four boxed again (the LFO's Apply leaves nothing selected), Ctrl+C, a range drawn
# on the ruler from two bars later (the play marker goes to its start; the Select tool draws
# ranges there), Ctrl+V.
drag rebox_from rebox_to
to_roll
xdotool key ctrl+c
drag paste_at paste_to
xdotool key ctrl+v
sleep 0.3
check_step paste

# 8. The tempo display's right-button menu, "Type BPM...", 96 and Return.
focus_window
before=$(e2e_window_digest)
press tempo 3
e2e_wait_for_change "$before"
xdotool key Down Return
sleep 0.4
xdotool key ctrl+a
xdotool type --delay 30 96
xdotool key Return
sleep 0.3
check_step tempo

# 9. Ctrl+Z until nothing is left to undo: the empty roll the session started with; then
# Ctrl+Shift+Z until nothing is left to redo: everything back as it was before.
to_roll
xdotool key --delay 40 --repeat 40 ctrl+z
sleep 0.3
full="$previous"
check_step undo_all
previous="$full"
to_roll
xdotool key --delay 40 --repeat 40 ctrl+shift+z
sleep 0.3
check_step redo_all

# 10. The sketch saved, as the musician means it; 11. New Workspace, answered "New Workspace".
save_sketch "$session"
check_step save "$session"
file_menu 1
shot "$(printf '%02d' $(( step + 1 )))-new-workspace-question"
press new_workspace_confirm
sleep 0.3
check_step new_workspace

# 12. File > "Open Sketch (.nv)...", the sketch, "Everything".
e2e_open_sketch "$session" "$(x_of file)" "$(y_of file)" "$(x_of open_box)" "$(y_of open_box)" "$out"
sleep 0.8
shot "$(printf '%02d' $(( step + 1 )))-open-question"
press_answered open_everything
check_step open

# 13. File > "Export...", the MIDI tab, MPE, "Export..." and the file's path.
file_menu 6
press export_midi_tab
press export_mpe
shot "$(printf '%02d' $(( step + 1 )))-export-midi-card"
press export_action
midi="$out/session.mid"
e2e_choose_in_dialog 'Export MPE MIDI File' "$midi" "$(x_of save_box)" "$(y_of save_box)" "$out"
for _ in $(seq 50); do [ -s "$midi" ] && break; sleep 0.1; done
if [ -s "$midi" ]; then
    # One line a note: pitch, start and length in beats, channel, how many pitch-wheel messages
    # away from the middle its channel carries from its start to its end, and the farthest.
    "$reader" - "$midi" > "$out/midi-notes.tsv" 2> "$out/midi-read.txt" <<'PY'
import sys, mido
f = mido.MidiFile(sys.argv[1])
tpb = f.ticks_per_beat
events, tempo = [], None
for track in f.tracks:
    t = 0
    for m in track:
        t += m.time
        events.append((t, m))
        if m.type == 'set_tempo' and tempo is None:
            tempo = mido.tempo2bpm(m.tempo)
events.sort(key=lambda e: e[0])
open_notes, notes = {}, []
for t, m in events:
    if m.type == 'note_on' and m.velocity > 0:
        open_notes[(m.channel, m.note)] = t
    elif m.type in ('note_off', 'note_on') and (m.channel, m.note) in open_notes:
        start = open_notes.pop((m.channel, m.note))
        wheel = [b.pitch for u, b in events if b.type == 'pitchwheel' and b.channel == m.channel
                 and start <= u <= t and b.pitch != 0]
        notes.append((start / tpb, m.note, (t - start) / tpb, m.channel, len(wheel), max(wheel, key=abs, default=0)))
notes.sort()
for start, pitch, length, channel, bends, farthest in notes:
    print(f"{pitch}\t{start:.6f}\t{length:.6f}\t{channel}\t{bends}\t{farthest}")
print(tempo if tempo is not None else 0, file=sys.stderr)
PY
    NV_E2E_MIDI_NOTES="$out/midi-notes.tsv" NV_E2E_MIDI_BPM="$(tail -1 "$out/midi-read.txt")" NV_E2E_SAVED_SKETCH="$session" \
        run_tests --gtest_filter='MusicianSession.ExportedTheSketchAsMidi' > "$out/midi-check.txt" 2>&1 \
        || { status=1; echo "the exported MIDI:"; grep -A4 'Failure' "$out/midi-check.txt"; }
else
    echo "Export MIDI wrote no file"; status=1
fi
check_step export_midi

# 14. File > "Export...", the Audio tab, "Export Audio...", "Render"; the result window closed.
file_menu 6
press export_audio_tab
shot "$(printf '%02d' $(( step + 1 )))-export-audio-card"
press_answered export_action
shot "$(printf '%02d' $(( step + 1 )))-render-options"
press render
e2e_wait_for_render
shot "$(printf '%02d' $(( step + 1 )))-rendered"
if [ -n "$rendered" ]; then
    cp "$rendered" "$out/session.wav"
    xdotool key Return
    sleep 0.5
    peak=$(sox "$rendered" -n stat 2>&1 | awk '/Maximum amplitude/ { print $3 }')
    NV_E2E_WAV_SECONDS="$(soxi -D "$rendered")" NV_E2E_WAV_RATE="$(soxi -r "$rendered")" \
        NV_E2E_WAV_CHANNELS="$(soxi -c "$rendered")" NV_E2E_WAV_PEAK="$peak" NV_E2E_SAVED_SKETCH="$session" \
        run_tests --gtest_filter='MusicianSession.RenderedTheSketchAtItsTempo' > "$out/render-check.txt" 2>&1 \
        || { status=1; echo "the render:"; grep -A4 'Failure' "$out/render-check.txt"; }
    soxi "$rendered" > "$out/render-soxi.txt"
else
    echo "the render wrote no WAV file or showed no result"; status=1
fi
check_step render

# 15. The sketch as opened is where its history starts: the state loader clears the undo history,
# so Ctrl+Z leaves it as it is.
to_roll
xdotool key ctrl+z
sleep 0.3
check_step undo_after_open

e2e_quit
cp "$settings" "$out/Norvalento.settings"
step=$(( step + 1 ))
verdict=passed
NV_E2E_STEP=quit NV_E2E_SAVED_SETTINGS="$settings" NV_E2E_SAVED_SKETCH="$session" \
    run_tests --gtest_filter='MusicianSession.EachStepLeftTheSketchItMeant' > "$out/$(printf '%02d' "$step")-quit.txt" 2>&1 \
    || { verdict=failed; status=1; echo "the state saved on quit:"; grep -A4 'Failure' "$out/$(printf '%02d' "$step")-quit.txt"; }
printf '%s\t%s\t%s\n' "$(printf '%02d' "$step")-quit" Norvalento.settings "$verdict" >> "$out/results.tsv"

# The gallery: each step's screenshots and its check.
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Musician session</title>'
    echo '<style>body{font-family:sans-serif;background:#222;color:#ddd}img{width:48%;margin:2px}'
    echo 'td,th{padding:2px 8px}.failed{color:#f66}a{color:#9cf}</style></head><body><h1>Musician session</h1><table>'
    echo '<tr><th>step</th><th>sketch</th><th>check</th></tr>'
    tail -n +2 "$out/results.tsv" | while IFS=$'\t' read -r stem sketch verdict; do
        echo "<tr><td>$stem</td><td>$sketch</td><td class=\"$verdict\"><a href=\"$stem.txt\">$verdict</a></td></tr>"
    done
    echo '</table>'
    for picture in "$out"/[0-9][0-9]-*.png; do
        name=$(basename "$picture" .png)
        echo "<h2>$name</h2><div><img src=\"$name.png\"></div>"
    done
    echo '</body></html>'
} > "$out/index.html"

cat "$out/results.tsv"
exit $status
