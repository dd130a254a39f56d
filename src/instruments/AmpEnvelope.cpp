#include "instruments/AmpEnvelope.h"

#include <algorithm>
#include <cmath>

double AmpEnvelope::exponentialFactor (double seconds, double sampleRate) noexcept
{
    return std::exp (-kSixtyDecibelLog / std::max (1.0, sampleRate * seconds));
}

double AmpEnvelope::linearStep (double seconds, double sampleRate) noexcept
{
    return 1.0 / std::max (1.0, sampleRate * seconds);
}

AmpEnvelope::Rates AmpEnvelope::makeRates (const Shape& shape, double sampleRate) noexcept
{
    Rates rates;
    rates.attackStep = linearStep (shape.attackSeconds, sampleRate);
    rates.holdSamples = sampleRate * shape.holdSeconds;
    rates.decayFactor = exponentialFactor (shape.decaySeconds, sampleRate);
    rates.sustainLevel = shape.sustainLevel;
    rates.releaseStep = linearStep (shape.releaseSeconds, sampleRate);
    rates.releaseCurve = shape.releaseCurve;
    rates.fastReleaseFactor = exponentialFactor (kFastReleaseSeconds, sampleRate);
    return rates;
}

void AmpEnvelope::start() noexcept
{
    stage = attack;
    level = 0.0;
    holdCounter = 0.0;
    fastRelease = false;
}

void AmpEnvelope::resumeAttack() noexcept
{
    stage = attack;
    holdCounter = 0.0;
    fastRelease = false;
}

void AmpEnvelope::beginRelease() noexcept
{
    releaseStartLevel = level;
    releaseProgress = 0.0;
    stage = release;
}

void AmpEnvelope::beginFastRelease() noexcept
{
    fastRelease = true;
    stage = release;
}

void AmpEnvelope::stop() noexcept
{
    level = 0.0;
    stage = idle;
    fastRelease = false;
}

// audio thread: no allocation, no waiting
bool AmpEnvelope::advance (const Rates& rates) noexcept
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
