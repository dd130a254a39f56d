#!/usr/bin/env python3
"""Reads exported bends back with a third-party reader (Debian's python3-mido).

Usage: check_midi_bends_with_mido.py TEST_BINARY FOLDER

Runs the test that writes a melody of curved, scooped and micro-tuned notes as a pitch-wheel file
and as an MPE file at bend ranges 2, 12, 48 and 96, each with a listing of what every note-on
must sound ("tick note cents"), and a sketch whose live groove was taken out, with the step tick
of every note. In every file each listed note-on must be there, the last bend of its channel
before it must sound its cents within 0.6 cent, and no bend of its channel may follow it at the
same tick.
"""

import os
import subprocess
import sys
import warnings

import mido

RANGES = (2, 12, 48, 96)
MAX_CENTS_OFF = 0.6


def expected_of(path):
    expected = {}

    with open(path, encoding="utf-8") as f:
        for line in f:
            tick, note, cents = line.split()
            expected[(int(tick), int(note))] = float(cents)

    return expected


def problems_of(folder, name, bend_range):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        midi = mido.MidiFile(os.path.join(folder, name + ".mid"), clip=False)

    expected = expected_of(os.path.join(folder, name + ".txt"))
    problems = []
    last_bend = {}
    note_on_tick = {}
    found = set()
    tick = 0

    for message in midi.tracks[0]:
        tick += message.time

        if message.type == "pitchwheel":
            if note_on_tick.get(message.channel) == tick:
                problems.append(f"tick {tick}: a bend after the note-on of its tick")
            last_bend[message.channel] = message.pitch
        elif message.type == "note_on" and message.velocity > 0:
            note_on_tick[message.channel] = tick
            key = (tick, message.note)

            if key not in expected:
                problems.append(f"tick {tick}: note-on of {message.note} not listed")
                continue

            found.add(key)
            sounding = last_bend.get(message.channel, 0) / 8192.0 * bend_range * 100.0

            if abs(sounding - expected[key]) > MAX_CENTS_OFF:
                problems.append(f"tick {tick} note {message.note}: {sounding:.3f} cents, not {expected[key]:.3f}")

    missing = sorted(set(expected) - found)

    if missing:
        problems.append(f"{len(missing)} listed note-ons missing, first {missing[0]}")

    return problems


def main():
    binary, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    env = dict(os.environ, NV_MIDI_BEND_SAMPLES=folder)
    subprocess.run([binary, "--gtest_filter=MidiExportBendSampleFiles.*"], env=env, check=True,
                   stdout=subprocess.DEVNULL)

    files = [(f"{kind}_{r}", r) for kind in ("pitchwheel", "mpe") for r in RANGES] + [("groove_removed", 12)]
    failed = 0

    for name, bend_range in files:
        try:
            problems = problems_of(folder, name, bend_range)
        except Exception as error:  # a warning turned error, or a file mido refuses
            problems = [f"{type(error).__name__}: {error}"]

        if problems:
            failed += 1
            print(f"FAIL {name}.mid: " + "; ".join(problems[:5]))
        else:
            print(f"ok   {name}.mid")

    print(f"{len(files) - failed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
