#pragma once

#include <algorithm>
#include <array>
#include <cmath>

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
    /** Where the saturation curve reaches 1 and stays. */
    static constexpr double kSaturationEdge = 4.9718;

    /** Keeps the value in 20..20000 Hz; a change marks the coefficients stale. */
    void setCutoff (double hz) noexcept;
    /** Keeps the value in 0..1; a change marks the coefficients stale. */
    void setResonance (double amount) noexcept;
    /** 0..1: how much of the input goes through the saturation curve before the filter. */
    void setDrive (double amount) noexcept;
    void setSampleRate (double rate) noexcept;
    /** Zeroes the integrators of both stages and channels. */
    void resetState() noexcept;

    /** One filtered sample; the channel's lowest bit picks the left (0) or right (1) states.
        A disabled filter returns its input unchanged, without drive. Any type outside 0..4
        returns the driven input. Defined here so the voice's sample loop can inline it.
        audio thread: no allocation, no waiting */
    float processSample (float input, int channel) noexcept
    {
        if (! enabled)
            return input;

        if (coefficientsStale)
            updateCoefficients();

        double x = input;

        if (drive > 0.0)
            x = (double) (float) (saturate (x * driveShape) * driveNormaliser * drive + (1.0 - drive) * x);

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

    /** The same as processSample() for every sample of a stereo run, written to separate output
        arrays (the caller still needs the dry input to mix). The type is decided once and the
        integrators stay in registers for the whole run, and the two channels go through the same
        steps side by side so the compiler pairs them in vector registers: the results equal
        processSample()'s bit for bit. A disabled filter copies its input.
        audio thread: no allocation, no waiting */
    void processStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** The drive's saturation curve: tanh within 0.001 dB, as a rational function (a 7/6
        continued-fraction approximant) held at +-1 from where it reaches 1, at |x| = 4.9718, with
        a slope under 0.0002 there, so the join adds no corner to fold back. A library tanh per
        sample and channel cost more than the rest of a driven voice's filter.
        audio thread: no allocation, no waiting */
    static double saturate (double x) noexcept
    {
        // Clamping the input (which also keeps x^6 finite) gives the same +-1 beyond the edge
        // without a branch: the curve passes 1 there and the clamp below holds it at 1.
        x = std::clamp (x, -kSaturationEdge, kSaturationEdge);
        const double x2 = x * x;
        const double shaped = x * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2)))
                              / (135135.0 + x2 * (62370.0 + x2 * (3150.0 + 28.0 * x2)));
        return std::clamp (shaped, -1.0, 1.0);
    }

    double getCutoff() const noexcept { return cutoff; }
    double getResonance() const noexcept { return resonance; }
    double getDrive() const noexcept { return drive; }
    double getK() const noexcept { return k; }
    bool areCoefficientsStale() const noexcept { return coefficientsStale; }

    double sampleRate = 44100.0;
    int type = lowPass12;
    bool enabled = false;

private:
    struct Integrators
    {
        double ic1 = 0.0;
        double ic2 = 0.0;
    };

    void updateCoefficients() noexcept;

    template <int filterType, bool driven>
    void runStereo (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int numSamples) noexcept;

    /** One trapezoidal state-variable stage; returns the low-pass and sets the band-pass. */
    double step (Integrators& s, double in, double& bandPass) const noexcept
    {
        const double u = in - s.ic2;
        bandPass = a1 * s.ic1 + a2 * u;
        const double lowPass = s.ic2 + a2 * s.ic1 + a3 * u;
        s.ic1 = 2.0 * bandPass - s.ic1;
        s.ic2 = 2.0 * lowPass - s.ic2;
        return lowPass;
    }

    double cutoff = kMaxCutoffHz;
    double resonance = 0.0;
    double drive = 0.0;
    /** 4 x drive + 1 and 1 / tanh of it: the shaper's parts that change only with the drive. */
    double driveShape = 1.0;
    double driveNormaliser = 1.0;
    bool coefficientsStale = true;
    double g = 0.0, k = 2.0, a1 = 0.0, a2 = 0.0, a3 = 0.0;
    /** [stage][channel]: stage 1 is used by the 24 dB low-pass only. */
    std::array<std::array<Integrators, 2>, 2> states {};
};
