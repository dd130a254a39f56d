#pragma once

#include <cmath>

/** The amplitude envelope of a built-in instrument voice: attack, hold, decay, sustain and a
    curved release, plus a 3 ms fade that silences a voice without a click when it is killed.

    It advances once per output sample on the audio thread. The per-sample factors depend only on
    the times and the sample rate, so the voice computes them once per block (Rates) instead of
    calling exp() for every sample. */
class AmpEnvelope
{
public:
    enum Stage
    {
        idle = 0,
        attack = 1,
        hold = 2,
        decay = 3,
        sustain = 4,
        release = 5
    };

    /** Times in seconds, sustain 0..1, release curve as an exponent. */
    struct Shape
    {
        double attackSeconds = 0.005;
        double holdSeconds = 0.0;
        double decaySeconds = 0.1;
        double sustainLevel = 0.7;
        double releaseSeconds = 0.05;
        double releaseCurve = 5.0;
    };

    /** What one sample of each stage does at one sample rate. */
    struct Rates
    {
        double attackStep = 1.0;
        double holdSamples = 0.0;
        double decayFactor = 0.0;
        double sustainLevel = 0.0;
        double releaseStep = 1.0;
        double releaseCurve = 1.0;
        double fastReleaseFactor = 0.0;
    };

    /** ln 1000: a decay or exponential release shrinks its distance by 60 dB over its time. */
    static constexpr double kSixtyDecibelLog = 6.907755;
    static constexpr double kFastReleaseSeconds = 0.003;
    /** Distance to the sustain level at which the decay snaps onto it. */
    static constexpr double kDecayEndDistance = 0.0005;
    /** Level at which a release ends the voice. */
    static constexpr double kSilenceLevel = 0.0001;
    /** Summing 1 / (fs x attack) for fs x attack samples lands a hair under 1 in binary floating
        point, which would stretch every attack by one sample; an attack within this distance of
        1 counts as complete. */
    static constexpr double kAttackEndTolerance = 1.0e-9;

    static Rates makeRates (const Shape& shape, double sampleRate) noexcept;
    /** The per-sample factor of an exponential stage of the given time: exp (-ln 1000 / samples). */
    static double exponentialFactor (double seconds, double sampleRate) noexcept;
    /** The per-sample increment of a linear stage of the given time: 1 / samples. */
    static double linearStep (double seconds, double sampleRate) noexcept;

    /** A fresh start: attack from level 0. */
    void start() noexcept;
    /** A new note while releasing: the attack resumes from the current level. */
    void resumeAttack() noexcept;
    /** Starts the curved release from the current level. */
    void beginRelease() noexcept;
    /** Starts the 3 ms fade. */
    void beginFastRelease() noexcept;
    /** Idle at level 0 at once. */
    void stop() noexcept;

    /** Advances one sample; returns false when the envelope has just ended (level 0, idle).
        Defined here so the voices' sample loops can inline it.
        audio thread: no allocation, no waiting */
    bool advance (const Rates& rates) noexcept
    {
        switch (stage)
        {
            case attack:
                level += rates.attackStep;

                if (level >= 1.0 - kAttackEndTolerance)
                {
                    level = 1.0;
                    holdCounter = 0.0;
                    stage = hold;
                }

                return true;

            case hold:
                holdCounter += 1.0;

                if (holdCounter >= rates.holdSamples)
                    stage = decay;

                return true;

            case decay:
                level = rates.sustainLevel + (level - rates.sustainLevel) * rates.decayFactor;

                if (level - rates.sustainLevel <= kDecayEndDistance)
                {
                    level = rates.sustainLevel;
                    stage = sustain;
                }

                return true;

            case sustain:
                level = rates.sustainLevel;
                return true;

            case release:
                if (fastRelease)
                {
                    level *= rates.fastReleaseFactor;
                }
                else
                {
                    releaseProgress += rates.releaseStep;
                    level = releaseProgress >= 1.0 ? 0.0
                                                   : std::pow (1.0 - releaseProgress, rates.releaseCurve) * releaseStartLevel;
                }

                if (level <= kSilenceLevel)
                {
                    stop();
                    return false;
                }

                return true;

            default:
                return true;
        }
    }

    int stage = idle;
    double level = 0.0;
    double releaseStartLevel = 0.0;
    /** 0..1 through the curved release. */
    double releaseProgress = 0.0;
    /** Samples spent in the hold stage. */
    double holdCounter = 0.0;
    /** The release is the 3 ms kill fade. */
    bool fastRelease = false;
};
