#include "instruments/SynthFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPi = 3.1415926535897932384626433832795;
} // namespace

void SynthFilter::setCutoff (double hz) noexcept
{
    const double kept = std::clamp (hz, kMinCutoffHz, kMaxCutoffHz);

    if (kept != cutoff)
    {
        cutoff = kept;
        coefficientsStale = true;
    }
}

void SynthFilter::setResonance (double amount) noexcept
{
    const double kept = std::clamp (amount, 0.0, 1.0);

    if (kept != resonance)
    {
        resonance = kept;
        coefficientsStale = true;
    }
}

void SynthFilter::setDrive (double amount) noexcept
{
    if (amount == drive)
        return;

    drive = amount;
    driveShape = 4.0 * amount + 1.0;
    driveNormaliser = 1.0 / std::tanh (driveShape);
}

void SynthFilter::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    coefficientsStale = true;
}

void SynthFilter::resetState() noexcept
{
    states = {};
}

void SynthFilter::updateCoefficients() noexcept
{
    g = std::tan (kPi * std::min (kMaxCutoffShareOfRate * sampleRate, cutoff) / sampleRate);
    // 2 at resonance 0 (no peak), about 0.0317 at resonance 1 (a sharp peak that never self-oscillates).
    k = 1.0 / (std::pow (10.0, 1.8 * std::clamp (resonance, 0.0, 1.0)) * 0.5);
    a1 = 1.0 / ((g + k) * g + 1.0);
    a2 = g * a1;
    a3 = g * a2;
    coefficientsStale = false;
}
