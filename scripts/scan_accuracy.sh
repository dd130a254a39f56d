#!/usr/bin/env bash
# Measures the audio scan's transcription beside aubionotes on two recordings made here: a
# sawtooth melody with vibrato (its notes are known) and a spoken espeak-ng phrase (no reference:
# the two transcribers are compared with each other). Needs python3, aubionotes and espeak-ng;
# the scan runs through the test binary (build norvalento_tests first).
# Prints, per file, the notes each found and, for the melody, how many of its notes each matched
# (same MIDI note, onset within 50 ms).
set -euo pipefail
cd "$(dirname "$0")/.."

tests="${NV_BUILD_DIR:-build}/norvalento_tests"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work/melody.wav" "$work/melody.ref" <<'PY'
import math, struct, sys, wave
rate = 48000
notes = [60, 62, 64, 65, 67, 65, 64, 62, 60, 67, 72, 67]
length = 0.4
out = wave.open(sys.argv[1], "wb")
out.setnchannels(1); out.setsampwidth(2); out.setframerate(rate)
frames = bytearray(); phase = 0.0; t = 0.0
with open(sys.argv[2], "w") as ref:
    for k, n in enumerate(notes):
        ref.write(f"{k * length:.4f} {n}\n")
        for i in range(int(length * rate)):
            midi = n + 0.3 * math.sin(2 * math.pi * 5.5 * t)   # vibrato of +-30 cents
            phase = (phase + 440.0 * 2 ** ((midi - 69) / 12) / rate) % 1.0
            env = min(1.0, i / 240.0, (length * rate - i) / 240.0)
            frames += struct.pack("<h", int(8000 * (2 * phase - 1) * env))
            t += 1 / rate
out.writeframes(bytes(frames)); out.close()
PY
espeak-ng -w "$work/phrase.wav" "The quick brown fox jumps over the lazy dog, and sings a little song." 2>/dev/null

# The scan at its default detail (4: 512 samples) and at 1 (2048 samples).
for name in melody phrase; do
    file="$work/$name.wav"
    for detail in 4 1; do
        NV_SCAN_DETAIL=$detail NV_SCAN_FILE="$file" "$tests" --gtest_filter='AudioScanAccuracy.PrintsTheNotesOfTheNamedFile' \
            | awk '/^NOTE /{ printf "%.4f %d\n", $2, $4 }' > "$work/$name.scan$detail"
    done
    aubionotes -u midi -i "$file" 2>/dev/null \
        | awk 'NF == 3 { printf "%.4f %d\n", $2, $1 + 0.5 }' > "$work/$name.aubio"
    echo "== $name"
    for tool in scan4 scan1 aubio; do
        echo "$tool: $(wc -l < "$work/$name.$tool") notes: $(awk '{ printf "%d@%.2f ", $2, $1 }' "$work/$name.$tool")"
    done
done

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
def read(path):
    return [tuple(float(x) for x in line.split()) for line in open(path) if line.strip()]
ref = read(f"{work}/melody.ref")
for tool in ("scan4", "scan1", "aubio"):
    found = read(f"{work}/melody.{tool}")
    hits = sum(1 for t, n in ref if any(abs(t - u) <= 0.05 and int(n) == int(m) for u, m in found))
    pitches = sum(1 for t, n in ref if any(abs(t - u) <= 0.2 and int(n) == int(m) for u, m in found))
    print(f"melody, {tool}: {hits}/{len(ref)} notes right within 50 ms, {pitches}/{len(ref)} within 200 ms, "
          f"{len(found)} notes found")
PY
