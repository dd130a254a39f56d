#!/usr/bin/env python3
"""Recomputes the voice panel spectrum's numbers with Python's own complex arithmetic.

Reads the file the spectrum test writes, one record a line:
  bins <rate> <band> <first> <end>
  filter <low cut Hz> <high cut Hz> <rate> <frequency Hz> <level dB>
  signal <name> <rate> (<frequency Hz> <amplitude>)...
  level <name> <band> <level dB>
and checks each against an independent computation: the band edges on the 60 Hz .. 14 kHz
logarithmic axis and their bins, the cookbook biquads' magnitude at z = e^(-iw), and a band's level
as the largest Hann-windowed DFT magnitude of its bins over 64, in dB with a -70 dB floor.
Prints every mismatch and exits 1 when there is one."""

import cmath
import math
import sys

FFT_SIZE = 1024
BANDS = 40
LOW_HZ, HIGH_HZ = 60.0, 14000.0
FLOOR_DB = -70.0


def display_rate(rate):
    return max(8000.0, rate) if math.isfinite(rate) else 8000.0


def axis(position):
    return LOW_HZ * (HIGH_HZ / LOW_HZ) ** position


def band_bins(band, rate):
    r = display_rate(rate)
    low = int(axis(band / BANDS) / r * FFT_SIZE)
    high = int(axis((band + 1) / BANDS) / r * FFT_SIZE)
    first = 1 if low <= 0 else min(low, FFT_SIZE // 2 - 1)
    end = min(high, FFT_SIZE // 2) if high >= first + 1 else first + 1
    return first, end


def biquad(cutoff, frequency, high_pass, rate):
    r = display_rate(rate)
    w0 = 2.0 * math.pi * cutoff / r
    alpha = math.sin(w0) / 1.4142
    a = (1.0 + alpha, -2.0 * math.cos(w0), 1.0 - alpha)
    if high_pass:
        b = ((1.0 + math.cos(w0)) / 2.0, -(1.0 + math.cos(w0)), (1.0 + math.cos(w0)) / 2.0)
    else:
        b = ((1.0 - math.cos(w0)) / 2.0, 1.0 - math.cos(w0), (1.0 - math.cos(w0)) / 2.0)
    z1 = cmath.exp(-1j * 2.0 * math.pi * frequency / r)
    z2 = z1 * z1
    return abs(b[0] + b[1] * z1 + b[2] * z2) / abs(a[0] + a[1] * z1 + a[2] * z2)


def to_db(magnitude):
    if not magnitude > 0.0 or not math.isfinite(magnitude):
        return FLOOR_DB
    return max(FLOOR_DB, 20.0 * math.log10(magnitude))


def filter_db(low_cut, high_cut, rate, frequency):
    r = display_rate(rate)
    gain = 1.0
    if 20.0 <= low_cut <= 2000.0:
        gain *= biquad(low_cut, frequency, True, rate)
    if 200.0 <= high_cut <= 0.45 * r:
        gain *= biquad(high_cut, frequency, False, rate)
    return to_db(gain)


class Spectrum:
    """The Hann-windowed samples of a sum of sines, with the DFT of a bin made on first use."""

    def __init__(self, rate, tones):
        window = [0.5 - 0.5 * math.cos(2.0 * math.pi * i / (FFT_SIZE - 1)) for i in range(FFT_SIZE)]
        scale = FFT_SIZE / sum(window)
        samples = [sum(a * math.sin(2.0 * math.pi * f * n / rate) for f, a in tones) for n in range(FFT_SIZE)]
        self.windowed = [s * w * scale for s, w in zip(samples, window)]
        self.bins = {}

    def magnitude(self, k):
        if k not in self.bins:
            step = cmath.exp(-2j * math.pi * k / FFT_SIZE)
            turn, total = 1.0 + 0j, 0j
            for x in self.windowed:
                total += x * turn
                turn *= step
            self.bins[k] = abs(total)
        return self.bins[k]

    def band_db(self, band, rate):
        first, end = band_bins(band, rate)
        return to_db(max(self.magnitude(k) for k in range(first, end)) / 64.0)


def main():
    faults, checked = [], 0
    signals = {}

    with open(sys.argv[1], encoding="utf-8") as lines:
        for line in lines:
            word = line.split()
            if not word:
                continue
            kind = word[0]
            if kind == "bins":
                rate, band, first, end = float(word[1]), int(word[2]), int(word[3]), int(word[4])
                if band_bins(band, rate) != (first, end):
                    faults.append(f"{line.strip()}: Python reads {band_bins(band, rate)}")
            elif kind == "filter":
                low, high, rate, frequency, level = map(float, word[1:6])
                expected = filter_db(low, high, rate, frequency)
                if abs(expected - level) > 0.005:
                    faults.append(f"{line.strip()}: Python reads {expected:.4f} dB")
            elif kind == "signal":
                rate = float(word[2])
                values = [float(v) for v in word[3:]]
                signals[word[1]] = (rate, Spectrum(rate, list(zip(values[0::2], values[1::2]))))
            elif kind == "level":
                rate, spectrum = signals[word[1]]
                band, level = int(word[2]), float(word[3])
                expected = spectrum.band_db(band, rate)
                # The program transforms in single precision: near the floor that is a few
                # hundredths of a decibel.
                if abs(expected - level) > (0.01 if expected > -50.0 else 0.1):
                    faults.append(f"{line.strip()}: Python reads {expected:.4f} dB")
            else:
                faults.append(f"unknown record: {line.strip()}")
                continue
            checked += 1

    for fault in faults:
        print(fault)
    print(f"{checked} records checked, {len(faults)} differ")
    return 1 if faults or checked == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
