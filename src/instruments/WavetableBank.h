#pragma once

#include <array>

/** One oscillator shape of the built-in synth: one cycle stored at eight band limits.

    Level j holds harmonics 1 up to 256 >> j, so a voice reading the level that
    levelForIncrement() picks never produces a harmonic above the Nyquist frequency (except at
    level 7, which every pitch above an eighth of the sample rate reads). A bank is built once and
    only read afterwards, so the audio thread and the interface share it without a lock. */
struct WavetableBank
{
    static constexpr int kNumLevels = 8;
    static constexpr int kTableSize = 2048;
    static constexpr int kMaxHarmonics = 256;

    /** The highest harmonic a level holds: 256, 128, ..., 2. */
    static constexpr int harmonicsInLevel (int level) noexcept { return kMaxHarmonics >> level; }

    /** The richest level whose harmonics all fit below Nyquist for a phase increment in cycles per
        sample; 0 for an increment of 0 or less (a silent or unset pitch). */
    static int levelForIncrement (double increment) noexcept;

    /** Linear interpolation between neighbouring samples of a level, wrapping from the last sample
        of the cycle to the first; phase is in cycles, [0, 1).
        audio thread: no allocation, no waiting */
    float read (int level, double phase) const noexcept
    {
        const double position = phase * kTableSize;
        const int index = (int) position;
        const float fraction = (float) (position - index);
        const auto& table = levels[(size_t) level];
        // The mask keeps a phase that rounded up to exactly 1.0 inside the cycle.
        const float a = table[(size_t) (index & (kTableSize - 1))];
        const float b = table[(size_t) ((index + 1) & (kTableSize - 1))];
        return a + (b - a) * fraction;
    }

    std::array<std::array<float, kTableSize>, kNumLevels> levels;
};

/** Sets every sample of every level to 0 and returns the bank. */
WavetableBank& clearWavetableBank (WavetableBank& bank) noexcept;

/** Divides every level by the peak magnitude of level 0, so level 0 peaks at exactly 1 and the
    narrower levels keep their shape relative to it. A silent bank is left as it is. */
void normaliseWavetableBank (WavetableBank& bank) noexcept;

WavetableBank buildSineBank();
WavetableBank buildSawBank();
WavetableBank buildTriangleBank();
WavetableBank buildSquareBank();
/** The pulse series for a pulse width 0..1 (the synth uses 0.25). */
WavetableBank buildPulseBank (double width);

/** Amplitudes of harmonic i (1..256) before normalising; 0 means the harmonic is absent. */
double sawHarmonicAmplitude (int harmonic) noexcept;
double triangleHarmonicAmplitude (int harmonic) noexcept;
double squareHarmonicAmplitude (int harmonic) noexcept;
double pulseHarmonicAmplitude (int harmonic, double width) noexcept;
