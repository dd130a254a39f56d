#!/usr/bin/env bash
# Re-authors the roll's tool pictures with ImageMagick (Debian package "imagemagick"): the hint
# line's tool pictures, the pictures the cursors are scaled from, the button pictures and the small
# marks. Every picture is drawn here from primitives on a transparent ground and written as 32-bit
# PNG without time stamps, so that running the script again gives the same bytes.
#
# Sizes: tool pictures 64 x 64 (Stamp 49 x 55), cursor sources 64 x 64 (a cursor's hotspot is
# scaled from them: 64 px become 24), button pictures 35 x 34 (Brush and Stamp 35 x 32), record
# and dot pictures 32 x 32, the small arrow 16 x 13, the chevron 32 x 32.
#
# The palette icons are vector texts written by hand (icon_*.svg beside this script).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

ink="#04140A"

# draw <out> <width> <height> <ImageMagick drawing options...>
draw() {
    local out="$1" w="$2" h="$3"
    shift 3
    convert -size "${w}x${h}" xc:none "$@" \
        -define png:exclude-chunks=date,time -strip "PNG32:$out"
}

arrow="8,1 8,46 18,36 25,52 32,49 25,33 39,33"

# Pencil: a yellow pencil writing toward the lower left.
draw tool_pencil.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#FBBF24" -draw "polygon 14,40 42,12 52,22 24,50" \
    -fill "#FDE68A" -draw "polygon 14,40 24,50 6,58" \
    -fill "#334155" -stroke none -draw "polygon 6,58 9,51 13,55" \
    -stroke "$ink" -strokewidth 3 -fill "#F472B6" -draw "polygon 42,12 48,6 58,16 52,22" \
    -stroke "#B45309" -strokewidth 2 -draw "line 19,45 47,17"

# Point: a pair of dividers, the needle at the upper left.
draw tool_point.png 64 64 \
    -stroke "$ink" -strokewidth 7 -draw "line 46,46 11,11" -draw "line 46,46 9,32" \
    -stroke "#E2E8F0" -strokewidth 3.5 -draw "line 46,46 11,11" -draw "line 46,46 9,32" \
    -stroke "$ink" -strokewidth 2.5 -fill "#94A3B8" -draw "circle 47,47 55,47" \
    -fill "#FBBF24" -draw "circle 47,47 51,47" \
    -stroke "$ink" -strokewidth 2.5 -fill none -draw "path 'M 22 22 Q 12 30 17 35'"

# Select: an arrow over a dashed square.
draw tool_select.png 64 64 \
    -fill none -stroke "#60A5FA" -strokewidth 3 -draw "stroke-dasharray 5 4 rectangle 30,30 60,60" \
    -stroke "$ink" -strokewidth 3 -fill "#F8FAFC" -draw "polygon $arrow"

# Cut: a cutter blade, its point at the upper left.
draw tool_cut.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#E2E8F0" -draw "polygon 5,11 46,28 36,40" \
    -fill "#EF4444" -draw "polygon 38,36 47,27 62,48 52,58" \
    -stroke "#94A3B8" -strokewidth 1.5 -draw "line 12,15 40,30"

# The brush the Brush picture and cursor use: bristles at (27, 21), the handle to the lower right.
brush=(-stroke "$ink" -strokewidth 3 -fill "#A855F7" -draw "path 'M 24 18 C 32 16 40 24 38 31 L 33 36 C 25 38 19 28 24 18 Z'"
       -fill "#94A3B8" -draw "polygon 38,31 45,38 40,43 33,36"
       -stroke "$ink" -strokewidth 9 -draw "line 44,42 58,56"
       -stroke "#B45309" -strokewidth 5 -draw "line 44,42 58,56")
draw brush_large.png 64 64 "${brush[@]}"
draw tool_brush.png 64 64 \
    -fill none -stroke "#A855F7" -strokewidth 4 -draw "path 'M 4 58 C 12 44 16 60 24 46 S 30 34 26 24'" \
    "${brush[@]}"

# Stamp: a rubber stamp over its print.
draw tool_stamp.png 49 55 \
    -stroke "$ink" -strokewidth 3 -fill "#F59E0B" -draw "circle 24,10 24,3" \
    -fill "#B45309" -draw "rectangle 20,16 28,28" \
    -fill "#F59E0B" -draw "roundrectangle 6,28 42,41 3,3" \
    -fill "#475569" -draw "rectangle 4,41 44,46" \
    -stroke "#EF4444" -strokewidth 3 -draw "line 8,51 40,51"

# Blocked: an orange arrow with a no-entry sign; the arrow's point at (24, 5).
draw cursor_blocked.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#F97316" -draw "translate 16,4 polygon $arrow" \
    -fill "#DC2626" -draw "circle 46,48 46,36" \
    -stroke none -fill "#F8FAFC" -draw "rectangle 38,45 54,51"

# Hand: a pointing hand, the finger tip at (24, 6).
draw cursor_hand.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#F8FAFC" \
    -draw "roundrectangle 30,24 38,38 4,4" -draw "roundrectangle 38,26 46,40 4,4" \
    -draw "roundrectangle 8,34 20,46 5,5" \
    -draw "roundrectangle 14,30 50,60 8,8" \
    -draw "roundrectangle 19,5 29,40 5,5" \
    -stroke none -draw "rectangle 21,30 27,42"

# Resize: a horizontal double arrow.
draw cursor_resize.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#F8FAFC" \
    -draw "polygon 4,32 18,18 18,26 46,26 46,18 60,32 46,46 46,38 18,38 18,46"

# List: an arrow with three bars.
draw cursor_list.png 64 64 \
    -stroke "$ink" -strokewidth 3 -fill "#F8FAFC" -draw "polygon $arrow" \
    -fill "#94A3B8" -strokewidth 2 -draw "rectangle 34,36 60,41" -draw "rectangle 34,46 60,51" \
    -draw "rectangle 34,56 60,61"

# Buttons: a dark key (off) or a lit one (on) with the tool's mark.
glyph_pencil=(-draw "line 11,23 23,11" -draw "line 11,23 10,25")
glyph_point=(-draw "line 12,12 23,23" -draw "line 23,23 11,19" -fill none -draw "circle 23,23 25,23")
glyph_select=(-fill none -draw "polygon 12,9 12,23 16,19 19,25 21,24 18,18 23,18")
glyph_cut=(-draw "line 11,11 24,24" -draw "line 24,11 11,24")
glyph_brush=(-draw "path 'M 10 22 C 14 14 18 24 24 10'")
glyph_stamp=(-fill none -draw "rectangle 11,17 24,22" -draw "line 17,10 17,17")

button() {
    local name="$1" h="$2"
    shift 2
    local y1=$((h - 2))
    draw "button_${name}_off.png" 35 "$h" \
        -stroke "#475569" -strokewidth 1 -fill "#0A0E18" -draw "roundrectangle 1,1 33,$y1 4,4" \
        -stroke "#94A3B8" -strokewidth 2 "$@"
    draw "button_${name}_on.png" 35 "$h" \
        -stroke "#1E3A8A" -strokewidth 1 -fill "#2563EB" -draw "roundrectangle 1,1 33,$y1 4,4" \
        -stroke "#F8FAFC" -strokewidth 2 "$@"
}

button pencil 34 "${glyph_pencil[@]}"
button point 34 "${glyph_point[@]}"
button select 34 "${glyph_select[@]}"
button cut 34 "${glyph_cut[@]}"
button brush 32 "${glyph_brush[@]}"
button stamp 32 "${glyph_stamp[@]}"

# Record button, off and on.
draw record_off.png 32 32 -stroke "#64748B" -strokewidth 2.5 -fill "#1E293B" -draw "circle 16,16 16,5"
draw record_on.png 32 32 -stroke "#7F1D1D" -strokewidth 2 -fill "#EF4444" -draw "circle 16,16 16,5" \
    -stroke none -fill "#FCA5A5" -draw "circle 13,12 13,9"

# Two green dots: plain and glowing.
draw dot_green.png 32 32 -stroke "#14532D" -strokewidth 2 -fill "#22C55E" -draw "circle 16,16 16,8"
draw dot_green_glow.png 32 32 -stroke none -fill "#22C55E55" -draw "circle 16,16 16,2" \
    -stroke "#14532D" -strokewidth 2 -fill "#4ADE80" -draw "circle 16,16 16,8"

# A small arrow pointing right, and a chevron.
draw arrow_small.png 16 13 -stroke none -fill "#E2E8F0" -draw "polygon 2,1 14,6.5 2,12"
draw chevron.png 32 32 -fill none -stroke "#E2E8F0" -strokewidth 4 -draw "polyline 11,6 21,16 11,26"
