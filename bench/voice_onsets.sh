#!/usr/bin/env bash
# How soon a sung note starts, ours beside aubionotes: the four tones of the live-voice checks
# (tests/fixtures/voice/sung_sequence.sh), played live through host capture, the analysis thread
# and the voice engine by the LiveVoiceChain test, and read by aubio's aubionotes with its default
# window (512 samples, hop 256) and with ours (1024, hop 128). For each tone: the note found and
# its latency after the onset. Ours: when the frame that sent the note-on ended (the soonest the
# note can sound) and the start the engine logged for it; aubionotes prints a note's start when it
# has decided on it, so its time is its latency. Not run by CI.
#
#   bench/voice_onsets.sh TEST_BINARY [output folder]
#
# Needs aubio-tools and sox, which scripts/deps.sh installs.
set -euo pipefail

tests="${1:?the norvalento_tests binary}"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"
here="$(cd "$(dirname "$0")" && pwd)"

"$here/../tests/fixtures/voice/sung_sequence.sh" "$out/sung.wav" > "$out/tones.txt"
"$tests" --gtest_filter='LiveVoiceChain.*' > "$out/ours.txt" || { cat "$out/ours.txt"; exit 1; }
aubionotes -i "$out/sung.wav" > "$out/aubionotes-512.txt"
aubionotes -i "$out/sung.wav" -B 1024 -H 128 > "$out/aubionotes-1024.txt"

/usr/bin/python3 - "$out" <<'PY'
import re, sys

out = sys.argv[1]
tones = [(float(t), int(n)) for t, n in (line.split() for line in open(f"{out}/tones.txt"))]

ours = {}
for line in open(f"{out}/ours.txt"):
    m = re.match(r"live-voice tone (\d+) note (\d+) onset \S+ s frame-end (\S+) ms logged (\S+) ms", line)
    if m:
        ours[int(m[1]) - 1] = (int(m[2]), float(m[3]), float(m[4]))

def aubio_notes(path):
    # Lines of three fields are notes: MIDI note, start, end (seconds); the others mark onsets.
    return [(round(float(f[0])), float(f[1])) for f in (line.split() for line in open(path)) if len(f) == 3]

def first_after(notes, onset, until):
    found = [(n, t) for n, t in notes if onset - 0.05 <= t < until]
    return found[0] if found else None

found = {w: aubio_notes(f"{out}/aubionotes-{w}.txt") for w in (512, 1024)}
print(f"{'tone':>4} {'note':>4} | {'ours: note':>10} {'frame end':>9} {'logged':>7} |"
      f" {'aubionotes 512/256':>18} | {'aubionotes 1024/128':>19}")
for i, (onset, note) in enumerate(tones):
    until = tones[i + 1][0] if i + 1 < len(tones) else onset + 1.0
    row = f"{i + 1:>4} {note:>4} |"
    if i in ours:
        n, sent, logged = ours[i]
        row += f" {n:>10} {sent:>+7.1f}ms {logged:>+5.1f}ms |"
    else:
        row += f" {'none':>10} {'':>9} {'':>7} |"
    for w, width in ((512, 18), (1024, 19)):
        hit = first_after(found[w], onset, until)
        cell = f"{hit[0]} at {1000 * (hit[1] - onset):+.1f}ms" if hit else "none"
        row += f" {cell:>{width}} |"
    print(row.rstrip(" |"))
PY
