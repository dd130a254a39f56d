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

// audio thread: no allocation, no waiting
float SynthFilter::processSample (float input, int channel) noexcept
{
    if (! enabled)
        return input;

    if (coefficientsStale)
        updateCoefficients();

    double x = input;

    if (drive > 0.0)
    {
        const double shape = 4.0 * drive + 1.0;
        x = (double) (float) (std::tanh (x * shape) / std::tanh (shape) * drive + (1.0 - drive) * x);
    }

    const auto step = [this] (Integrators& s, double in, double& bandPass) noexcept
    {
        const double u = in - s.ic2;
        bandPass = a1 * s.ic1 + a2 * u;
        const double lowPass = s.ic2 + a2 * s.ic1 + a3 * u;
        s.ic1 = 2.0 * bandPass - s.ic1;
        s.ic2 = 2.0 * lowPass - s.ic2;
        return lowPass;
    };

    const int side = channel & 1;
    double bandPass = 0.0;
    const double lowPass = step (states[0][(size_t) side], x, bandPass);

    switch (type)
    {
        case lowPass12:  return (float) lowPass;
        case lowPass24:
        {
            double secondBandPass = 0.0;
            return (float) step (states[1][(size_t) side], lowPass, secondBandPass);
        }
        case highPass12: return (float) (x - k * bandPass - lowPass);
        case bandPass12: return (float) (k * bandPass);
        case notch:      return (float) (x - k * bandPass);
        default:         return (float) x;
    }
}
