#!/usr/bin/env python3
"""Reads the exported MIDI files of each kind with a third-party reader (Debian's python3-mido).

Usage: check_midi_export_with_mido.py TEST_BINARY FOLDER

Runs the test that writes one Standard, one MPE and one MPE-mode Standard file of each of its
sketches into FOLDER (an absolute path), each with a listing of the note-ons, note-offs and bends
the tests' own parser found in it. Each file must be read without a warning or an error, be
format 1 with one track at 480 ticks per quarter note, and give the same listing; and every
note-off must close a note-on of its channel and key that is still open, no note-on may strike a
key that already sounds, and no note may be left open at the end.
"""

import os
import subprocess
import sys
import warnings

import mido

BOUNDED = ("start_1e300", "start_1e12", "length_1e12", "length_1e7", "start_nan", "length_nan")

KINDS = ("standard", "mpe", "mpe_mode_standard",
         "crossing_standard", "crossing_mpe", "crossing_mpe_mode_standard", "mpe_range12_no_pressure") + tuple(
    f"bounded_{case}_{kind}" for case in BOUNDED for kind in ("standard", "mpe", "mpe_mode_standard"))

# The Export panel's MPE choices: each member channel's bend range and whether pressure is sent.
PANEL_CHOICES = {"mpe_range12_no_pressure": (12, False)}


def choice_problems(track, member_range, pressure):
    """The member channels 2..16 each set the bend range (RPN 0, data entry) to member_range, and
    channel pressure appears only when it is included."""
    problems = []
    rpn = {}
    ranges = {}

    for message in track:
        if message.type == "control_change":
            channel = message.channel + 1

            if message.control in (100, 101):
                rpn[(channel, message.control)] = message.value
            elif message.control == 6 and rpn.get((channel, 101)) == 0 and rpn.get((channel, 100)) == 0:
                ranges[channel] = message.value
        elif message.type == "aftertouch" and not pressure:
            problems.append(f"channel pressure on channel {message.channel + 1}")
            break

    for channel in range(2, 17):
        if ranges.get(channel) != member_range:
            problems.append(f"channel {channel} bend range {ranges.get(channel)}")
            break

    return problems


def listing_of(track):
    lines = []
    tick = 0

    for message in track:
        tick += message.time

        if message.type == "note_on" and message.velocity > 0:
            lines.append(f"{tick} on {message.channel + 1} {message.note} {message.velocity}")
        elif message.type in ("note_on", "note_off"):
            lines.append(f"{tick} off {message.channel + 1} {message.note} {message.velocity}")
        elif message.type == "pitchwheel":
            lines.append(f"{tick} bend {message.channel + 1} {message.pitch + 8192}")

    return lines


def pairing_problems(track):
    sounding = set()
    problems = []
    tick = 0

    for message in track:
        tick += message.time

        if message.type not in ("note_on", "note_off"):
            continue

        key = (message.channel + 1, message.note)

        if message.type == "note_on" and message.velocity > 0:
            if key in sounding:
                problems.append(f"tick {tick}: note-on of sounding key {key}")
            sounding.add(key)
        elif key in sounding:
            sounding.remove(key)
        else:
            problems.append(f"tick {tick}: stray note-off {key}")

    problems.extend(f"key {key} left open" for key in sorted(sounding))
    return problems


def check(folder, kind):
    path = os.path.join(folder, kind + ".mid")

    with warnings.catch_warnings():
        warnings.simplefilter("error")
        midi = mido.MidiFile(path, clip=False)

    problems = []

    if midi.type != 1 or len(midi.tracks) != 1 or midi.ticks_per_beat != 480:
        problems.append(f"type {midi.type}, {len(midi.tracks)} tracks, {midi.ticks_per_beat} ticks per beat")

    metas = [m.type for m in midi.tracks[0] if m.is_meta]

    if metas[:2] != ["set_tempo", "time_signature"] or metas[-1] != "end_of_track":
        problems.append(f"meta events {metas}")

    with open(os.path.join(folder, kind + ".txt"), encoding="utf-8") as f:
        expected = f.read().split("\n")[:-1]

    pairing = pairing_problems(midi.tracks[0])

    if kind in PANEL_CHOICES:
        problems.extend(choice_problems(midi.tracks[0], *PANEL_CHOICES[kind]))

    if pairing:
        problems.append(f"{len(pairing)} unpaired: " + "; ".join(pairing[:5]))

    found = listing_of(midi.tracks[0])

    if found != expected:
        for i, (a, b) in enumerate(zip(found, expected)):
            if a != b:
                problems.append(f"event {i}: mido lists '{a}', the test's parser '{b}'")
                break
        else:
            problems.append(f"mido lists {len(found)} events, the test's parser {len(expected)}")

    return problems


def main():
    binary, folder = sys.argv[1], sys.argv[2]

    environment = dict(os.environ, NV_MIDI_EXPORT_SAMPLES=folder)
    subprocess.run([binary, "--gtest_filter=MidiExportSampleFiles.*"], check=True, stdout=subprocess.DEVNULL,
                   env=environment)

    passed = failed = 0

    for kind in KINDS:
        try:
            problems = check(folder, kind)
        except Exception as error:  # a warning turned error, or a file mido refuses
            problems = [f"{type(error).__name__}: {error}"]

        if problems:
            failed += 1
            print(f"FAIL {kind}.mid: " + "; ".join(problems))
        else:
            passed += 1
            print(f"ok   {kind}.mid")

    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
