#include "processor/BlockTransport.h"

#include <algorithm>
#include <cmath>

namespace
{
/** Two loop ends closer than this are one point: no loop to wrap into. */
constexpr double kMinLoopLength = 1e-9;

double wrapInto (double beat, double loopStart, double loopEnd) noexcept
{
    return std::fmod (beat - loopStart, loopEnd - loopStart) + loopStart;
}

/** The loop settings of one block, read once. */
struct LoopSettings
{
    double loopCount;
    double songEndBeat;
    double wrapStart;
    bool rangeLoopOn;
    double rangeLoopStart;
    double rangeLoopEnd;

    bool rangeLoops() const noexcept { return rangeLoopOn && rangeLoopEnd > rangeLoopStart; }
    double songLoopLength() const noexcept { return songEndBeat - wrapStart; }
};

/** A host-derived sketch beat (at or after the loop start) wrapped at the playback range, or at
    the song end for the passes loopCount allows. */
double wrapHostBeat (double beat, const LoopSettings& loop) noexcept
{
    if (loop.rangeLoops())
    {
        if (beat >= loop.rangeLoopEnd)
            return wrapInto (beat, loop.rangeLoopStart, loop.rangeLoopEnd);

        return beat;
    }

    if (loop.songEndBeat > 0.0 && loop.songLoopLength() > kMinLoopLength)
    {
        // A count of exactly 1 plays once; past the last pass the song plays on unwrapped.
        const bool endless = loop.loopCount <= 0.0;
        const bool passesLeft = loop.loopCount > 1.0
                             && beat < (loop.loopCount - 1.0) * loop.songLoopLength() + loop.songEndBeat;

        if ((endless || passesLeft) && beat >= loop.songEndBeat)
            return wrapInto (beat, loop.wrapStart, loop.songEndBeat);
    }

    return beat;
}

/** The own transport's next beat wrapped at the playback range or the song end; it ignores the
    loop count. */
double wrapOwnBeat (double next, const LoopSettings& loop) noexcept
{
    if (loop.rangeLoops() && next >= loop.rangeLoopEnd)
        return wrapInto (next, loop.rangeLoopStart, loop.rangeLoopEnd);

    if (loop.songEndBeat > 0.0 && next >= loop.songEndBeat)
    {
        if (loop.songLoopLength() > kMinLoopLength)
            return wrapInto (next, loop.wrapStart, loop.songEndBeat);

        return loop.wrapStart;
    }

    return next;
}
} // namespace

BlockTransport::HostPosition BlockTransport::readHostPlayHead (const juce::AudioPlayHead* hostPlayHead)
{
    HostPosition host;

    if (hostPlayHead == nullptr)
        return host;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return host;

    host.hasPosition = true;

    if (const auto ppq = position->getPpqPosition())
        host.ppq = *ppq;

    if (const auto bpm = position->getBpm())
        host.bpm = *bpm;

    host.playing = position->getIsPlaying();

    if (const auto signature = position->getTimeSignature())
        host.timeSignature = TimeSignature { signature->numerator, signature->denominator };

    return host;
}

double BlockTransport::wrapStartFor (double songEndBeat, double loopWrapStart) noexcept
{
    if (songEndBeat > 0.0 && loopWrapStart <= songEndBeat - 1.0)
        return std::max (0.0, loopWrapStart);

    return 0.0;
}

void BlockTransport::applyPlayTrigger (TransportState& shared, float value) noexcept
{
    constexpr float kThreshold = 0.5f;

    if (value >= kThreshold && lastPlayTriggerValue < kThreshold)
    {
        shared.stopRequested.store (false);
        shared.startedByTrigger.store (0);
        shared.transportBeat.store (0.0);
        shared.transportPlaying.store (true);
    }
    else if (value < kThreshold && lastPlayTriggerValue >= kThreshold)
    {
        shared.transportPlaying.store (false);
        shared.stopRequested.store (true);
    }

    lastPlayTriggerValue = value;
}

BlockTransport::BlockResult BlockTransport::process (TransportState& shared,
                                                     const BlockInput& input,
                                                     NorvalentoPlayHead& ownPlayHead) noexcept
{
    BlockResult result;

    const auto signature = shared.getTimeSignature();
    result.barLength = barLengthInQuarters (signature.numerator, signature.denominator);

    LoopSettings loop;
    loop.loopCount = shared.loopCount.load();
    loop.songEndBeat = shared.songEndBeat.load();
    loop.wrapStart = wrapStartFor (loop.songEndBeat, shared.loopWrapStart.load());
    loop.rangeLoopOn = shared.rangeLoopOn.load();
    loop.rangeLoopStart = shared.rangeLoopStart.load();
    loop.rangeLoopEnd = shared.rangeLoopEnd.load();
    result.wrapStart = loop.wrapStart;

    //==============================================================================
    // The host's play head
    double bpm = 120.0;
    double hostPpq = 0.0;
    bool hostPlaying = false;
    bool tempoGiven = false;
    int hostSignature = 0;

    if (input.host.hasPosition)
    {
        if (input.host.ppq)
        {
            hostPpq = *input.host.ppq;
            shared.lastHostPpq.store (hostPpq);
            shared.hostPpqValid.store (true);
        }

        // A tempo of zero or less would stop or reverse the sketch: keep the last good one.
        if (input.host.bpm && *input.host.bpm > 0.0)
        {
            bpm = *input.host.bpm;
            tempoGiven = true;
        }

        hostPlaying = input.host.playing;

        if (const auto& hostSig = input.host.timeSignature)
            if (isValidTimeSignature (hostSig->numerator, hostSig->denominator))
                hostSignature = packTimeSignature (hostSig->numerator, hostSig->denominator);
    }

    shared.hostTimeSignature.store (hostSignature);

    if (tempoGiven)
        shared.tempoBpm.store (bpm);
    else
        bpm = shared.tempoBpm.load();

    shared.hostPpq.store (hostPpq);
    shared.hostPlaying.store (hostPlaying);
    ownPlayHead.bpm = bpm;
    result.bpm = bpm;

    //==============================================================================
    // The block's position. The running flag is read once, so a start made by the message
    // thread during this block is taken up whole by the next one.
    bool ownRunning = shared.transportPlaying.load();
    double ownBeat = shared.transportBeat.load();
    bool playing = false;
    double pos = 0.0;

    if (input.triggerMode)
    {
        playing = ownRunning;
        pos = ownBeat;
    }
    else
    {
        pos = hostPpq - (shared.loopStartBar.load() - 1.0) * result.barLength;

        if (pos >= 0.0)
            pos = wrapHostBeat (pos, loop);

        if (hostPlaying)
        {
            // The host starting takes over from the own transport; the next block sends its
            // note-offs.
            if (ownRunning && shared.transportPlaying.exchange (false))
            {
                shared.stopRequested.store (true);
                shared.lastPlayStartBeat.store (pos);
            }

            ownRunning = false;
            playing = true;
        }
        else if (ownRunning)
        {
            playing = true;
            pos = ownBeat;
        }
    }

    result.slotShift = pendingSlotShift;
    pendingSlotShift = 0.0;

    const double beatsPerSecond = bpm / 60.0;
    result.blockBeats = input.sampleRate > 0.0 ? input.numSamples / input.sampleRate * beatsPerSecond : 0.0;
    result.startBeat = pos;
    result.effectivePlaying = playing;

    //==============================================================================
    // Own transport advance
    if (ownRunning && (input.triggerMode || ! hostPlaying))
    {
        double next = pos + result.blockBeats;

        if (input.triggerMode && shared.startedByTrigger.load() == 1 && ! input.polyCues)
        {
            if (input.triggerLoopWhileHeld)
            {
                if (const auto& cue = input.monoCue; cue && cue->cueEnd > cue->cueStart && next >= cue->cueEnd)
                {
                    const bool loopBackInside = cue->loopBack >= 0.0 && cue->loopBack > cue->cueStart
                                             && cue->loopBack < cue->cueEnd;
                    const double loopBack = loopBackInside ? cue->loopBack : cue->cueStart;

                    next = cue->cueEnd - loopBack > 0.0 ? wrapInto (next, loopBack, cue->cueEnd) : cue->cueStart;
                }
            }
            else if (input.lastNoteEnd && next > std::max (0.0, *input.lastNoteEnd) + kCueEndOverhangBeats)
            {
                shared.transportPlaying.store (false);
                shared.stopRequested.store (true);
                result.triggerPlaybackEnded = true;
            }
        }
        else
        {
            const double wrapped = wrapOwnBeat (next, loop);

            if (input.triggerMode && next > wrapped)
                pendingSlotShift += next - wrapped;

            next = wrapped;
        }

        // Only moves the beat on when the message thread did not set a new start beat meanwhile.
        shared.transportBeat.compare_exchange_strong (ownBeat, next);
    }

    result.recorderBeat = playing ? pos + result.blockBeats : shared.transportBeat.load();

    //==============================================================================
    // Release tail: hosted instruments see "playing" a while longer so their tails ring out.
    if (playing)
        releaseTailSamples = 0;
    else if (wasEffectivePlaying)
        releaseTailSamples = static_cast<int> (std::max (kMinTailRate, input.sampleRate) * kReleaseTailSeconds);

    wasEffectivePlaying = playing;

    bool reportPlaying = input.triggerMode || playing;

    if (! reportPlaying && releaseTailSamples > 0)
    {
        reportPlaying = true;
        releaseTailSamples = std::max (0, releaseTailSamples - input.numSamples);
    }

    result.ownPlayHeadPlaying = reportPlaying;
    ownPlayHead.ppqPosition = pos;
    ownPlayHead.playing = reportPlaying;

    //==============================================================================
    // Where playback last started, for the interface.
    if (playing && ! wasPlaying)
    {
        const bool byTrigger = input.triggerMode && shared.startedByTrigger.load() == 1;
        shared.lastPlayStartBeat.store (byTrigger ? -1.0 : pos);
    }

    wasPlaying = playing;

    return result;
}
