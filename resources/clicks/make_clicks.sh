#!/usr/bin/env bash
# Re-authors the two recorded metronome clicks (accent_click.wav, beat_click.wav) with sox.
#
# Each file is 4,500 samples (93.75 ms) of 16-bit mono PCM at 48,000 Hz, laid out as RIFF/WAVE with
# a 28-byte "JUNK" chunk before "fmt " (room for a 64-bit header), the 9,000-byte "data" chunk and a
# short "LIST" name chunk, 9,216 bytes in all. The clicks are played sample by sample at the host's
# rate, so they stay short and dry: a struck partial pair over a brief noise transient.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

samples=4500
fmt=(-r 48000 -c 1 -b 16)

# make_click <out> <fundamental Hz> <peak dBFS> <name>
make_click() {
    local out="$1" f="$2" peak="$3" name="$4"
    local overtone
    overtone=$(awk -v f="$f" 'BEGIN { printf "%.2f", f * 2.76 }')

    sox -n "${fmt[@]}" "$work/tone.wav" synth ${samples}s sine "$f" fade l 24s ${samples}s 4470s
    sox -n "${fmt[@]}" "$work/over.wav" synth ${samples}s sine "$overtone" fade l 12s ${samples}s 2400s vol 0.35
    sox -n "${fmt[@]}" "$work/noise.wav" synth 240s whitenoise vol 0.4 highpass 2500 fade q 0 240s 228s pad 0 $((samples - 240))s
    sox -m "$work/tone.wav" "$work/over.wav" "$work/noise.wav" "${fmt[@]}" "$work/mix.wav" trim 0 ${samples}s gain -n "$peak"

    python3 - "$work/mix.wav" "$out" "$name" <<'PY'
import struct, sys

src, dst, name = sys.argv[1], sys.argv[2], sys.argv[3].encode()
raw = open(src, "rb").read()

def chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        yield cid, data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)

found = dict(chunks(raw))
fmt_body, pcm = found[b"fmt "][:16], found[b"data"]
assert struct.unpack("<HHIIHH", fmt_body) == (1, 1, 48000, 96000, 2, 16), "unexpected format"
assert len(pcm) == 9000, "unexpected length"

def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body

info = b"INFO" + chunk(b"INAM", name.ljust(116, b"\0"))
body = b"WAVE" + chunk(b"JUNK", bytes(28)) + chunk(b"fmt ", fmt_body) + chunk(b"data", pcm) + chunk(b"LIST", info)
out = b"RIFF" + struct.pack("<I", len(body)) + body
assert len(out) == 9216, len(out)
open(dst, "wb").write(out)
PY
}

make_click "$here/accent_click.wav" 2093 -1 "Accent click"
make_click "$here/beat_click.wav" 1568 -4 "Beat click"
