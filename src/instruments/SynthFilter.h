#pragma once

#include <array>

/** The two-channel state-variable filter of the built-in instruments' voices (trapezoidal
    integration, so it stays stable at any cutoff), with an optional second low-pass stage and a
    drive stage before it.

    It belongs to one voice and runs on the audio thread only. Cutoff and resonance changes only
    mark the coefficients stale; they are recomputed at the next sample, so a voice can move the
    cutoff every block without paying for a tan() per sample. */
class SynthFilter
{
public:
    enum Type
    {
        lowPass12 = 0,
        lowPass24 = 1,
        highPass12 = 2,
        bandPass12 = 3,
        notch = 4
    };

    static constexpr double kMinCutoffHz = 20.0;
    static constexpr double kMaxCutoffHz = 20000.0;
    /** The coefficients never place the cutoff above this share of the sample rate, where tan()
        runs away. */
    static constexpr double kMaxCutoffShareOfRate = 0.49;

    /** Keeps the value in 20..20000 Hz; a change marks the coefficients stale. */
    void setCutoff (double hz) noexcept;
    /** Keeps the value in 0..1; a change marks the coefficients stale. */
    void setResonance (double amount) noexcept;
    void setSampleRate (double rate) noexcept;
    /** Zeroes the integrators of both stages and channels. */
    void resetState() noexcept;

    /** One filtered sample; the channel's lowest bit picks the left (0) or right (1) states.
        A disabled filter returns its input unchanged, without drive. Any type outside 0..4
        returns the driven input.
        audio thread: no allocation, no waiting */
    float processSample (float input, int channel) noexcept;

    double getCutoff() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }
    double getK() const noexcept { return k; }
    bool areCoefficientsStale() const noexcept { return coefficientsStale; }

    double sampleRate = 44100.0;
    int type = lowPass12;
    double drive = 0.0;
    bool enabled = false;

private:
    struct Integrators
    {
        double ic1 = 0.0;
        double ic2 = 0.0;
    };

    void updateCoefficients() noexcept;

    double cutoff = kMaxCutoffHz;
    double resonance = 0.0;
    bool coefficientsStale = true;
    double g = 0.0, k = 2.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    /** [stage][channel]: stage 1 is used by the 24 dB low-pass only. */
    std::array<std::array<Integrators, 2>, 2> states {};
};
