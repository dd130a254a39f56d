#!/usr/bin/env bash
# As a person would: draw three notes with the Pencil, press Ctrl+S, click the Export card's MIDI
# tab, press its "Drag to your DAW" strip, move 10 px and let go. Exactly one new MIDI file named
# Norvalento_*export*.mid lands in the app's temporary folder (TMPDIR), and a MIDI reader finds
# the three notes in it.
#
# Arguments: the app, the test output folder. The card is 460 x 430 in the middle of the
# 1388 x 796 roll: its top-left at (464, 183) in roll pixels; the MIDI tab at (16, 44) and the drag
# strip at (20, 328) inside it. Besides the settings of standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
out="$2"
mkdir -p "$out"

card_x=464; card_y=183
reader=/usr/bin/python3
"$reader" -c 'import mido' 2>/dev/null || { echo "python3-mido is missing (scripts/deps.sh installs it)"; exit 1; }

# The app writes its drag-out files into the temporary folder it is given, a fresh one here.
temp_folder="$out/tmp"
rm -rf "$temp_folder"
mkdir -p "$temp_folder"
export TMPDIR="$temp_folder"

e2e_start "$1"
e2e_answer_output_mode_question "$out"

# Three notes on three rows, left of where the card will stand.
e2e_choose_pencil 120 300
for y in 300 360 420; do
    e2e_drag 120 "$y" 220 "$y"
done

exports() { find "$temp_folder" -maxdepth 1 -name 'Norvalento_*export*.mid' 2>/dev/null | sort; }
before=$(exports)

xdotool key ctrl+s
sleep 0.5
e2e_click $(( card_x + 16 + 50 )) $(( card_y + 44 + 14 ))
import -display "$display" -window root "$out/standalone-midi-tab.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"

# The press on the strip, a 10 px move, the release.
e2e_drag $(( card_x + 220 )) $(( card_y + 347 )) $(( card_x + 230 )) $(( card_y + 347 )) "" 5
sleep 0.5
after=$(exports)
new_files=$(comm -13 <(echo "$before") <(echo "$after") | sed '/^$/d')
count=$(echo -n "$new_files" | grep -c '^' || true)
echo "new export files: $count"
echo "$new_files"
[ "$count" -eq 1 ] || { echo "the drag-out did not write exactly one file"; kill -9 "$app_pid"; exit 1; }

note_ons=$("$reader" - "$new_files" <<'PY'
import sys, mido
f = mido.MidiFile(sys.argv[1])
print(sum(1 for track in f.tracks for m in track if m.type == 'note_on' and m.velocity > 0))
PY
)
echo "note-ons in the dragged file: $note_ons"
[ "$note_ons" = "3" ] || { echo "the dragged file does not hold the three notes"; kill -9 "$app_pid"; exit 1; }

e2e_quit
