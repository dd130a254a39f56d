/*
 * Turns a block of samples into bin amplitudes with JUCE's FFT, then weighs what lies off a
 * fundamental's multiples against the fundamental itself.
 */
#include "support/Spectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace nvtest
{
std::vector<double> amplitudeSpectrum (const float* samples, int order)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    // The transform works in place and needs room for 2N floats, though only the first N hold
    // samples.
    std::vector<float> work ((size_t) size * 2, 0.0f);
    std::copy (samples, samples + size, work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    std::vector<double> amplitudes ((size_t) size / 2 + 1);

    // An inner bin carries half of a real sine, its mirror the other half: at N = 8 a unit sine
    // has magnitude 4, and 4 * 2 / 8 = 1.
    for (size_t bin = 0; bin < amplitudes.size(); ++bin)
        amplitudes[bin] = work[bin] * (bin == 0 ? 1.0 : 2.0) / size;

    return amplitudes;
}

double nonHarmonicEnergyDb (const std::vector<double>& amplitudes, int fundamentalBin)
{
    const double fundamental = amplitudes[(size_t) fundamentalBin] * amplitudes[(size_t) fundamentalBin];
    double other = 0.0;

    for (size_t bin = 1; bin + 1 < amplitudes.size(); ++bin)
        if (bin % (size_t) fundamentalBin != 0)
            other += amplitudes[bin] * amplitudes[bin];

    // The floor keeps the logarithm finite when no other bin holds energy. The fundamental's bin
    // must be at least 1, for the modulo above, and not silent.
    return 10.0 * std::log10 (std::max (other, 1.0e-30) / fundamental);
}
} // namespace nvtest
