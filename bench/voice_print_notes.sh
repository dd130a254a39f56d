#!/usr/bin/env bash
# Notes printed from audio files, ours beside aubionotes: the arpeggio and the whole step (split into
# notes, and one bending note) of the VoiceFilePrintEndToEnd test (made again here by the same sox
# commands), printed into notes by that test at 120 bpm and
# exported as MIDI, and read by aubio's aubionotes with our hop (1024, hop 128). For each note: its
# number, start and end in seconds. Not run by CI.
#
#   bench/voice_print_notes.sh TEST_BINARY [output folder]
#
# Needs aubio-tools and sox, which scripts/deps.sh installs.
set -euo pipefail

tests="${1:?the norvalento_tests binary}"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"

tone() { sox -n -r 48000 -b 16 -c 1 "$1" synth "$2" sine "$3" vol "$4"; }

tone "$out/a0.wav" 0.5 261.63 0.5; tone "$out/a1.wav" 0.2 100 0
tone "$out/a2.wav" 0.5 329.63 0.5; tone "$out/a3.wav" 0.5 392 0.5; tone "$out/a4.wav" 0.5 523.25 0.5
tone "$out/a5.wav" 0.3 100 0
sox "$out/a0.wav" "$out/a1.wav" "$out/a2.wav" "$out/a1.wav" "$out/a3.wav" "$out/a1.wav" "$out/a4.wav" "$out/a5.wav" \
    "$out/arpeggio.wav"
tone "$out/s0.wav" 0.9 220 0.5; tone "$out/s1.wav" 0.3 246.94 0.5
sox "$out/s0.wav" "$out/s1.wav" "$out/a5.wav" "$out/step.wav"

"$tests" --gtest_filter='VoiceFilePrintEndToEnd.*' > "$out/ours.txt" || { cat "$out/ours.txt"; exit 1; }

for file in arpeggio step; do
    for ours in $(grep -o "^voice-print $file[a-z-]* " "$out/ours.txt" | sort -u | awk '{ print $2 }'); do
        echo "== $ours: ours (note, start s, end s)"
        grep "^voice-print $ours " "$out/ours.txt" | awk '{ printf "%4d %7.3f %7.3f\n", $4, $6, $9 }'
    done
    echo "== $file: aubionotes -B 1024 -H 128 (note, start s, end s)"
    aubionotes -i "$out/$file.wav" -B 1024 -H 128 | awk 'NF == 3 { printf "%4d %7.3f %7.3f\n", $1 + 0.5, $2, $3 }'
done
