#!/usr/bin/env python3
"""Draws runner_sheet.png: the figure that runs along the focus note's curve while the roll plays.

36 frames of 64 x 64 pixels side by side (2,304 x 64), one step of a running cycle per frame: a
light figure on a transparent background, feet on the frame's bottom edge, so that the roll can
stand it on the curve by the frame's bottom centre. The near limbs are white and the far ones grey:
the roll tints the frames by brightness, so the far side stays darker in any colour.

Python's standard library only (zlib for the PNG); run it from anywhere, it writes next to itself.
"""

import math
import os
import struct
import zlib

FRAMES = 36
SIZE = 64
SUPERSAMPLE = 4

TORSO_W = 5.5
LIMB_W = 4.4
HEAD_R = 5.2
THIGH = 12.5
SHIN = 12.5
UPPER_ARM = 9.0
FOREARM = 8.0
NEAR_GREY = 1.0
FAR_GREY = 0.62
GROUND_Y = 62.5


def direction(angle_deg):
    """A unit vector at an angle from straight down, positive towards the running direction (+x)."""
    a = math.radians(angle_deg)
    return math.sin(a), math.cos(a)


def pose(phase):
    """The figure's strokes for a phase 0..1 of the cycle: (grey, width, (x0, y0), (x1, y1)) capsules
    and one head disc, in drawing order (far side first)."""
    hip = (31.0, 36.0)
    lean = 12.0
    dx, dy = direction(180.0 - lean)
    neck = (hip[0] + dx * 15.0, hip[1] + dy * 15.0)
    head = (neck[0] + dx * 6.5 + 1.0, neck[1] + dy * 6.5)

    def leg(p):
        swing = math.sin(2.0 * math.pi * p)
        forward_motion = math.cos(2.0 * math.pi * p)
        thigh_angle = 38.0 * swing
        knee_flex = 18.0 + 72.0 * max(0.0, forward_motion)
        tx, ty = direction(thigh_angle)
        knee = (hip[0] + tx * THIGH, hip[1] + ty * THIGH)
        sx, sy = direction(thigh_angle - knee_flex)
        foot = (knee[0] + sx * SHIN, knee[1] + sy * SHIN)
        return knee, foot

    def arm(p):
        upper_angle = -42.0 * math.sin(2.0 * math.pi * p)
        ux, uy = direction(upper_angle)
        elbow = (neck[0] + ux * UPPER_ARM, neck[1] + 1.5 + uy * UPPER_ARM)
        fx, fy = direction(upper_angle + 95.0)
        hand = (elbow[0] + fx * FOREARM, elbow[1] + fy * FOREARM)
        return elbow, hand

    near_knee, near_foot = leg(phase)
    far_knee, far_foot = leg(phase + 0.5)
    near_elbow, near_hand = arm(phase + 0.5)
    far_elbow, far_hand = arm(phase)
    shoulder = (neck[0], neck[1] + 1.5)

    strokes = [
        (FAR_GREY, LIMB_W, shoulder, far_elbow), (FAR_GREY, LIMB_W, far_elbow, far_hand),
        (FAR_GREY, LIMB_W, hip, far_knee), (FAR_GREY, LIMB_W, far_knee, far_foot),
        (NEAR_GREY, TORSO_W, hip, neck),
        (NEAR_GREY, LIMB_W, hip, near_knee), (NEAR_GREY, LIMB_W, near_knee, near_foot),
        (NEAR_GREY, LIMB_W, shoulder, near_elbow), (NEAR_GREY, LIMB_W, near_elbow, near_hand),
    ]

    # The lowest point of the figure stands on the ground line, so it bobs as real runners do.
    lowest = max(max(a[1], b[1]) + w / 2.0 for _, w, a, b in strokes)
    shift = GROUND_Y - lowest
    moved = [(g, w, (a[0], a[1] + shift), (b[0], b[1] + shift)) for g, w, a, b in strokes]
    return moved, (head[0], head[1] + shift)


def capsule_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    vx, vy = bx - ax, by - ay
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0.0 else max(0.0, min(1.0, ((px - ax) * vx + (py - ay) * vy) / length2))
    cx, cy = ax + vx * t, ay + vy * t
    return math.hypot(px - cx, py - cy)


def render_frame(phase):
    """One frame as rows of (grey, alpha) floats, each stroke composited over the ones before it."""
    strokes, head = pose(phase)
    shapes = [(g, lambda x, y, w=w, a=a, b=b: capsule_distance(x, y, a, b) <= w / 2.0) for g, w, a, b in strokes]
    shapes.append((NEAR_GREY, lambda x, y: math.hypot(x - head[0], y - head[1]) <= HEAD_R))

    pixels = []
    step = 1.0 / SUPERSAMPLE
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            grey_sum = 0.0
            alpha_sum = 0.0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    px = x + (sx + 0.5) * step
                    py = y + (sy + 0.5) * step
                    grey = None
                    for g, inside in shapes:
                        if inside(px, py):
                            grey = g  # later strokes lie over earlier ones
                    if grey is not None:
                        grey_sum += grey
                        alpha_sum += 1.0
            samples = SUPERSAMPLE * SUPERSAMPLE
            alpha = alpha_sum / samples
            grey = grey_sum / alpha_sum if alpha_sum > 0.0 else 0.0
            row.append((grey, alpha))
        pixels.append(row)
    return pixels


def write_png(path, width, height, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    frames = [render_frame(k / FRAMES) for k in range(FRAMES)]
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for frame in frames:
            for grey, alpha in frame[y]:
                # Unpremultiplied, as PNG stores it; fully transparent pixels stay black.
                value = int(round(grey * 255.0)) if alpha > 0.0 else 0
                row += bytes((value, value, value, int(round(alpha * 255.0))))
        rows.append(row)

    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "runner_sheet.png")
    write_png(out, FRAMES * SIZE, SIZE, rows)
    print("wrote", out)


if __name__ == "__main__":
    main()
