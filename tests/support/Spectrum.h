#pragma once

#include <vector>

namespace nvtest
{
/** Amplitudes of bins 0..N/2 of a real signal of N = 2^order samples, scaled so that a sine of
    amplitude a whose frequency falls exactly on a bin reads a there. No window: callers choose
    frequencies on exact bins, so nothing leaks between bins. */
std::vector<double> amplitudeSpectrum (const float* samples, int order);

/** Energy (summed squared amplitude) of the bins 1..N/2-1 that are not multiples of the
    fundamental's bin, relative to the fundamental's, in dB: how far everything that is not a
    harmonic (aliases, noise) stays under the fundamental. */
double nonHarmonicEnergyDb (const std::vector<double>& amplitudes, int fundamentalBin);
} // namespace nvtest
