/*
 * Turns envelope times into per-sample rates and switches between stages; advance in the header
 * then applies the rates. The stage changes set just the state that the next stage reads.
 */
#include "instruments/AmpEnvelope.h"

#include <algorithm>
#include <cmath>

double AmpEnvelope::exponentialFactor (double seconds, double sampleRate) noexcept
{
    // At least one sample, so a time of 0 divides by 1, not by 0. For 0.1 s at 48 kHz: exp
    // (-6.907755 / 4800), about 0.99856.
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
    // The level is left as it is, so a retriggered voice rises without a jump.
    stage = attack;
    holdCounter = 0.0;
    fastRelease = false;
}

void AmpEnvelope::beginRelease() noexcept
{
    // The curve scales this level, so the release starts where the voice stood. fastRelease stays
    // untouched: a kill fade under way remains one.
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
