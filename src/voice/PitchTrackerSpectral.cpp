/*
 * Weights the current window, transforms it and reduces the magnitudes to brightness, noise,
 * spectral flux and a centroid, then watches flux for sudden attacks and reports each one's
 * strength as punch. Both functions carry state from call to call (the previous spectrum, a
 * decaying level peak, the flux average, the onset state), so frames must arrive in order. The
 * frame's rms has to be set before the spectral stage, and its confidence before the onset update.
 */
#include "voice/PitchTracker.h"

#include "model/ClampToInt.h"
#include "voice/PitchTrackerMaths.h"

#include <algorithm>
#include <cmath>

using namespace pitch_tracker_maths;

namespace
{
constexpr double kBrightLowHz = 450.0, kBrightHighHz = 1500.0;
constexpr double kWideLowHz = 100.0, kWideHighHz = 9000.0, kNoiseFromHz = 5000.0;
constexpr double kFluxLowHz = 200.0, kFluxHighHz = 8000.0;
constexpr float kOnsetLevelDecay = 0.994f;

/** The Hann window of the spectral stage, made once per process. */
const std::array<float, PitchTracker::kWindowSize>& hannWindow()
{
    static const auto table = [] {
        std::array<float, PitchTracker::kWindowSize> w {};
        for (int i = 0; i < PitchTracker::kWindowSize; ++i)
            w[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / (PitchTracker::kWindowSize - 1)));
        return w;
    }();
    return table;
}

// Rounds down, so with bins 10 Hz apart 455 Hz gives bin 45. The upper limit lies beyond the half
// spectrum, so callers must limit the result again.
int binAt (double hz, double bin) noexcept
{
    return clampToInt (std::floor (hz / bin), 0, PitchTracker::kWindowSize);
}
} // namespace

// analysis thread: no allocation, no waiting
void PitchTracker::spectralStage (Frame& frame) noexcept
{
    const auto& hann = hannWindow();
    for (int i = 0; i < kWindowSize; ++i)
        spectrumWork[(size_t) i] = window[(size_t) i] * hann[(size_t) i];
    spectrumFft.forward (spectrumWork.data());

    const double* spectrum = spectrumWork.data();
    constexpr int nyquist = kWindowSize / 2;
    // The packed spectrum keeps the real Nyquist value in slot 1, so it must not be read as the
    // imaginary part of bin 0.
    magnitudes[0] = (float) std::abs (spectrum[0]);
    magnitudes[(size_t) nyquist] = (float) std::abs (spectrum[1]);
    for (int k = 1; k < nyquist; ++k)
    {
        const double re = spectrum[2 * k], im = spectrum[2 * k + 1];
        magnitudes[(size_t) k] = (float) std::sqrt (re * re + im * im);
    }
    const float* mag = magnitudes.data();

    const double bin = sampleRate / kWindowSize;

    // Wide band: brightness from the centre of gravity, noise from the share at 5 kHz and above.
    const int wideFirst = std::max (1, binAt (kWideLowHz, bin));
    // At a 16 kHz sample rate the band ends at the last bin below 8 kHz instead of at 9 kHz.
    const int wideLast = std::min (kWindowSize / 2 - 1, binAt (kWideHighHz, bin));
    const int highFirst = std::max (wideFirst + 1, binAt (kNoiseFromHz, bin));
    double total = 0.0, moment = 0.0, high = 0.0;
    for (int k = wideFirst; k <= wideLast; ++k)
    {
        total += mag[k];
        moment += k * bin * mag[k];
        if (k >= highFirst)
            high += mag[k];
    }

    // Flux band: the rise against the previous spectrum, and the centroid.
    const int fluxFirst = std::max (1, binAt (kFluxLowHz, bin));
    const int fluxLast = std::min (kWindowSize / 2 - 1, binAt (kFluxHighHz, bin));
    double flux = 0.0, sum = 0.0, fluxMoment = 0.0;
    for (int k = fluxFirst; k <= fluxLast; ++k)
    {
        // Must come before the overwrite below; the first frame has nothing to compare with, so
        // its flux stays 0.
        if (havePreviousSpectrum)
            flux += std::max (0.0f, mag[k] - previousSpectrum[(size_t) k]);
        previousSpectrum[(size_t) k] = mag[k];
        sum += mag[k];
        fluxMoment += k * bin * mag[k];
    }
    havePreviousSpectrum = true;
    // A share of the band's sum, hence independent of loudness: bins going from 1 and 2 to 3 and 1
    // rise by 2 out of 4, giving 0.5.
    spectralFlux = sum > 1e-9 ? (float) (flux / sum) : 0.0f;
    spectralCentroidHz = sum > 1e-9 ? (float) (fluxMoment / sum) : 0.0f;

    if (total > 1e-9)
    {
        const double c = limit (moment / total, kBrightLowHz, kBrightHighHz);
        // Logarithmic: 450 Hz gives 0, about 822 Hz 0.5 and 1500 Hz 1.
        frame.brightness = (float) (std::log (c / kBrightLowHz) / std::log (kBrightHighHz / kBrightLowHz));
        frame.noise = (float) limit (high / total, 0.0, 1.0);
    }

    // Rises at once and needs about 230 quiet frames to fall to a quarter.
    onsetLevel = std::max (kOnsetLevelDecay * onsetLevel, frame.rms);
    if (frame.rms < 0.25f * onsetLevel || frame.rms < 0.0003f)
        strongRun = 0;
    else
        countUp (strongRun);
}

// analysis thread: no allocation, no waiting
void PitchTracker::OnsetStage::update (float spectralFlux, float spectralCentroidHz, int strongRun, Frame& frame) noexcept
{
    if (onsetCooldown > 0)
        --onsetCooldown;

    // Negative means waiting; from 0 up it counts the updates since the onset began.
    if (onsetState < 0)
    {
        // Held still while an onset is followed, so the attack does not raise its own baseline.
        fluxAverage = 0.995f * fluxAverage + 0.005f * spectralFlux;

        // A sudden spectral rise while the pitch is still unclear (the attack of a consonant or a
        // hit), not long into a steady loud stretch.
        if (onsetCooldown == 0 && spectralFlux > 0.4f && strongRun <= 56 && frame.confidence < 0.4f)
        {
            onsetPeakFlux = spectralFlux;
            onsetPeakCentroidHz = spectralCentroidHz;
            onsetState = 0;
        }
        return;
    }

    ++onsetState;
    if (spectralFlux > onsetPeakFlux)
    {
        onsetPeakFlux = spectralFlux;
        onsetPeakCentroidHz = spectralCentroidHz;
    }

    if (spectralFlux < std::max (1.25f * fluxAverage, 0.05f))
    {
        // With an average of 0.05, a peak of 0.45 gives 0.4 / 0.8 = 0.5; the 0.15 keeps the
        // divisor positive when the average is high.
        frame.punch = (float) limit ((onsetPeakFlux - fluxAverage) / std::max (0.85f - fluxAverage, 0.15f), 0.0, 1.0);
        frame.punchCentroidHz = onsetPeakCentroidHz;
        onsetCooldown = kCooldownFrames;
        onsetState = -1;
    }
    else if (onsetState > 12)
    {
        // Flux still high at the 13th update is dropped without punch or cooldown.
        onsetState = -1;
    }
}
