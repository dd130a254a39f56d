#!/usr/bin/python3
"""Whether the app played the sung tones back: aubiopitch follows the pitch of what the app sent
out while the tones were sung into it, and every tone of the table (lines "ONSET_SECONDS NOTE", as
tests/fixtures/voice/sung_sequence.sh prints them) must be found there: sounding within 60 ms of
the tone's onset (its pitch within half a semitone for three frames running) and, over the rest of
the tone, at its note within 10 cents (the median). The heard file's time 0 is the start of the
sung one. aubiopitch runs its plain YIN: its default (yinfft) reads the pure sine the built-in
synth plays by default up to 70 cents sharp. Prints a line per tone; exit status 1 when a tone is
missing, late or out of tune.

  heard_notes.py HEARD.wav TONES.txt"""

import statistics
import subprocess
import sys

MAX_LATENCY_S = 0.060
MAX_CENTS = 10.0
HOP = 128
TONE_S = 0.45
# The tail of a tone is left out of its pitch: the note's release may already bend there.
TAIL_S = 0.05


def pitch_track(path):
    lines = subprocess.run(["aubiopitch", "-p", "yin", "-i", path, "-u", "midi", "-B", "1024", "-H", str(HOP), "-s", "-50"],
                           check=True, capture_output=True, text=True).stdout.splitlines()
    return [(float(t), float(p)) for t, p in (line.split() for line in lines if line.strip())]


def main():
    heard, table = sys.argv[1], sys.argv[2]
    track = pitch_track(heard)
    ok = True
    for line in open(table):
        onset, note = float(line.split()[0]), int(line.split()[1])
        frames = [(t, p) for t, p in track if onset - 0.02 <= t < onset + TONE_S]
        sounding = None
        for i in range(len(frames) - 2):
            if all(abs(p - note) < 0.5 for _, p in frames[i:i + 3]):
                sounding = frames[i][0]
                break
        if sounding is None:
            print(f"note {note} at {onset:.3f} s: not heard")
            ok = False
            continue
        held = [p for t, p in frames if sounding + 0.05 <= t < onset + TONE_S - TAIL_S]
        cents = 100.0 * (statistics.median(held) - note) if held else float("inf")
        latency = sounding - onset
        good = latency <= MAX_LATENCY_S and abs(cents) <= MAX_CENTS
        print(f"note {note} at {onset:.3f} s: sounding after {1000 * latency:+.1f} ms, {cents:+.1f} cents"
              + ("" if good else "  <- too late or out of tune"))
        ok = ok and good
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
