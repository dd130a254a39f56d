#!/usr/bin/env python3
"""Whether a screenshot of a box reads a text, as a person would read it off the screen.

Usage: text_reads.py IMAGE REGEX [CONDITION]
The picture (light text on a dark ground) is enlarged, turned to dark on light and read by
tesseract; REGEX (a Python regular expression) must then be found in what it read, and CONDITION,
when given, must hold: a Python expression over the expression's named groups, each a number when
it reads as one. What was read is printed; the status is 0 when it matches.
"""
import os
import re
import subprocess
import sys


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return text


def main():
    image, pattern = sys.argv[1], sys.argv[2]
    condition = sys.argv[3] if len(sys.argv) > 3 else ""
    enlarged = image + ".read.png"
    subprocess.run(["convert", image, "-resize", "300%", "-colorspace", "Gray", "-negate", "-normalize", enlarged],
                   check=True)
    # One thread: the walk's machine is busy with the app, and a small box reads no faster on more.
    read = subprocess.run(["tesseract", enlarged, "-", "--psm", "6"], capture_output=True, text=True,
                          env=dict(os.environ, OMP_THREAD_LIMIT="1")).stdout
    text = " ".join(read.split())
    print(f"read: {text}")
    match = re.search(pattern, text)
    if not match:
        return 1
    if not condition:
        return 0
    groups = {name: number(value) for name, value in match.groupdict().items()}
    return 0 if eval(condition, {}, groups) else 1


if __name__ == "__main__":
    sys.exit(main())
