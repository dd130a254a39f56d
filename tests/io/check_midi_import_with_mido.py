#!/usr/bin/env python3
"""Writes MIDI files as other software writes them, with a third-party writer (Debian's
python3-mido), and has the import read them.

Usage: check_midi_import_with_mido.py TEST_BINARY FOLDER

Each file gets a line in FOLDER/expected.txt: its name, the notes mido itself reads from it (its
note-ons of a velocity above 0), the beat length every note must have (or "-" for any), and
whether the import must refuse it. The test MidiImportOfOtherSoftware then imports every file
and compares.
"""

import os
import subprocess
import sys

import mido


def notes_track(count, channel=0, step=240, length=120):
    track = mido.MidiTrack()
    track.append(mido.MetaMessage("set_tempo", tempo=500000, time=0))

    for i in range(count):
        track.append(mido.Message("note_on", channel=channel, note=48 + i % 24, velocity=100,
                                  time=0 if i == 0 else step - length))
        track.append(mido.Message("note_off", channel=channel, note=48 + i % 24, velocity=0, time=length))

    return track


def save(folder, name, tracks, ticks_per_beat=480):
    midi = mido.MidiFile(type=1, ticks_per_beat=ticks_per_beat)
    midi.tracks.extend(tracks)
    path = os.path.join(folder, name)
    midi.save(path)
    return path


def count_notes(path):
    midi = mido.MidiFile(path, clip=True)
    return sum(1 for track in midi.tracks for m in track if m.type == "note_on" and m.velocity > 0)


def patch(path, change):
    with open(path, "rb") as f:
        data = bytearray(f.read())

    change(data)

    with open(path, "wb") as f:
        f.write(data)


def main():
    binary, folder = sys.argv[1], sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    lines = []

    # Drum hits: each note-off at the tick of its note-on, on the drum channel.
    drums = mido.MidiTrack()
    for i in range(4):
        drums.append(mido.Message("note_on", channel=9, note=36, velocity=110, time=0 if i == 0 else 480))
        drums.append(mido.Message("note_off", channel=9, note=36, velocity=0, time=0))
    path = save(folder, "drum_hits.mid", [drums])
    lines.append(f"drum_hits.mid {count_notes(path)} 0.25 ok")

    # Thirty-two notes, then zero bytes after the last track.
    path = save(folder, "trailing_zeros.mid", [notes_track(32)])
    patch(path, lambda data: data.extend(bytes(64)))
    lines.append(f"trailing_zeros.mid {count_notes(path)} 0.25 ok")

    # A header chunk of 10 bytes: the extra 4 after format, track count and division.
    path = save(folder, "long_header.mid", [notes_track(32)])

    def lengthen_header(data):
        data[4:8] = (10).to_bytes(4, "big")
        data[14:14] = bytes([0, 0, 0, 0])

    patch(path, lengthen_header)
    lines.append(f"long_header.mid {count_notes(path)} 0.25 ok")

    # One key struck 20,000 times with no note-off in between, then one note-off.
    repeated = mido.MidiTrack()
    for i in range(20000):
        repeated.append(mido.Message("note_on", note=60, velocity=100, time=0 if i == 0 else 60))
    repeated.append(mido.Message("note_off", note=60, velocity=0, time=60))
    path = save(folder, "repeated_note_ons.mid", [repeated])
    lines.append(f"repeated_note_ons.mid {count_notes(path)} 0.125 ok")

    # A time division of 0 places nothing: refused.
    path = save(folder, "division_zero.mid", [notes_track(4)])
    patch(path, lambda data: data.__setitem__(slice(12, 14), bytes(2)))
    lines.append("division_zero.mid 0 - refused")

    with open(os.path.join(folder, "expected.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")

    environment = dict(os.environ, NV_MIDI_IMPORT_SAMPLES=folder)
    result = subprocess.run([binary, "--gtest_filter=MidiImportOfOtherSoftware.*"], env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    for line in lines:
        print("file " + line)

    if result.returncode != 0:
        print(result.stdout)
        print("FAIL: the import did not read the files as mido does")
        return 1

    print(f"{len(lines)} files imported as mido reads them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
