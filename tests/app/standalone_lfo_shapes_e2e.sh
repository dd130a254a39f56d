#!/usr/bin/env bash
# As a person would, in the standalone app under a virtual display: a note drawn with the Pencil,
# Ctrl+L opens the LFO dialog over it, a click on the DEPTH tab, one on "+" (the depth envelope
# into the shape library), one on "Saved" (its menu, photographed), Escape, Cancel, and the app
# quits. The documents folder must then hold "Depth 01.nvshape", which Python's own JSON reader
# reads as an object with a "points" list and "range01" true. The test binary says where to click.
#
# Arguments: the app, the test binary, the test output folder. The roll's place as in
# standalone_e2e_lib.sh.
set -u
. "$(dirname "$0")/standalone_e2e_lib.sh"
tests="$2"
out="$3"
mkdir -p "$out"

e2e_read_points "$tests" 'StandaloneLfoShapeRun.PrintsWhereItClicks'

e2e_lfo_dialog_on_a_new_note "$1" "$out"
e2e_click "${p[4]}" "${p[5]}"     # DEPTH
e2e_click "${p[6]}" "${p[7]}"     # +
e2e_click "${p[8]}" "${p[9]}"     # Saved
sleep 0.6
import -display "$display" -window root "$out/standalone-lfo-saved-shapes-menu.png" 2>/dev/null \
    || echo "no screenshot: ImageMagick's import is missing"
xdotool key Escape
sleep 0.4
# Should the menu not have taken the key, a click beside it closes it as well; on the title strip
# it does nothing else.
e2e_click "${p[10]}" "${p[11]}"
e2e_click "${p[12]}" "${p[13]}"   # Cancel
sleep 0.3
import -display "$display" -window root "$out/standalone-lfo-shapes-closed.png" 2>/dev/null
e2e_quit

shape="$home/Documents/Norvalento/Shapes/Depth 01.nvshape"
[ -f "$shape" ] || { echo "no Depth 01.nvshape in the documents folder:"; find "$home/Documents" 2>/dev/null; exit 1; }
ls "$home/Documents/Norvalento/Shapes"
python3 - "$shape" <<'PY'
import json, sys
with open(sys.argv[1], encoding="utf-8") as f:
    data = json.load(f)
points = data.get("points")
ok = isinstance(points, list) and len(points) >= 2 and all(isinstance(p, dict) and "t" in p and "v" in p for p in points) \
    and data.get("range01") is True
print("Depth 01.nvshape:", json.dumps(data)[:200])
sys.exit(0 if ok else 1)
PY
