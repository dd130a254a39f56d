#include "processor/TransportState.h"

TimeSignature TransportState::getTimeSignature() const noexcept
{
    const auto signature = unpackTimeSignature (timeSignature.load());

    if (! isValidTimeSignature (signature.numerator, signature.denominator))
        return {};

    return signature;
}

double TransportState::getBeatsPerBar() const noexcept
{
    const auto signature = getTimeSignature();
    return barLengthInQuarters (signature.numerator, signature.denominator);
}

bool TransportState::setTimeSignature (int numerator, int denominator) noexcept
{
    if (! isValidTimeSignature (numerator, denominator))
        return false;

    timeSignature.store (packTimeSignature (numerator, denominator));
    return true;
}

void TransportState::togglePlayback (double fromBeat) noexcept
{
    // The exchange tests and clears in one step, so a stop made by the audio thread at the same
    // moment (the host starting) is not undone and the stop request is raised only once.
    if (transportPlaying.exchange (false))
    {
        stopRequested.store (true);
        return;
    }

    startedByTrigger.store (0);
    transportBeat.store (fromBeat);
    transportPlaying.store (true);
}

void TransportState::stopPlayback() noexcept
{
    if (transportPlaying.exchange (false))
        stopRequested.store (true);
}
