/*
 * Builds test signals of known pitch and formants: a sine, a sawtooth that follows a pitch curve,
 * and two stages for a finished signal, one adding noise in place and one filtering into a new
 * vector. The caller supplies the noise seed, so a run can be repeated.
 */
#include "support/VoiceSignals.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>

namespace nvtest
{
namespace
{
constexpr double kTwoPi = 6.283185307179586;

/** The polyBLEP correction of a unit step at phase 0 for phase t (0..1) and increment dt. */
double polyBlep (double t, double dt)
{
    // Just after the step: -1 at t = 0, fading to 0 at t = dt.
    if (t < dt)
    {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Just before the wrap: rises from 0 to 1 as the phase nears 1.
    if (t > 1.0 - dt)
    {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
} // namespace

std::vector<float> sineWave (double hz, double rate, int samples, float amplitude)
{
    std::vector<float> out ((size_t) samples);
    for (int i = 0; i < samples; ++i)
        out[(size_t) i] = amplitude * (float) std::sin (kTwoPi * hz * i / rate);
    return out;
}

std::vector<float> sawtoothWave (const PitchCurve& f0, double rate, int samples, float amplitude)
{
    std::vector<float> out ((size_t) samples);
    double phase = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        // Cycles per sample: 441 Hz at a rate of 44100 gives 0.01, so 100 samples a cycle. Summing
        // the increments keeps the wave continuous while the pitch changes.
        const double dt = f0 (i / rate) / rate;
        // The bare ramp falls from +1 to -1 at the wrap; with the correction subtracted both sides
        // meet at 0.
        out[(size_t) i] = amplitude * (float) (2.0 * phase - 1.0 - polyBlep (phase, dt));
        phase += dt;
        phase -= std::floor (phase);
    }
    return out;
}

void addWhiteNoise (std::vector<float>& signal, double snrDb, unsigned seed)
{
    double power = 0.0;
    for (const float x : signal)
        power += (double) x * x;
    // The 1 avoids dividing by zero for an empty signal.
    power /= std::max<size_t> (1, signal.size());

    std::mt19937 generator (seed);
    // The distribution takes a deviation, hence the root: power 0.125 at 20 dB gives noise power
    // 0.00125 and a deviation of about 0.035.
    std::normal_distribution<double> gauss (0.0, std::sqrt (power / std::pow (10.0, snrDb / 10.0)));
    for (auto& x : signal)
        x += (float) gauss (generator);
}

std::vector<float> throughResonators (const std::vector<float>& source, double rate, std::initializer_list<double> formantsHz,
                                      float peak)
{
    constexpr double bandwidthHz = 90.0;
    std::vector<double> sum (source.size(), 0.0);
    double sign = 1.0;
    for (const double hz : formantsHz)
    {
        // The pole radius r sets the bandwidth and stays below 1, which keeps the filter stable;
        // theta sets the frequency.
        const double r = std::exp (-kTwoPi / 2.0 * bandwidthHz / rate), theta = kTwoPi * hz / rate;
        const double a1 = 2.0 * r * std::cos (theta), a2 = -r * r;
        const std::complex<double> z = std::polar (1.0, -theta);
        // The resonator's gain at its formant is one over this magnitude, so multiplying by it
        // gives unit gain there.
        const double unitAtFormant = std::abs (1.0 - a1 * z - a2 * z * z);

        double y1 = 0.0, y2 = 0.0;
        for (size_t i = 0; i < source.size(); ++i)
        {
            const double y = source[i] + a1 * y1 + a2 * y2;
            y2 = y1;
            y1 = y;
            sum[i] += sign * unitAtFormant * y;
        }
        sign = -sign;
    }

    // Starts above zero so that a silent sum is not divided by zero.
    double largest = 1e-12;
    for (const double x : sum)
        largest = std::max (largest, std::abs (x));

    std::vector<float> out (sum.size());
    for (size_t i = 0; i < sum.size(); ++i)
        out[i] = (float) (sum[i] / largest * peak);
    return out;
}
} // namespace nvtest
