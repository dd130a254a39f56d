/*
 * Filters a stereo signal with a state-variable filter, optionally saturating it first. The
 * setters store values and, where the filter's response depends on them, mark the coefficients
 * stale; the next enabled processStereo call recomputes them once, however many setters ran. That
 * call then picks a loop specialised for the filter type and for drive on or off. Each channel's
 * integrator states carry over from block to block until resetState clears them.
 */
#include "instruments/SynthFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
} // namespace

void SynthFilter::setCutoff (double hz) noexcept
{
    const double kept = std::clamp (hz, kMinCutoffHz, kMaxCutoffHz);

    // The clamped value is compared, so repeated calls with the same cutoff, or with several
    // beyond the same limit, don't cost another tangent.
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

    // Drive works on the input ahead of the filter, so the coefficients stay valid. For amounts of
    // 0 or more the shape is at least 1, which keeps the division away from tanh(0) = 0. An amount
    // of 0.5 gives a shape of 3 and a normaliser of about 1.005.
    drive = amount;
    driveShape = 4.0 * amount + 1.0;
    driveNormaliser = 1.0 / std::tanh (driveShape);
}

void SynthFilter::setSampleRate (double rate) noexcept
{
    sampleRate = rate;
    // The coefficients depend on the ratio of cutoff to sample rate, so the same cutoff needs new
    // ones at a new rate.
    coefficientsStale = true;
}

void SynthFilter::resetState() noexcept
{
    states = {};
}

void SynthFilter::updateCoefficients() noexcept
{
    // The tangent grows without bound as the cutoff nears half the sample rate, so the cutoff is
    // first capped at a share of the rate. 1 kHz at 48 kHz gives about 0.0655.
    g = std::tan (juce::MathConstants<double>::pi * std::min (kMaxCutoffShareOfRate * sampleRate, cutoff) / sampleRate);
    // 2 at resonance 0 (no peak), about 0.0317 at resonance 1 (a sharp peak that never self-oscillates).
    k = 1.0 / (std::pow (10.0, 1.8 * std::clamp (resonance, 0.0, 1.0)) * 0.5);
    // Each output depends on itself within the same sample through the feedback. These factors are
    // that equation solved in advance, so the loop needs neither iteration nor an extra sample of
    // delay.
    a1 = 1.0 / ((g + k) * g + 1.0);
    a2 = g * a1;
    a3 = g * a2;
    coefficientsStale = false;
}

// audio thread: no allocation, no waiting
void SynthFilter::processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                 int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    // A disabled filter copies its input and leaves the integrators as they were.
    if (! enabled)
    {
        std::memcpy (outLeft, inLeft, sizeof (float) * (size_t) numSamples);
        std::memcpy (outRight, inRight, sizeof (float) * (size_t) numSamples);
        return;
    }

    if (coefficientsStale)
        updateCoefficients();

    const bool driven = drive > 0.0;

    switch (type)
    {
        case lowPass12:  driven ? runStereo<lowPass12, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<lowPass12, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
        case lowPass24:  driven ? runStereo<lowPass24, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<lowPass24, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
        case highPass12: driven ? runStereo<highPass12, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<highPass12, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
        case bandPass12: driven ? runStereo<bandPass12, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<bandPass12, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
        case notch:      driven ? runStereo<notch, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<notch, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
        // An unknown type passes the signal through unfiltered, though drive still applies and the
        // first stage's integrators keep running.
        default:         driven ? runStereo<-1, true> (inLeft, inRight, outLeft, outRight, numSamples)
                                : runStereo<-1, false> (inLeft, inRight, outLeft, outRight, numSamples); break;
    }
}

// Each line below is processSample()'s arithmetic, in the same order, once per channel; only the
// bookkeeping around it differs (integrators in locals, the type and the drive decided once).
template <int filterType, bool driven>
void SynthFilter::runStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                             int numSamples) noexcept
{
    double ic1[2] = { states[0][0].ic1, states[0][1].ic1 };
    double ic2[2] = { states[0][0].ic2, states[0][1].ic2 };
    double jc1[2] = { states[1][0].ic1, states[1][1].ic1 };
    double jc2[2] = { states[1][0].ic2, states[1][1].ic2 };

    for (int n = 0; n < numSamples; ++n)
    {
        double x[2] = { inLeft[n], inRight[n] };

        // Drive also sets the blend: at 0.25 a quarter of the result is the saturated signal and
        // three quarters the plain one.
        if constexpr (driven)
            for (int c = 0; c < 2; ++c)
                x[c] = (double) (float) (saturate (x[c] * driveShape) * driveNormaliser * drive + (1.0 - drive) * x[c]);

        double bandPass[2], lowPass[2], out[2];

        for (int c = 0; c < 2; ++c)
        {
            // One trapezoidal step of both integrators. The outputs must be computed before the
            // states change, because they read the old ones. From silence, an input of 1 gives a
            // band-pass of a2 and a low-pass of a3, and leaves the states at twice those values.
            const double u = x[c] - ic2[c];
            bandPass[c] = a1 * ic1[c] + a2 * u;
            lowPass[c] = ic2[c] + a2 * ic1[c] + a3 * u;
            ic1[c] = 2.0 * bandPass[c] - ic1[c];
            ic2[c] = 2.0 * lowPass[c] - ic2[c];
        }

        for (int c = 0; c < 2; ++c)
        {
            if constexpr (filterType == lowPass12)
            {
                out[c] = lowPass[c];
            }
            else if constexpr (filterType == lowPass24)
            {
                // A second stage with the same coefficients filters the first one's low-pass,
                // which doubles the slope. Its states move only in this branch; the other types
                // write them back unchanged.
                const double u = lowPass[c] - jc2[c];
                const double secondBandPass = a1 * jc1[c] + a2 * u;
                const double secondLowPass = jc2[c] + a2 * jc1[c] + a3 * u;
                jc1[c] = 2.0 * secondBandPass - jc1[c];
                jc2[c] = 2.0 * secondLowPass - jc2[c];
                out[c] = secondLowPass;
            }
            else if constexpr (filterType == highPass12)
            {
                // High-pass, damped band-pass and low-pass add up to the input, so the high-pass
                // is what remains after taking the other two away.
                out[c] = x[c] - k * bandPass[c] - lowPass[c];
            }
            else if constexpr (filterType == bandPass12)
            {
                // The raw band-pass peaks at 1 / k, so scaling by k holds the peak at unity
                // whatever the resonance.
                out[c] = k * bandPass[c];
            }
            else if constexpr (filterType == notch)
            {
                // At the cutoff the damped band-pass equals the input, so subtracting it cancels
                // that frequency and leaves those far from it almost untouched.
                out[c] = x[c] - k * bandPass[c];
            }
            else
            {
                out[c] = x[c];
            }
        }

        outLeft[n] = (float) out[0];
        outRight[n] = (float) out[1];
    }

    // Storing the integrators lets the next block continue where this one stopped; without it
    // every block boundary would click.
    for (int c = 0; c < 2; ++c)
    {
        states[0][(size_t) c] = { ic1[c], ic2[c] };
        states[1][(size_t) c] = { jc1[c], jc2[c] };
    }
}
