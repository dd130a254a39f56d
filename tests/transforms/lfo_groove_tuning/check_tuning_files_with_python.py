#!/usr/bin/env python3
"""Reads a written tuning file with a third-party JSON reader (Python's own).

Usage: check_tuning_files_with_python.py TEST_BINARY FOLDER

Runs the test that imports a just-intonation Scala scale (16/15 ... 15/8) and copies the tuning
file it writes into FOLDER. The file must be one line of JSON whose keys come in the documented
order, and every degree's offset must equal the deviation from the nearest semitone that exact
fractions and log2 give.
"""

import json
import math
import os
import subprocess
import sys
from fractions import Fraction

RATIOS = ["1/1", "16/15", "9/8", "6/5", "5/4", "4/3", "45/32", "3/2", "8/5", "5/3", "9/5", "15/8"]


def deviation(ratio):
    cents = 1200.0 * math.log2(float(Fraction(ratio)))
    nearest = math.floor(cents / 100.0 + 0.5) if cents >= 0 else -math.floor(-cents / 100.0 + 0.5)
    return cents - nearest * 100.0


def main():
    binary, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, NV_TUNING_FILES_OUT=folder)
    subprocess.run([binary, "--gtest_filter=TuningFilesForPython.*"], env=env, check=True,
                   stdout=subprocess.DEVNULL)

    with open(os.path.join(folder, "just.nvtune"), encoding="utf-8") as f:
        text = f.read()

    problems = []

    if "\n" in text.strip():
        problems.append("the file is not one line")

    data = json.loads(text)

    if list(data.keys()) != ["name", "category", "rootDependent", "numIntervals", "centOffsets", "sourcePath"]:
        problems.append(f"keys {list(data.keys())}")

    if data["name"] != "Just Twelve" or data["category"] != "Custom" or data["rootDependent"] is not True \
            or data["numIntervals"] != 12:
        problems.append(f"fields {data}")

    offsets = data["centOffsets"]

    if len(offsets) != 12:
        problems.append(f"{len(offsets)} offsets")
    else:
        for degree, (ratio, value) in enumerate(zip(RATIOS, offsets)):
            if abs(deviation(ratio) - value) > 1e-9:
                problems.append(f"degree {degree} ({ratio}): {value} != {deviation(ratio)}")

    for p in problems:
        print(p)

    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
