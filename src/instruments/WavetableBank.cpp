/*
 * Builds the oscillator tables by adding up sine harmonics, and picks which band limit a pitch may
 * read. A shape supplies an amplitude per harmonic, and the pulse a phase as well; buildBank()
 * turns each harmonic into one cycle, adds it to the levels wide enough to hold it, then scales
 * the whole bank once. The sine table behind this is filled on first use and shared by later
 * builds.
 */
#include "instruments/WavetableBank.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr int kIndexMask = WavetableBank::kTableSize - 1;

/** sin (2 pi m / 2048) for m = 0..2047: harmonic i at sample n reads entry (i n) mod 2048, the
    same angle reduced exactly, so high harmonics lose no precision to a large argument. */
const std::array<double, WavetableBank::kTableSize>& cycleSines()
{
    static const auto table = []
    {
        std::array<double, WavetableBank::kTableSize> t {};

        for (int m = 0; m < WavetableBank::kTableSize; ++m)
            t[(size_t) m] = std::sin (kTwoPi * (m * (1.0 / WavetableBank::kTableSize)));

        return t;
    }();

    return table;
}

/** Adds harmonic i of one cycle into every level that holds it, highest band limit first. */
void addHarmonic (WavetableBank& bank, int harmonic, const std::array<double, WavetableBank::kTableSize>& cycle)
{
    for (int level = 0; level < WavetableBank::kNumLevels; ++level)
    {
        // Limits halve from level to level, so the first level too narrow ends the loop: harmonic
        // 100 goes into levels 0 (256) and 1 (128) and stops at level 2 (64).
        if (harmonic > WavetableBank::harmonicsInLevel (level))
            break;

        auto& table = bank.levels[(size_t) level];

        for (size_t n = 0; n < table.size(); ++n)
            table[n] += (float) cycle[n];
    }
}

/** Sums the series a_i sin (offset_i + 2 pi i n / 2048) for i = 1..256 into a zeroed bank and
    normalises it. */
template <typename Amplitude, typename PhaseOffset>
WavetableBank buildBank (Amplitude amplitudeOf, PhaseOffset phaseOffsetOf)
{
    WavetableBank bank;
    // The samples of a new bank are uninitialised and addHarmonic() only adds to them, so they
    // must be zeroed first.
    clearWavetableBank (bank);

    const auto& sines = cycleSines();
    std::array<double, WavetableBank::kTableSize> cycle {};

    for (int harmonic = 1; harmonic <= WavetableBank::kMaxHarmonics; ++harmonic)
    {
        const double a = amplitudeOf (harmonic);

        if (a == 0.0)
            continue;

        const double offset = phaseOffsetOf (harmonic);

        for (int n = 0; n < WavetableBank::kTableSize; ++n)
        {
            const int m = (harmonic * n) & kIndexMask;

            if (offset == 0.0)
                cycle[(size_t) n] = a * sines[(size_t) m];
            else
                cycle[(size_t) n] = a * std::sin (offset + kTwoPi * (m * (1.0 / WavetableBank::kTableSize)));
        }

        addHarmonic (bank, harmonic, cycle);
    }

    normaliseWavetableBank (bank);
    return bank;
}

double noPhaseOffset (int) noexcept { return 0.0; }
} // namespace

int WavetableBank::levelForIncrement (double increment) noexcept
{
    // Written as a negated comparison so that NaN also returns level 0.
    if (! (increment > 0.0))
        return 0;

    const double harmonicsBelowNyquist = 0.5 / increment;

    // At 440 Hz and a rate of 44100 the increment is about 0.00998, which leaves room for 50.1
    // harmonics: levels 0 to 2 hold too many, so level 3 with 32 is returned.
    for (int level = 0; level < kNumLevels - 1; ++level)
        if (harmonicsBelowNyquist >= harmonicsInLevel (level))
            return level;

    return kNumLevels - 1;
}

WavetableBank& clearWavetableBank (WavetableBank& bank) noexcept
{
    for (auto& level : bank.levels)
        level.fill (0.0f);

    return bank;
}

void normaliseWavetableBank (WavetableBank& bank) noexcept
{
    float peak = 0.0f;

    for (const float sample : bank.levels[0])
        peak = std::max (peak, std::abs (sample));

    if (! (peak > 0.0f))
        return;

    // One divisor for all levels keeps a harmonic equally strong in each level that holds it.
    for (auto& level : bank.levels)
        for (auto& sample : level)
            sample /= peak;
}

double sawHarmonicAmplitude (int harmonic) noexcept
{
    // The alternating signs make the wave rise through 0 at phase 0 and put its jump at half a
    // cycle.
    return (harmonic % 2 != 0 ? 1.0 : -1.0) / harmonic;
}

double triangleHarmonicAmplitude (int harmonic) noexcept
{
    if (harmonic % 2 == 0)
        return 0.0;

    const double magnitude = 1.0 / ((double) harmonic * harmonic);
    return harmonic % 4 == 1 ? magnitude : -magnitude;
}

double squareHarmonicAmplitude (int harmonic) noexcept
{
    return harmonic % 2 != 0 ? 1.0 / harmonic : 0.0;
}

double pulseHarmonicAmplitude (int harmonic, double width) noexcept
{
    return std::sin (harmonic * juce::MathConstants<double>::pi * width) / harmonic;
}

WavetableBank buildSineBank()
{
    return buildBank ([] (int harmonic) { return harmonic == 1 ? 1.0 : 0.0; }, noPhaseOffset);
}

WavetableBank buildSawBank()
{
    return buildBank (sawHarmonicAmplitude, noPhaseOffset);
}

WavetableBank buildTriangleBank()
{
    return buildBank (triangleHarmonicAmplitude, noPhaseOffset);
}

WavetableBank buildSquareBank()
{
    return buildBank (squareHarmonicAmplitude, noPhaseOffset);
}

WavetableBank buildPulseBank (double width)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    // With this offset each harmonic becomes a cosine centred on half the width, so the pulse
    // starts at phase 0 and lasts for that share of the cycle.
    return buildBank ([width] (int harmonic) { return pulseHarmonicAmplitude (harmonic, width); },
                      [width] (int harmonic) { return pi / 2.0 - harmonic * pi * width; });
}
