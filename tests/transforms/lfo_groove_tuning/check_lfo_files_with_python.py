#!/usr/bin/env python3
"""Reads a written LFO preset and a saved shape with a third-party JSON reader (Python's own).

Usage: check_lfo_files_with_python.py TEST_BINARY FOLDER

Runs the test that saves a preset "wobble" (8 cycles, 3.5 semitones, perpendicular, no depth
envelope, on a note 6.5 beats long) and a depth curve to the shape library, and copies both files
into FOLDER. Each file must be UTF-8 without a byte-order mark, with CRLF line ends, and hold its
keys in the documented order with the values the dialog had.
"""

import json
import os
import subprocess
import sys

POINT_KEYS = ["t", "v", "hix", "hiy", "hox", "hoy", "hb"]
PRESET_KEYS = ["version", "cycles", "depth", "noteBeats", "tiedEndpoints", "perpMode", "shape", "depthEnv", "speedEnv"]


def read(path, problems):
    with open(path, "rb") as f:
        raw = f.read()

    name = os.path.basename(path)

    if raw.startswith(b"\xef\xbb\xbf"):
        problems.append(f"{name}: starts with a byte-order mark")

    if b"\n" not in raw:
        problems.append(f"{name}: not several lines")

    if raw.replace(b"\r\n", b"").count(b"\n") or raw.replace(b"\r\n", b"").count(b"\r"):
        problems.append(f"{name}: a line end that is not CRLF")

    return json.loads(raw.decode("utf-8"))


def check_points(name, points, problems):
    if not isinstance(points, list) or not points:
        problems.append(f"{name}: points {points!r}")
        return

    for p in points:
        if list(p.keys()) != POINT_KEYS:
            problems.append(f"{name}: point keys {list(p.keys())}")


def main():
    binary, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, NV_LFO_FILES_OUT=folder)
    subprocess.run([binary, "--gtest_filter=LfoFilesForPython.*"], env=env, check=True, stdout=subprocess.DEVNULL)

    problems = []
    preset = read(os.path.join(folder, "wobble.nvlfop"), problems)

    if list(preset.keys()) != PRESET_KEYS:
        problems.append(f"preset keys {list(preset.keys())}")

    expected = {"version": 2, "cycles": 8.0, "depth": 3.5, "noteBeats": 6.5, "tiedEndpoints": True, "perpMode": True,
                "depthEnv": None}

    for key, value in expected.items():
        if preset.get(key) != value or type(preset.get(key)) is not type(value):
            problems.append(f"preset {key}: {preset.get(key)!r}, expected {value!r}")

    check_points("preset shape", preset.get("shape"), problems)
    check_points("preset speedEnv", preset.get("speedEnv"), problems)

    shape = read(os.path.join(folder, "Depth 01.nvshape"), problems)

    if list(shape.keys()) != ["points", "range01"] or shape.get("range01") is not True:
        problems.append(f"shape {shape}")
    else:
        check_points("shape", shape["points"], problems)

        if [(p["t"], p["v"]) for p in shape["points"]] != [(0, 0.25), (1, 0.75)]:
            problems.append(f"shape points {shape['points']}")

    for p in problems:
        print(p)

    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
