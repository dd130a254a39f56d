/*
 * Checks the rules a voice take follows, with hand-made frames, position stamps and clock values
 * instead of a running editor. Frames are scanned into segments, unpitched segments get a pitch,
 * samples are turned into beats, and looped segments are cut into one piece per pass. Other tests
 * cover starting and ending a take, the tune gate and its learned key, and the banner texts.
 * Several functions keep their progress in a state object handed in by the caller, so the order of
 * calls within a test matters.
 */
#include "processor/TuneBindState.h"
#include "voice/takes/TakeLogic.h"

#include <gtest/gtest.h>

#include <cmath>

// The take's decisions over plain frame lists, stamps and clocks, without an editor.

namespace
{
using namespace VoiceTakes;

// Two gates: a segment opens at the higher one, and only frames below the lower one count as
// quiet. Levels in between change nothing, so a wavering note is not chopped up.
constexpr float kGateOn = 0.126f, kGateOff = 0.05f;

/** Frames with these peak levels, pitched at 60 with full confidence, 128 samples apart. */
std::vector<PitchTracker::Frame> framesWithPeaks (const std::vector<float>& peaks)
{
    std::vector<PitchTracker::Frame> frames (peaks.size());

    for (size_t i = 0; i < peaks.size(); ++i)
    {
        frames[i].peak = peaks[i];
        frames[i].pitch = 60.0f;
        frames[i].confidence = 1.0f;
        frames[i].startSample = (juce::int64) i * 128;
    }

    return frames;
}

using Segments = std::vector<std::pair<int, int>>;

// count may be smaller than the list, which lets a test reveal the frames bit by bit as a growing
// take would. With final set, a segment still open is closed at the last frame counted.
Segments scan (TakeState& state, const std::vector<PitchTracker::Frame>& frames, std::int64_t count, bool final)
{
    Segments found;
    scanSegments (state, frames.data(), count, kGateOn, kGateOff, final,
                  [&found] (int first, int last) { found.push_back ({ first, last }); });
    return found;
}
} // namespace

TEST (TakeLogic, SegmentsOpenAtTheStartGateAndCloseOnTheThirdQuietFrame)
{
    // One level above the start gate, one below the lower gate and one between the two.
    constexpr float on = 0.3f, dip = 0.02f, mid = 0.08f;

    struct Case
    {
        const char* what;
        std::vector<float> peaks;
        bool final;
        Segments segments;
    };

    const Case cases[] = {
        { "one dip keeps the segment open", { on, on, dip, on, on, dip, dip, dip }, false, { { 0, 7 } } },
        { "two dips then loud again", { on, dip, dip, on, dip, dip, dip }, false, { { 0, 6 } } },
        { "three in a row close it", { on, on, dip, dip, dip, on, dip, dip, dip }, false, { { 0, 4 }, { 5, 8 } } },
        { "between the gates holds an open segment", { on, mid, mid, mid, dip, dip, dip }, false, { { 0, 6 } } },
        { "between the gates opens nothing", { mid, mid, dip, mid }, true, {} },
        { "still open: only the final scan closes it", { dip, on, on, on }, false, {} },
        { "the final scan closes it at the last frame", { dip, on, on, on }, true, { { 1, 3 } } },
        { "nothing loud", { dip, dip }, true, {} },
    };

    // In the first case the lone dip at 2 is forgotten once frame 3 is loud again, so the count
    // restarts at 5 and closes the segment at 7. The three quiet frames belong to the segment they
    // close.
    for (const auto& c : cases)
    {
        TakeState state;
        const auto frames = framesWithPeaks (c.peaks);
        EXPECT_EQ (scan (state, frames, (std::int64_t) frames.size(), c.final), c.segments) << c.what;
        // The scan moves past all frames given to it, even when a segment is still open at the
        // end.
        EXPECT_EQ (state.scanPosition, (int) frames.size()) << c.what;
        // The loudest level takes in every frame scanned, also those that opened no segment.
        EXPECT_FLOAT_EQ (state.loudestLevel, *std::max_element (c.peaks.begin(), c.peaks.end())) << c.what;
    }
}

TEST (TakeLogic, AScanLooksOnlyAtFramesAddedSinceTheLastOne)
{
    const auto frames = framesWithPeaks ({ 0.3f, 0.3f, 0.02f, 0.02f, 0.02f, 0.3f, 0.02f, 0.02f, 0.02f });
    // One state for all the scans below; it holds the position, the open segment and the number of
    // quiet frames so far.
    TakeState state;

    // One quiet frame in the first part, the second and third in the next ones: the count
    // carries over from scan to scan.
    EXPECT_EQ (scan (state, frames, 3, false), Segments {});
    EXPECT_EQ (state.scanPosition, 3);
    EXPECT_EQ (scan (state, frames, 4, false), Segments {});
    // Frames 2, 3 and 4 are the quiet ones, one seen by each scan, so the third closes the segment
    // that began at 0.
    EXPECT_EQ (scan (state, frames, 5, false), Segments ({ { 0, 4 } }));
    EXPECT_EQ (scan (state, frames, 9, false), Segments ({ { 5, 8 } }));
    // The segment 5 to 8 was already reported and none is open, so a final scan without new frames
    // reports nothing.
    EXPECT_EQ (scan (state, frames, 9, true), Segments {});
}

TEST (TakeLogic, ScaleSelectionGivesTheEngineItsMaskAndRoot)
{
    struct Case
    {
        int scaleSel;
        bool highlight;
        std::uint16_t mask;
        int root;
    };

    // The roll's highlighted scale is D dorian (0x6ad from D); the panel's root is A (9).
    const Case cases[] = {
        { 1, true, 0x6ad, 2 }, { 1, false, 0xfff, 0 }, { 2, true, 0xab5, 9 },  { 8, false, 0x4a9, 9 },
        { 9, false, 0x4a9, 9 }, { 40, true, 0x4a9, 9 }, { 0, true, 0xfff, 0 }, { -3, true, 0xfff, 0 },
    };

    // Selection 1 takes the roll's mask and root while the highlight is on, and falls back to
    // 0xfff at root 0 when it is off. Zero and negative selections give that same fallback. The
    // others use the panel's root 9, and a selection as high as 40 gives the same mask as 8 and 9.
    for (const auto& c : cases)
    {
        const auto scale = correctionScale (c.scaleSel, c.highlight, 0x6ad, 2, 9);
        EXPECT_EQ (scale.mask, c.mask) << c.scaleSel << " highlight " << c.highlight;
        EXPECT_EQ (scale.root, c.root) << c.scaleSel << " highlight " << c.highlight;
    }
}

TEST (TakeLogic, AnUnpitchedSegmentTakesTheLastPitchedFramesPitchOr60)
{
    auto frames = framesWithPeaks (std::vector<float> (12, 0.3f));
    frames[2].pitch = 67.0f;
    frames[2].confidence = 0.9f;
    frames[4].confidence = 0.4f; // not sure enough to lend its pitch

    // Frames 6..11 are noise: at most three pitched frames in a row.
    for (int i = 6; i < 12; ++i)
    {
        // Only frame 8 gets pitch 0, which leaves runs of two (6 and 7) and three (9 to 11), one
        // short of a sung segment.
        frames[(size_t) i].pitch = i % 4 == 0 ? 0.0f : 50.0f;
        frames[(size_t) i].confidence = 0.2f;
    }

    // Holds frames by reference, so a segment built later sees changes made to the frames in the
    // meantime.
    const auto segmentOf = [&frames] (int first, int last) {
        std::vector<VoiceFrameIn> segment;
        for (int i = first; i <= last; ++i)
            segment.push_back (toVoiceFrameAt (frames[(size_t) i], i * 0.01));
        return segment;
    };

    // Leaves frame 2 as the nearest lender before the segment: 5 and 3 have no pitch and 4 has a
    // confidence of only 0.4, so the search back from 6 ends at 67.
    frames[3].pitch = frames[5].pitch = 0.0f;
    auto noise = segmentOf (6, 11);
    ASSERT_TRUE (pitchUnpitchedSegment (noise, frames.data(), 6));

    for (const auto& f : noise)
    {
        EXPECT_FLOAT_EQ (f.pitch, 67.0f);
        EXPECT_FLOAT_EQ (f.confidence, 1.0f);
    }

    // Nothing pitched before it: 60.
    auto atStart = segmentOf (6, 11);
    // Handing over the list from frame 6 on with a start of 0 leaves no earlier frame to borrow
    // from.
    EXPECT_TRUE (pitchUnpitchedSegment (atStart, frames.data() + 6, 0));
    EXPECT_FLOAT_EQ (atStart.front().pitch, 60.0f);

    // Four pitched frames in a row make a sung segment, which is left alone.
    auto sung = segmentOf (0, 3);
    // Frame 3 lost its pitch above; giving it one here makes the run 60, 60, 67, 60.
    sung[3].pitch = 60.0f;
    EXPECT_FALSE (pitchUnpitchedSegment (sung, frames.data(), 0));
    EXPECT_FLOAT_EQ (sung[2].pitch, 67.0f);
}

TEST (TakeLogic, ABreathBeforeTheNoteIsSkippedByAtMostHalfTheSegment)
{
    auto frames = framesWithPeaks (std::vector<float> (60, 0.3f));

    for (int i = 0; i < 30; ++i)
        frames[(size_t) i].confidence = 0.1f;

    // Frames 10 to 29 are unsure, so the start moves by 20 to the first sure one. That is within
    // both limits, 24 frames and half of the 50.
    EXPECT_EQ (skipUnpitchedStart (frames.data(), 10, 59, 0.45f), 30);
    EXPECT_EQ (skipUnpitchedStart (frames.data(), 0, 59, 0.45f), 24); // at most 24 frames
    // All ten frames are unsure, and half of them is five: 20 + 5 = 25.
    EXPECT_EQ (skipUnpitchedStart (frames.data(), 20, 29, 0.45f), 25); // at most half
}

TEST (TakeLogic, FramesMapToBeatsThroughTheHostsPositionHistory)
{
    // Host input, with a start at sample 0 and beat 0. At 120 bpm and 48 kHz a beat lasts 24000
    // samples.
    const TakeClock host { true, 0, 0.0, 120.0 / 60.0 / 48000.0 };
    TakeState loop;
    loop.loopOn = true;
    loop.loopStart = 4.0;
    loop.loopEnd = 8.0;
    TakeState noLoop;

    // Blocks of 480 samples (0.02 beat) from beat 7.96; at 1440 the loop jumped back to 4.
    const std::vector<PositionStamp> history = { { 0, 7.96 }, { 480, 7.98 }, { 960, 8.0 }, { 1440, 4.0 }, { 1920, 4.02 } };
    const PositionStamp newest = history.back();

    struct Case
    {
        const char* what;
        // A reference, so both loop states must outlive the table.
        const TakeState& loop;
        std::int64_t s;
        double beat;
    };

    const Case cases[] = {
        { "between two stamps: interpolated", noLoop, 240, 7.97 },
        { "at a stamp", noLoop, 480, 7.98 },
        { "across the loop jump: the older beat", loop, 1200, 8.0 },
        { "after the jump", loop, 1680, 4.01 },
        { "beyond the newest: extrapolated", loop, 2400, 4.04 },
        { "before the history, before the loop start: folded into the loop", loop, -240, 7.93 },
        { "a whole loop earlier, folded to the same beat", loop, -240 - 96000, 7.93 },
        { "before the history without a loop: from the newest stamp, stopped at 0", noLoop, -200000, 0.0 },
    };

    // Sample 2400 lies 480 past the newest stamp: 4.02 + 0.02 = 4.04. Sample -240 is also counted
    // from the newest stamp, not the oldest: 4.02 - 2160 / 24000 = 3.93, which is below the loop
    // start, so one loop length of 4 brings it to 7.93.
    for (const auto& c : cases)
        EXPECT_NEAR (mapTakeToBeats (host, history, newest, c.loop, c.s), c.beat, 1e-9) << c.what;

    // Two stamps of the same sample (a block of 0 samples) give the older beat.
    const std::vector<PositionStamp> repeated = { { 0, 1.0 }, { 480, 2.0 }, { 480, 3.0 } };
    EXPECT_NEAR (mapTakeToBeats (host, repeated, repeated.back(), noLoop, 480), 2.0, 1e-9);

    // Without host input the take's own clock counts from its start.
    const TakeClock device { false, 1000, 2.5, 120.0 / 60.0 / 48000.0 };
    // 24000 samples after the start is one beat: 2.5 + 1.0 = 3.5.
    EXPECT_NEAR (mapTakeToBeats (device, {}, {}, noLoop, 1000 + 24000), 3.5, 1e-9);
    // A sample before the take's start gives the start beat, not an earlier one.
    EXPECT_NEAR (mapTakeToBeats (device, {}, {}, noLoop, 10), 2.5, 1e-9);
}

TEST (TakeLogic, ALoopedTakePrintsAPiecePerPassTheFirstEndingAtTheLoopEnd)
{
    TakeState loop;
    // The values are tempo, loop switch, loop start, loop end, song end and the beat the song
    // wraps to.
    resetTakeState (loop, { 120.0, true, 0.0, 4.0, 16.0, 0.0 });
    ASSERT_TRUE (loop.loopOn);

    // A segment sung over two and a half passes of a 4-beat loop, a frame every 0.25 beat.
    std::vector<VoiceFrameIn> frames;
    for (int i = 0; i < 40; ++i)
    {
        VoiceFrameIn f;
        // Beats run from 1.0 to 10.75 before wrapping. Frames 0 to 11 fall in the first pass, 12
        // to 27 in the second and 28 to 39 in the third.
        f.time = wrapBeatIntoLoop (loop, 1.0 + 0.25 * i);
        // A different pitch for each frame, so the copy added at the loop end can be told from its
        // neighbours.
        f.pitch = 60.0f + (float) i;
        frames.push_back (f);
    }

    const auto pieces = cutAtLoopWraps (frames, loop);
    ASSERT_EQ (pieces.size(), 3u);
    EXPECT_DOUBLE_EQ (pieces[0].front().time, 1.0);
    EXPECT_DOUBLE_EQ (pieces[0].back().time, 4.0);
    // The added frame repeats the pitch of the last real one, 71 at beat 3.75, so the note holds
    // up to the loop end.
    EXPECT_FLOAT_EQ (pieces[0].back().pitch, pieces[0][pieces[0].size() - 2].pitch);
    EXPECT_EQ (pieces[0].size(), 13u); // 12 frames and the copy at the loop end
    EXPECT_DOUBLE_EQ (pieces[1].front().time, 0.0);
    EXPECT_DOUBLE_EQ (pieces[1].back().time, 4.0);
    EXPECT_DOUBLE_EQ (pieces[2].back().time, 2.75);
    // The last pass stops at 2.75, inside the loop, so it gets no closing copy.
    EXPECT_EQ (pieces[2].size(), 12u);
}

TEST (TakeLogic, TheTakesLoopComesFromTheRangeElseTheSongEnd)
{
    struct Case
    {
        TransportLoop transport;
        bool on;
        double start, end, tempo;
    };

    const Case cases[] = {
        { { 90.0, true, 2.0, 6.0, 16.0, 0.0 }, true, 2.0, 6.0, 90.0 },
        { { 0.0, true, 6.0, 6.0, 16.0, 3.0 }, true, 3.0, 16.0, 120.0 },  // an empty range: the song
        { { -5.0, false, 0.0, 0.0, 16.0, 15.5 }, true, 0.0, 16.0, 120.0 }, // wrap start too near the end
        { { 120.0, false, 0.0, 0.0, 0.0, 0.0 }, false, 0.0, -1.0, 120.0 },
    };

    for (const auto& c : cases)
    {
        TakeState state;
        // Leftovers of an earlier take, which the reset must clear.
        state.notesPrinted = 5;
        state.openSegmentStart = 3;
        // With an empty or switched-off range the loop runs from the wrap beat to the song end, as
        // in 3 to 16. A wrap beat of 15.5 in a song of 16 falls back to 0, and without a song end
        // there is no loop. A tempo of zero or below becomes 120.
        resetTakeState (state, c.transport);
        EXPECT_EQ (state.loopOn, c.on);
        EXPECT_DOUBLE_EQ (state.loopStart, c.start);
        EXPECT_DOUBLE_EQ (state.loopEnd, c.end);
        EXPECT_DOUBLE_EQ (state.tempo, c.tempo);
        EXPECT_EQ (state.notesPrinted, 0);
        EXPECT_EQ (state.openSegmentStart, -1);
    }

    TakeState tiny;
    resetTakeState (tiny, { 120.0, true, 1.0, 1.0 + 1e-7, 0.0, 0.0 });
    // A range of 1e-7 beats is too short to fold into, so the beat comes back unchanged.
    EXPECT_DOUBLE_EQ (wrapBeatIntoLoop (tiny, 9.0), 9.0);
}

TEST (TakeLogic, AStalledTakeClosesAfterTwoSecondsAndRestartsOnlyOnceThePositionMoves)
{
    // Keeps the last position and the time it moved from one step to the next, so all the calls
    // must share this object.
    TakeControl control;
    juce::uint32 now = 50000;

    EXPECT_EQ (stepTakeControl (control, true, false, 3.0, now), TakeAction::start);

    // Playing: the position moves each tick.
    for (int tick = 1; tick <= 10; ++tick)
        EXPECT_EQ (stepTakeControl (control, true, true, 3.0 + 0.05 * tick, now += 33), TakeAction::none);

    // The host stops moving but still says it plays: closed once more than two seconds passed
    // since the last move.
    const double stuck = 3.5;
    // The last playing tick was at 3.0 + 0.05 * 10 = 3.5, the same as stuck, so the standstill is
    // counted from that tick.
    const auto lastMove = now;

    for (;;)
    {
        now += 33;
        const auto action = stepTakeControl (control, true, true, stuck, now);

        // The limit itself still gives no action, only a time past it does. In steps of 33 ms,
        // 1980 ms leaves the take open and 2013 ms closes it.
        if (now - lastMove > kStallMs)
        {
            EXPECT_EQ (action, TakeAction::endStalled);
            break;
        }

        EXPECT_EQ (action, TakeAction::none) << now - lastMove;
    }

    // Wanted still, standing still: no new take, however long.
    for (int tick = 0; tick < 200; ++tick)
        EXPECT_EQ (stepTakeControl (control, true, false, stuck, now += 33), TakeAction::none);

    // The first step at which the position differs from where the take stalled starts a new one.
    EXPECT_EQ (stepTakeControl (control, true, false, stuck + 0.05, now += 33), TakeAction::start);

    // A take no longer wanted ends; nothing starts while it is not wanted.
    EXPECT_EQ (stepTakeControl (control, false, true, 4.0, now += 33), TakeAction::end);
    EXPECT_EQ (stepTakeControl (control, false, false, 4.1, now += 33), TakeAction::none);
}

TEST (TakeLogic, TuneGateFollowsItsSource)
{
    TuneGateState state;
    TuneGateInput input;
    EXPECT_TRUE (tuneGateFor (state, input)); // always on

    input.source = tuneMidiKey;
    // Without a learned key the gate stays open, since no press could ever open it.
    EXPECT_TRUE (tuneGateFor (state, input)); // no key learned yet
    input.hasLearnedKey = true;
    EXPECT_FALSE (tuneGateFor (state, input));
    input.keyEngaged = true;
    EXPECT_TRUE (tuneGateFor (state, input));

    // keyEngaged is still true from above, so the gate closing below shows that only the ctrl key
    // counts for this source.
    input.source = tuneCtrl;
    input.ctrlDown = true;
    EXPECT_TRUE (tuneGateFor (state, input));
    input.ctrlDown = false;
    EXPECT_FALSE (tuneGateFor (state, input));

    // Toggled by the middle button: each press flips it, holding or releasing does not.
    input.source = tuneMiddleMouse;
    input.toggleMode = true;
    // The press at 0 opens the gate, holding at 1 and releasing at 2 keep it, the press at 3
    // closes it and the one at 6 opens it again. This works only with the previous button state
    // kept in state.
    const bool presses[] = { true, true, false, true, false, false, true };
    const bool gates[] = { true, true, true, false, false, false, true };

    for (size_t i = 0; i < std::size (presses); ++i)
    {
        input.middleDown = presses[i];
        EXPECT_EQ (tuneGateFor (state, input), gates[i]) << i;
    }
}

TEST (TakeLogic, TheTuneKeyIsLearnedFromTheNextNoteOnAndFollowed)
{
    TuneBindState bind;
    // Learning is not armed yet, so this note-on must leave no trace.
    bind.trackMessage (juce::MidiMessage::noteOn (1, 50, 0.8f));
    EXPECT_EQ (bind.learnedKey.load(), -1);
    EXPECT_FALSE (bind.held.load());

    bind.learnArmed = true;
    bind.trackMessage (juce::MidiMessage::noteOff (1, 50));
    EXPECT_TRUE (bind.learnArmed.load()); // a note-off teaches nothing
    // Learned on channel 2 but followed on channel 1 below: the note number decides, not the
    // channel.
    bind.trackMessage (juce::MidiMessage::noteOn (2, 62, 0.8f));
    EXPECT_FALSE (bind.learnArmed.load());
    EXPECT_EQ (bind.learnedKey.load(), 62);
    EXPECT_FALSE (bind.held.load() || bind.toggled.load()); // the learning press moves nothing

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOff (2, 62), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, 0.5f), 10);
    // Another note arriving while 62 is down must neither release it nor flip the toggle.
    midi.addEvent (juce::MidiMessage::noteOn (1, 61, 0.5f), 12);
    bind.trackMidi (midi);
    EXPECT_TRUE (bind.held.load());
    // Held and toggled are both updated by a press before the mode is set to toggle, so changing
    // the mode needs no new press.
    EXPECT_TRUE (bind.toggled.load());
    EXPECT_TRUE (bind.keyEngaged());
    bind.keyMode = TuneBindState::kToggleMode;

    bind.trackMessage (juce::MidiMessage::noteOff (1, 62));
    EXPECT_FALSE (bind.held.load());
    EXPECT_TRUE (bind.keyEngaged()); // toggled on until the next press
    // The second press flips the toggle back off, and the release after it changes only held.
    bind.trackMessage (juce::MidiMessage::noteOn (1, 62, 0.5f));
    bind.trackMessage (juce::MidiMessage::noteOff (1, 62));
    EXPECT_FALSE (bind.keyEngaged());
    bind.keyMode = TuneBindState::kHoldMode;
    bind.trackMessage (juce::MidiMessage::noteOn (1, 62, 0.5f));
    EXPECT_TRUE (bind.keyEngaged());
}

TEST (TakeLogic, BannerTextsNameTheFileAndTheLength)
{
    // With no notes placed the banner names the file without its folder. Otherwise it gives the
    // number of notes, with a singular for one, and the length to one decimal: 6.04 becomes 6.0.
    EXPECT_EQ (takeClosedTitle (0, "/home/u/Norvalento Recordings/take_20261216_203000.wav", 4.2),
               "Take saved: take_20261216_203000.wav  (4.2s)");
    EXPECT_EQ (takeClosedTitle (1, "x.wav", 2.0), "1 note placed from voice  (2.0s take)");
    EXPECT_EQ (takeClosedTitle (4, "x.wav", 6.04), "4 notes placed from voice  (6.0s take)");
    // Both kinds of path separator are cut at, whichever platform runs this.
    EXPECT_EQ (fileNameOf ("C:\\Takes\\a.wav"), "a.wav");
    EXPECT_EQ (fileNameOf ("a.wav"), "a.wav");
    // 480 samples at 48 kHz are 10 ms.
    EXPECT_EQ (droppedAudioTitle (480, 48000.0), "Take analysis dropped 10 ms of audio");
    // A rate of 0 is counted as 1 Hz, which avoids dividing by zero: 1000 samples become 1000
    // seconds.
    EXPECT_EQ (droppedAudioTitle (1000, 0.0), "Take analysis dropped 1000000 ms of audio");
}
