#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

namespace nvtest
{
/** A pitch that changes with time: f0 in Hz at t seconds. */
using PitchCurve = std::function<double (double)>;

/** A sine of amplitude `amplitude`, `samples` long. */
std::vector<float> sineWave (double hz, double rate, int samples, float amplitude = 0.5f);

/** A sawtooth following f0 (t), amplitude +-amplitude, with its steps smoothed (polyBLEP) so that
    aliases stay far below the harmonics: its pitch is exactly f0. */
std::vector<float> sawtoothWave (const PitchCurve& f0, double rate, int samples, float amplitude = 0.5f);

/** Adds white Gaussian noise, snrDb under the signal's RMS, from a fixed seed. */
void addWhiteNoise (std::vector<float>& signal, double snrDb, unsigned seed);

/** The source through two-pole resonators in parallel, one per formant, each at unit gain at its
    own frequency with a bandwidth of 90 Hz and with alternating signs (so that no notch falls
    between neighbours), the sum scaled to the given peak: a vowel whose formants are known and
    equally strong. */
std::vector<float> throughResonators (const std::vector<float>& source, double rate, std::initializer_list<double> formantsHz,
                                      float peak = 0.5f);
} // namespace nvtest
