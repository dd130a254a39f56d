/*
 * Does the arithmetic of a voice take: it places analysis frames on the beat line, cuts them into
 * segments by level, and decides when a take starts or ends. The functions keep nothing
 * themselves; progress lives in the state structs the caller passes back on each call.
 * resetTakeState has to run before a take's frames are scanned or mapped, because it clears the
 * scan and sets the loop that the mapping reads. takeFramesAtBeats maps and wraps each frame,
 * after which cutAtLoopWraps can split the result wherever time jumps back.
 */
#include "voice/takes/TakeLogic.h"

#include <algorithm>
#include <cmath>

namespace VoiceTakes
{
namespace
{
constexpr int kMaxStartSkipFrames = 24;
constexpr int kLongestNoiseRun = 3;
constexpr int kPitchLookBackFrames = 4000;
constexpr float kNoiseFallbackPitch = 60.0f;
constexpr float kMinVoicedPitch = 20.0f, kMaxVoicedPitch = 120.0f;
constexpr float kRunConfidence = 0.35f, kLookBackConfidence = 0.5f;

bool inVoicedRange (float pitch) noexcept { return pitch > kMinVoicedPitch && pitch < kMaxVoicedPitch; }

// A loop no longer than the epsilon counts as none, which also keeps a zero length out of the fmod
// calls below.
bool loopIsReal (const TakeState& s) noexcept { return s.loopOn && s.loopEnd - s.loopStart > kBeatEpsilon; }
} // namespace

// A valid range loop wins over the song's own wrap; with neither, the take runs without a loop.
void resetTakeState (TakeState& state, const TransportLoop& transport)
{
    // Clears the scan position and any open segment too, so nothing of the previous take is
    // carried over.
    state = {};
    state.tempo = transport.tempo > 0.0 ? transport.tempo : kDefaultTempo;

    if (transport.rangeLoopOn && transport.rangeStart < transport.rangeEnd)
    {
        state.loopOn = true;
        state.loopStart = transport.rangeStart;
        state.loopEnd = transport.rangeEnd;
    }
    else if (transport.songEnd > 0.0)
    {
        state.loopOn = true;
        state.loopEnd = transport.songEnd;
        // The wrap start is used only if it leaves at least one beat before the song end. With
        // songEnd 16, a wrapStart of 4 gives the loop 4 to 16, while 15.5 falls back to 0.
        state.loopStart = transport.wrapStart <= transport.songEnd - 1.0 ? std::max (0.0, transport.wrapStart) : 0.0;
    }
}

double wrapBeatIntoLoop (const TakeState& state, double beat)
{
    if (! loopIsReal (state) || beat < state.loopEnd)
        return beat;

    // In a loop from 4 to 8, beat 9.5 becomes 4 + fmod (5.5, 4) = 5.5. Beat 8 itself becomes 4,
    // and beats before the loop start pass through unchanged.
    return state.loopStart + std::fmod (beat - state.loopStart, state.loopEnd - state.loopStart);
}

double mapTakeToBeats (const TakeClock& clock, const std::vector<PositionStamp>& history, PositionStamp newest,
                       const TakeState& loop, std::int64_t s)
{
    // Without a host the beat grows steadily from the take's start, and samples before that start
    // are held at it. At 120 BPM and 48000 Hz, 24000 samples make one beat.
    if (! clock.hostMode)
        return (double) std::max<std::int64_t> (0, s - clock.takeStartSample) * clock.beatsPerSample + clock.takeStartBeat;

    // Stamps run forward in samples: outside their span no pair can hold s.
    if (history.size() >= 2 && s >= history.front().sample && s <= history.back().sample)
    {
        // Searched from the newest pair back, so a sample lying exactly on a shared stamp is
        // resolved by the later pair.
        for (size_t i = history.size() - 1; i > 0; --i)
        {
            const auto& older = history[i - 1];
            const auto& newer = history[i];

            if (older.sample > s || s > newer.sample)
                continue;

            // A beat that falls between two stamps means the transport jumped back; interpolating
            // would sweep backwards through the loop, so the older beat is held. The sample test
            // keeps the division below from dividing by zero.
            if (newer.beat < older.beat || (double) (newer.sample - older.sample) <= 0.5)
                return older.beat;

            // Stamps (1000, beat 4) and (2000, beat 5) put sample 1500 at beat 4.5.
            const double t = (double) (s - older.sample) / (double) (newer.sample - older.sample);
            return older.beat + t * (newer.beat - older.beat);
        }
    }

    // No pair held the sample, so the beat is projected from the newest stamp at constant tempo,
    // backwards or forwards.
    const double beat = newest.beat - (double) (newest.sample - s) * clock.beatsPerSample;

    if (loopIsReal (loop))
    {
        if (beat < loop.loopStart)
        {
            const double length = loop.loopEnd - loop.loopStart;
            // fmod keeps the sign of a negative distance, hence the added length and second fmod.
            // In a loop from 4 to 8, beat 3 gives -1, then 3, and lands on 7.
            return loop.loopStart + std::fmod (std::fmod (beat - loop.loopStart, length) + length, length);
        }

        return beat;
    }

    return std::max (0.0, beat);
}

// Can be called repeatedly as frames arrive: scanning resumes at scanPosition, and an open segment
// survives between calls. Opening needs gateOn and closing needs a run below gateOff, so a level
// wavering between the two changes nothing.
void scanSegments (TakeState& state, const PitchTracker::Frame* frames, std::int64_t count, float gateOn,
                   float gateOff, bool final, const std::function<void (int, int)>& closeSegment)
{
    const int end = (int) std::min<std::int64_t> (count, kMaxTakeFrames);

    for (int i = state.scanPosition; i < end; ++i)
    {
        const float x = frames[i].peak;
        state.loudestLevel = std::max (state.loudestLevel, x);

        if (state.openSegmentStart >= 0)
        {
            if (x < gateOff)
            {
                if (++state.belowGateCount >= kBelowGateFramesToClose)
                {
                    // The state is reset before the callback runs, so the callback already sees
                    // the segment as closed. The index passed is the last frame of the quiet run,
                    // not its first.
                    const int first = state.openSegmentStart;
                    state.openSegmentStart = -1;
                    state.belowGateCount = 0;
                    closeSegment (first, i);
                }
            }
            else
            {
                state.belowGateCount = 0;
            }
        }
        else if (x >= gateOn)
        {
            state.openSegmentStart = i;
            state.belowGateCount = 0;
        }
    }

    state.scanPosition = std::max (state.scanPosition, end);

    // The last call closes a segment still sounding when the frames end, which would otherwise
    // never be reported.
    if (final && count > 0 && state.openSegmentStart >= 0)
    {
        const int first = state.openSegmentStart;
        state.openSegmentStart = -1;
        state.belowGateCount = 0;
        closeSegment (first, end - 1);
    }
}

bool isClearlyPitched (const PitchTracker::Frame& frame, float sensitivity) noexcept
{
    return frame.confidence > sensitivity && frame.pitch > kMinVoicedPitch;
}

int skipUnpitchedStart (const PitchTracker::Frame* frames, int first, int last, float sensitivity) noexcept
{
    // At most half the segment is skipped, and never more than 24 frames: 10 frames allow 5, 100
    // frames allow 24. A segment with no clear pitch therefore still keeps its second half.
    const int limit = std::min (kMaxStartSkipFrames, (last - first + 1) / 2);
    int skipped = 0;

    while (skipped < limit && ! isClearlyPitched (frames[first + skipped], sensitivity))
        ++skipped;

    return first + skipped;
}

// Returns false and leaves the segment untouched if it holds four or more consecutive voiced
// frames. Otherwise every frame gets one pitch at full confidence.
bool pitchUnpitchedSegment (std::vector<VoiceFrameIn>& segment, const PitchTracker::Frame* frames, int first)
{
    int run = 0, longest = 0;

    for (const auto& f : segment)
    {
        run = inVoicedRange (f.pitch) && f.confidence > kRunConfidence ? run + 1 : 0;
        longest = std::max (longest, run);
    }

    if (longest > kLongestNoiseRun)
        return false;

    float pitch = kNoiseFallbackPitch;

    // Borrows the nearest earlier confident pitch, looking back at most 4000 frames; the fallback
    // of 60 stays if none is found.
    for (int i = first - 1; i >= 0 && i >= first - kPitchLookBackFrames; --i)
    {
        if (frames[i].confidence > kLookBackConfidence && inVoicedRange (frames[i].pitch))
        {
            pitch = frames[i].pitch;
            break;
        }
    }

    for (auto& f : segment)
    {
        f.pitch = pitch;
        f.confidence = 1.0f;
    }

    return true;
}

std::vector<std::vector<VoiceFrameIn>> cutAtLoopWraps (std::vector<VoiceFrameIn> frames, const TakeState& loop)
{
    std::vector<std::vector<VoiceFrameIn>> pieces;
    std::vector<VoiceFrameIn> piece;

    for (auto& f : frames)
    {
        // Time running backwards by more than the epsilon marks a wrap: 7.9 followed by 4.1 starts
        // a new piece.
        if (! piece.empty() && f.time < piece.back().time - kBeatEpsilon)
        {
            if (loop.loopOn && loop.loopEnd > 0.0)
            {
                // The last frame is repeated at the loop end so the piece reaches the boundary
                // instead of stopping a frame short.
                auto atEnd = piece.back();
                atEnd.time = loop.loopEnd;
                piece.push_back (atEnd);
            }

            pieces.push_back (std::move (piece));
            piece = {};
        }

        piece.push_back (f);
    }

    // Runs for empty input too, so the result always has at least one piece, possibly empty.
    pieces.push_back (std::move (piece));
    return pieces;
}

std::vector<VoiceFrameIn> takeFramesAtBeats (const PitchTracker::Frame* frames, int count, const TakeTiming& timing,
                                             const TakeState& take)
{
    std::vector<VoiceFrameIn> out;
    out.reserve ((size_t) std::max (count, 0));

    for (int i = 0; i < count; ++i)
    {
        const auto s = frames[i].startSample + timing.referenceOffset;
        const double beat = mapTakeToBeats (timing.clock, timing.history, timing.newest, take, s);
        out.push_back (toVoiceFrameAt (frames[i], wrapBeatIntoLoop (take, beat)));
    }

    return out;
}

TakeAction stepTakeControl (TakeControl& control, bool wanted, bool capturing, double position, juce::uint32 nowMs)
{
    const bool moved = std::abs (position - control.lastPosition) > kBeatEpsilon;

    if (capturing)
    {
        if (moved)
        {
            control.lastPosition = position;
            control.lastMoveMs = nowMs;
            // Stall timing starts only after movement or a start has been stamped. The unsigned
            // subtraction stays correct when the millisecond counter wraps.
            control.hasMoveTime = true;
        }
        else if (control.hasMoveTime && nowMs - control.lastMoveMs > kStallMs)
        {
            control.stalled = true;
            control.stalledAt = position;
            control.hasMoveTime = false;
            return TakeAction::endStalled;
        }

        return wanted ? TakeAction::none : TakeAction::end;
    }

    if (control.stalled)
    {
        // After a stall no new take starts until the position leaves the spot where it stopped;
        // otherwise a still armed recorder would restart at once on a stationary transport.
        if (std::abs (position - control.stalledAt) <= kBeatEpsilon)
            return TakeAction::none;

        control.stalled = false;
    }

    if (! wanted)
        return TakeAction::none;

    control.lastPosition = position;
    control.lastMoveMs = nowMs;
    control.hasMoveTime = true;
    return TakeAction::start;
}

ScaleChoice correctionScale (int scaleSel, bool highlightOn, int rollMask, int rollRoot, int panelRoot) noexcept
{
    if (scaleSel == 1)
        return highlightOn ? ScaleChoice { (std::uint16_t) (rollMask & 0xfff), rollRoot } : ScaleChoice {};

    // Choices from 2 up index the mask table from 1, and anything past its last used entry is held
    // at 7.
    if (scaleSel >= 2)
        return { kScaleMasks[std::min (scaleSel - 1, 7)], panelRoot };

    return {};
}

bool tuneGateFor (TuneGateState& state, const TuneGateInput& input) noexcept
{
    switch (input.source)
    {
        case tuneMidiKey:
            // With no key learned the gate stays open, since nothing could ever open it.
            return input.hasLearnedKey ? input.keyEngaged : true;

        case tuneMiddleMouse:
        case tuneCtrl:
        case tuneAlt:
        {
            const bool down = input.source == tuneMiddleMouse ? input.middleDown
                            : input.source == tuneCtrl        ? input.ctrlDown
                                                              : input.altDown;
            // Only the change from up to down flips the toggle, so holding the button across many
            // calls counts once. wasDown is updated in both modes to keep that edge right when the
            // mode changes.
            const bool pressed = down && ! state.wasDown;
            state.wasDown = down;

            if (! input.toggleMode)
                return down;

            if (pressed)
                state.toggled = ! state.toggled;

            return state.toggled;
        }

        default:
            return true;
    }
}

juce::String fileNameOf (const juce::String& path)
{
    // Either separator: a take's path is written with this system's, a loaded file's may not be.
    const int cut = std::max (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return cut >= 0 ? path.substring (cut + 1) : path;
}

juce::String droppedAudioTitle (std::int64_t droppedSamples, double rate)
{
    // 2400 samples at 48000 Hz read as 50 ms; the floor of 1 avoids dividing by a zero rate.
    const double ms = (double) droppedSamples * 1000.0 / std::max (rate, 1.0);
    return "Take analysis dropped " + juce::String ((juce::int64) std::llround (ms)) + " ms of audio";
}

juce::String takeClosedTitle (int notes, const juce::String& path, double seconds)
{
    if (notes >= 1)
        return juce::String (notes) + (notes == 1 ? " note" : " notes") + " placed from voice  ("
               + juce::String (seconds, 1) + "s take)";

    return "Take saved: " + fileNameOf (path) + "  (" + juce::String (seconds, 1) + "s)";
}
} // namespace VoiceTakes
