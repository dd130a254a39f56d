#!/usr/bin/env bash
# The pitch tracker's accuracy beside an independent baseline, scored by an independent scorer:
# 3 s signals of known f0 at 48 kHz (sines at 110, 220, 440 and 880 Hz, a 220 Hz sawtooth with
# 5.5 Hz +-50-cent vibrato, a glide from 220 to 440 Hz, the vibrato sawtooth in white noise at 20,
# 10, 5 and 0 dB, and an 82.4 Hz sine), tracked by norvalento_frame_dump (hop 128, a frame's time
# the middle of its 1024-sample window) and by aubio's YIN (window 1024, hop 128), both scored
# with mir_eval against the known f0: raw pitch accuracy within 50 cents, gross errors (a pitch
# more than 20 % off, share of all frames) and the median distance in cents. Not run by CI.
#
#   bench/pitch_accuracy.sh FRAME_DUMP_BINARY [output folder]
#
# Installs Debian's python3-mir-eval and python3-aubio when missing (needs root or sudo).
set -euo pipefail

dump="${1:?the norvalento_frame_dump binary}"
out="${2:-$(mktemp -d)}"
mkdir -p "$out"

missing=()
for p in python3-mir-eval python3-aubio python3-numpy sox; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Steady tones from sox; the vibrato, the glide and the noise are made with numpy, where their f0
# is known exactly at every sample.
for hz in 110 220 440 880 82.4; do
    sox -n -r 48000 -b 24 -c 1 "$out/sine-$hz.wav" synth 3 sine "$hz" vol 0.5
done

# Debian's own interpreter: the packages above are installed for it.
/usr/bin/python3 - "$dump" "$out" <<'PY'
import csv, subprocess, sys, wave
import numpy as np
import aubio, mir_eval

dump, out = sys.argv[1], sys.argv[2]
rate, seconds, hop, window = 48000, 3.0, 128, 1024
t = np.arange(int(rate * seconds)) / rate

def vibrato(tt): return 220.0 * 2.0 ** (0.5 / 12.0 * np.sin(2 * np.pi * 5.5 * tt))
def glide(tt): return 220.0 * 2.0 ** (tt / seconds)
def steady(hz): return lambda tt: np.full_like(tt, hz, dtype=float)

def sawtooth(f0):
    phase = np.cumsum(f0(t) / rate)
    frac = phase - np.floor(phase)
    return 0.5 * (2.0 * frac - 1.0)

def write(name, x):
    x = np.clip(x, -1.0, 1.0)
    with wave.open(f"{out}/{name}.wav", "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(rate)
        w.writeframes((x * 32767).astype("<i2").tobytes())

rng = np.random.default_rng(7)
saw = sawtooth(vibrato)
cases = [(f"sine-{hz}", steady(float(hz))) for hz in ("110", "220", "440", "880")]
write("vibrato", saw); cases.append(("vibrato", vibrato))
write("glide", sawtooth(glide)); cases.append(("glide", glide))
for snr in (20, 10, 5, 0):
    noise = rng.normal(0.0, np.sqrt(np.mean(saw ** 2) / 10 ** (snr / 10)), saw.shape)
    write(f"noise-{snr}dB", saw + noise); cases.append((f"noise-{snr}dB", vibrato))
cases.append(("sine-82.4", steady(82.4)))

def ours(path):
    rows = csv.DictReader(subprocess.run([dump, path, "--hop", str(hop)], check=True,
                                         capture_output=True, text=True).stdout.splitlines())
    times, hz = [], []
    for r in rows:
        times.append((int(r["startSample"]) + window // 2) / rate)
        p = float(r["pitch"])
        hz.append(440.0 * 2 ** ((p - 69) / 12) if p > 0 else 0.0)
    return np.array(times), np.array(hz)

def yin(path):
    src = aubio.source(path, rate, hop)
    detect = aubio.pitch("yin", window, hop, rate)
    detect.set_unit("Hz")
    times, hz, read = [], [], 0
    while True:
        block, n = src()
        read += n
        if n < hop:
            break
        f = float(detect(block)[0])
        if read < window:
            continue   # its window is not full yet; ours gives no frame there either
        times.append((read - window // 2) / rate)   # the middle of the newest 1024 samples
        hz.append(f if f > 0 else 0.0)
    return np.array(times), np.array(hz)

def score(times, hz, f0):
    keep = times >= 0
    times, hz = times[keep], hz[keep]
    ref = f0(times)
    rv, rc, ev, ec = mir_eval.melody.to_cent_voicing(times, ref, times, hz)
    accuracy = mir_eval.melody.raw_pitch_accuracy(rv, rc, ev, ec)
    voiced = hz > 0
    gross = np.mean(voiced & (np.abs(hz / ref - 1.0) > 0.2))
    cents = np.abs(1200 * np.log2(hz[voiced] / ref[voiced])) if voiced.any() else np.array([np.nan])
    return 100 * accuracy, 100 * gross, float(np.median(cents)), 100 * np.mean(voiced)

print(f"{'signal':14s} | {'ours: RPA':>9s} {'gross':>6s} {'cents':>6s} | {'YIN: RPA':>9s} {'gross':>6s} {'cents':>6s}")
for name, f0 in cases:
    path = f"{out}/{name}.wav"
    a = score(*ours(path), f0)
    b = score(*yin(path), f0)
    if name == "sine-82.4":
        print(f"{name:14s} | pitched {a[3]:5.1f} %           | pitched {b[3]:5.1f} %")
    else:
        print(f"{name:14s} | {a[0]:8.1f}% {a[1]:5.1f}% {a[2]:6.2f} | {b[0]:8.1f}% {b[1]:5.1f}% {b[2]:6.2f}")
PY
