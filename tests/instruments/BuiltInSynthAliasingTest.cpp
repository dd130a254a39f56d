// The synth's oscillators must not alias: a sawtooth read from the band-limited banks keeps
// everything that is not one of its harmonics far under the fundamental, where a naive sawtooth
// folds its upper harmonics back into the audible band. The filter's drive is a curve computed
// cheaply in place of tanh: it must fold back no more than tanh itself does.

#include "BuiltInSynthTestRig.h"
#include "instruments/SynthFilter.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

using nvtest::BuiltInSynthRig;

namespace
{
constexpr int kFftOrder = 12;
constexpr int kFftSize = 1 << kFftOrder;
constexpr double kBinHz = BuiltInSynthRig::kRate / kFftSize; // 11.71875 Hz
constexpr double kRequiredDb = -80.0;

struct Pitch
{
    int bin;  // the fundamental's FFT bin: every harmonic lands on an exact bin too
    int note; // the MIDI note that, with "bisTune" pulled within 400..480 Hz, sounds it
};

// About 2.11, 5.98 and 11.95 kHz.
constexpr Pitch kPitches[] = { { 180, 96 }, { 510, 114 }, { 1020, 126 } };

double frequencyOf (const Pitch& p) { return p.bin * kBinHz; }

double tuneFor (const Pitch& p)
{
    return frequencyOf (p) / std::pow (2.0, (p.note - 69) / 12.0);
}

/** 4096 samples of the synth's left output, taken from the sustain of one sawtooth note. */
std::vector<float> renderSaw (const Pitch& p)
{
    BuiltInSynthRig rig;
    rig.synth->setWave (BuiltInSynth::sawWave);
    rig.synth->setUnison (1);
    rig.synth->setFilterOn (false);
    rig.synth->setTune (tuneFor (p));
    rig.play ({ { 0, juce::MidiMessage::noteOn (2, p.note, (juce::uint8) 100) } });
    rig.run (60); // past attack and decay

    EXPECT_EQ (rig.voice (0).amp.stage, AmpEnvelope::sustain);

    std::vector<float> samples;

    while ((int) samples.size() < kFftSize)
    {
        rig.play();
        samples.insert (samples.end(), rig.audio.getReadPointer (0), rig.audio.getReadPointer (0) + BuiltInSynthRig::kBlock);
    }

    samples.resize (kFftSize);
    return samples;
}

/** The control: a sawtooth computed sample by sample with no band limit. */
std::vector<float> naiveSaw (const Pitch& p)
{
    std::vector<float> samples ((size_t) kFftSize);
    const double increment = frequencyOf (p) / BuiltInSynthRig::kRate;

    for (int n = 0; n < kFftSize; ++n)
    {
        const double phase = n * increment - std::floor (n * increment);
        samples[(size_t) n] = (float) (0.3 * (2.0 * phase - 1.0));
    }

    return samples;
}
} // namespace

TEST (BuiltInSynthAliasing, SawtoothKeepsNonHarmonicEnergyEightyDecibelsDown)
{
    for (const auto& p : kPitches)
    {
        ASSERT_GE (tuneFor (p), 400.0);
        ASSERT_LE (tuneFor (p), 480.0);

        const auto spectrum = nvtest::amplitudeSpectrum (renderSaw (p).data(), kFftOrder);
        ASSERT_GT (spectrum[(size_t) p.bin], 0.05) << frequencyOf (p) << " Hz";
        EXPECT_LT (nvtest::nonHarmonicEnergyDb (spectrum, p.bin), kRequiredDb) << frequencyOf (p) << " Hz";
    }
}

TEST (BuiltInSynthAliasing, NaiveSawtoothFailsTheSameCheck)
{
    for (const auto& p : kPitches)
    {
        const auto spectrum = nvtest::amplitudeSpectrum (naiveSaw (p).data(), kFftOrder);
        EXPECT_GT (nvtest::nonHarmonicEnergyDb (spectrum, p.bin), kRequiredDb) << frequencyOf (p) << " Hz";
    }
}

TEST (BuiltInSynthAliasing, TheDrivesCurveFoldsBackNoMoreThanTanh)
{
    // A sine driven hard at the synth's full drive (5 x): its odd harmonics above half the rate
    // fold back between the harmonics, for the cheap curve and for tanh alike. A curve with a
    // corner, or one that strays from tanh, would fold back more.
    for (const auto& p : kPitches)
    {
        std::vector<float> cheap ((size_t) kFftSize), exact ((size_t) kFftSize);

        for (int n = 0; n < kFftSize; ++n)
        {
            const double x = 5.0 * 0.8 * std::sin (2.0 * juce::MathConstants<double>::pi * p.bin * n / kFftSize);
            cheap[(size_t) n] = (float) SynthFilter::saturate (x);
            exact[(size_t) n] = (float) std::tanh (x);
        }

        const double cheapDb = nvtest::nonHarmonicEnergyDb (nvtest::amplitudeSpectrum (cheap.data(), kFftOrder), p.bin);
        const double exactDb = nvtest::nonHarmonicEnergyDb (nvtest::amplitudeSpectrum (exact.data(), kFftOrder), p.bin);
        EXPECT_LT (cheapDb, exactDb + 0.1) << frequencyOf (p) << " Hz";
    }
}
