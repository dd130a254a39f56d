/*
 * Checks how the block transport turns host position, own transport state and cue settings into
 * the beat where a block starts, and what it leaves behind for the next block. A test fills the
 * shared state and the block input, runs process() one or more times, then compares the returned
 * result with the shared values and the own play head. Order matters, since several effects show
 * up one block after their cause: note shifts, release tails and start detection. Tables hold
 * cases that differ only in numbers, and a fresh rig per case keeps state from leaking between
 * them. The last test checks that the block path neither allocates nor waits.
 */
#include "processor/BlockTransport.h"
#include "support/AllocationCounter.h"
#include "support/FakePlayHead.h"
#include "support/LockWaitCounter.h"
#include "support/ProcessorDriver.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::kRate;

/** Samples of one beat at 120 bpm and 48 kHz. */
constexpr int kSamplesPerBeat = 24000;

/** One processor's worth of transport: the shared values, the audio-thread state and the own
    play head, driven block by block. */
struct TransportRig
{
    TransportState shared;
    // Carries state from block to block, such as the pending slot shift, the remaining release
    // tail and the last play trigger level, so a test about edges or tails has to reuse the same
    // rig.
    BlockTransport transport;
    NorvalentoPlayHead playHead;
    // Persists between calls. The helpers below replace only its host part, so trigger mode, cue
    // settings and block length stay as a test set them.
    BlockTransport::BlockInput input;

    TransportRig()
    {
        // 512 samples are 512 / 24000, about 0.0213 beats at 120 bpm. Tests that need round beat
        // numbers set a multiple or fraction of kSamplesPerBeat instead.
        input.numSamples = 512;
        input.sampleRate = kRate;
    }

    BlockTransport::BlockResult hostBlock (double ppq, bool playing = true, double bpm = 120.0)
    {
        // Starts from an empty host reading, so no time signature is reported and bar lengths come
        // from the one in the shared state.
        input.host = {};
        input.host.hasPosition = true;
        input.host.ppq = ppq;
        input.host.bpm = bpm;
        input.host.playing = playing;
        return transport.process (shared, input, playHead);
    }

    /** A block without any host play head. */
    BlockTransport::BlockResult block()
    {
        input.host = {};
        return transport.process (shared, input, playHead);
    }

    // Bars count from 1 while beats count from 0, so a loopStartBar of 1 means no offset. A
    // loopCount of 0 loops without end.
    void setLoop (double loopStartBar, double songEndBeat, double loopWrapStart, double loopCount)
    {
        shared.loopStartBar.store (loopStartBar);
        shared.songEndBeat.store (songEndBeat);
        shared.loopWrapStart.store (loopWrapStart);
        shared.loopCount.store (loopCount);
    }
};
} // namespace

// The expected beat is the host position minus the bars before the loop start, then folded into
// the loop. Beats are quarter notes: bar 3 in 7/8 starts after 2 * 3.5 = 7 of them, so host
// position 10 becomes beat 3.
TEST (BlockTransport, HostPositionCountsFromTheLoopStartAndWraps)
{
    struct Case
    {
        const char* name;
        int numerator, denominator;
        // A songEndBeat of 999999 lies far beyond the positions used here, so those rows test the
        // bar offset without a wrap.
        double loopStartBar, songEndBeat, loopWrapStart, loopCount;
        bool rangeOn;
        // Used when rangeOn is set and the end lies after the start. Positions ahead of rangeStart
        // are not folded, so playback can run into the range from before it.
        double rangeStart, rangeEnd;
        double hostPpq, expectedBeat;
    };
    // With a wrap start, later passes are shorter than the first. For wrap start 4 and end 16 they
    // last 12 beats: position 27.5 is 11.5 past the end and lands on 4 + 11.5 = 15.5, while 28
    // completes the pass and returns to 4. With a finite count the position stops folding after
    // the last pass, so two passes of 16 give 4 at position 20 but 32 at position 32.
    const Case cases[] = {
        { "start bar 2 in 4/4", 4, 4, 2, 999999, 0, 0, false, 0, 0, 16, 12 },
        { "start bar 2 in 3/4", 3, 4, 2, 999999, 0, 0, false, 0, 0, 10, 7 },
        { "start bar 3 in 7/8", 7, 8, 3, 999999, 0, 0, false, 0, 0, 10, 3 },
        { "endless loop", 4, 4, 1, 16, 0, 0, false, 0, 0, 20, 4 },
        { "end exactly wraps", 4, 4, 1, 16, 0, 0, false, 0, 0, 16, 0 },
        { "before the end", 4, 4, 1, 16, 0, 0, false, 0, 0, 15.5, 15.5 },
        { "one pass plays on", 4, 4, 1, 16, 0, 1, false, 0, 0, 20, 20 },
        { "half a pass plays on", 4, 4, 1, 16, 0, 0.5, false, 0, 0, 20, 20 },
        { "two passes: second", 4, 4, 1, 16, 0, 2, false, 0, 0, 20, 4 },
        { "two passes: past the last", 4, 4, 1, 16, 0, 2, false, 0, 0, 32, 32 },
        { "two passes: long after", 4, 4, 1, 16, 0, 2, false, 0, 0, 45, 45 },
        { "before the loop start bar", 4, 4, 3, 16, 0, 0, false, 0, 0, 4, -4 },
        { "wrap start 4: at the end", 4, 4, 1, 16, 4, 0, false, 0, 0, 16, 4 },
        { "wrap start 4: inside", 4, 4, 1, 16, 4, 0, false, 0, 0, 27.5, 15.5 },
        { "wrap start 4: next pass", 4, 4, 1, 16, 4, 0, false, 0, 0, 28, 4 },
        { "wrap start too late is ignored", 4, 4, 1, 16, 15.5, 0, false, 0, 0, 20, 4 },
        { "negative wrap start counts as 0", 4, 4, 1, 16, -3, 0, false, 0, 0, 20, 4 },
        { "range loop wraps", 4, 4, 1, 16, 0, 0, true, 4, 8, 9, 5 },
        { "range loop wins over song end", 4, 4, 1, 16, 0, 0, true, 4, 8, 20, 4 },
        { "before the range plays on", 4, 4, 1, 16, 0, 0, true, 4, 8, 3, 3 },
        { "empty range is ignored", 4, 4, 1, 16, 0, 0, true, 8, 8, 20, 4 },
    };

    for (const auto& c : cases)
    {
        TransportRig rig;
        // Must come before the block runs, because the bar length decides how many beats
        // loopStartBar skips.
        ASSERT_TRUE (rig.shared.setTimeSignature (c.numerator, c.denominator));
        rig.setLoop (c.loopStartBar, c.songEndBeat, c.loopWrapStart, c.loopCount);
        rig.shared.rangeLoopOn.store (c.rangeOn);
        rig.shared.rangeLoopStart.store (c.rangeStart);
        rig.shared.rangeLoopEnd.store (c.rangeEnd);

        const auto result = rig.hostBlock (c.hostPpq);

        EXPECT_NEAR (result.startBeat, c.expectedBeat, 1e-9) << c.name;
        EXPECT_TRUE (result.effectivePlaying) << c.name;
        // The own play head has to show the folded beat and not the host's raw position; otherwise
        // its readers would be out of step with startBeat.
        EXPECT_NEAR (rig.playHead.ppqPosition, c.expectedBeat, 1e-9) << c.name;
        EXPECT_TRUE (rig.playHead.playing) << c.name;
    }
}

// Runs one rig through ever poorer host readings, so each step also shows what survives from the
// step before. The order of the blocks is therefore part of the test.
TEST (BlockTransport, PublishesTheHostsTempoPositionAndTimeSignature)
{
    TransportRig rig;
    rig.input.host = {};
    rig.input.host.hasPosition = true;
    rig.input.host.ppq = 6.0;
    rig.input.host.bpm = 90.0;
    rig.input.host.timeSignature = TimeSignature { 3, 4 };
    auto result = rig.transport.process (rig.shared, rig.input, rig.playHead);

    EXPECT_DOUBLE_EQ (result.bpm, 90.0);
    EXPECT_DOUBLE_EQ (rig.shared.tempoBpm.load(), 90.0);
    EXPECT_DOUBLE_EQ (rig.playHead.bpm, 90.0);
    EXPECT_DOUBLE_EQ (rig.shared.hostPpq.load(), 6.0);
    EXPECT_DOUBLE_EQ (rig.shared.lastHostPpq.load(), 6.0);
    EXPECT_TRUE (rig.shared.hostPpqValid.load());
    EXPECT_EQ (rig.shared.hostTimeSignature.load(), packTimeSignature (3, 4));
    EXPECT_FALSE (rig.shared.hostPlaying.load());
    // 90 bpm is 1.5 beats per second, so 512 samples at 48 kHz cover 0.016 beats.
    EXPECT_NEAR (result.blockBeats, 512.0 / kRate * 1.5, 1e-12);

    // No tempo, an invalid signature: the last tempo is kept, the signature reads as none.
    rig.input.host.bpm.reset();
    // A denominator of 3 is not a valid note value, so the signature is published as 0, the same
    // value as when the host gives none.
    rig.input.host.timeSignature = TimeSignature { 4, 3 };
    result = rig.transport.process (rig.shared, rig.input, rig.playHead);
    EXPECT_DOUBLE_EQ (result.bpm, 90.0);
    EXPECT_EQ (rig.shared.hostTimeSignature.load(), 0);

    // A tempo of 0 would freeze the sketch: it counts as no tempo.
    rig.input.host.bpm = 0.0;
    EXPECT_DOUBLE_EQ (rig.transport.process (rig.shared, rig.input, rig.playHead).bpm, 90.0);

    // No play head at all: position 0, stopped, but the last position the host gave is kept.
    result = rig.block();
    // The two positions differ on purpose: hostPpq describes the current block and falls to 0,
    // while lastHostPpq and its valid flag remember the last real reading.
    EXPECT_DOUBLE_EQ (rig.shared.hostPpq.load(), 0.0);
    EXPECT_DOUBLE_EQ (rig.shared.lastHostPpq.load(), 6.0);
    EXPECT_TRUE (rig.shared.hostPpqValid.load());
    EXPECT_EQ (rig.shared.hostTimeSignature.load(), 0);
    EXPECT_FALSE (result.effectivePlaying);
    EXPECT_DOUBLE_EQ (result.bpm, 90.0);
}

// Every field is given an unusual value, so a field that was skipped or mixed up with another
// would show. A null play head gives a reading without a position instead of failing.
TEST (BlockTransport, ReadsAHostPlayHead)
{
    nvtest::FakePlayHead host;
    host.ppq = 33.5;
    host.bpm = 140.0;
    host.playing = true;
    host.numerator = 6;
    host.denominator = 8;

    const auto position = BlockTransport::readHostPlayHead (&host);
    EXPECT_TRUE (position.hasPosition);
    EXPECT_EQ (position.ppq, std::optional<double> (33.5));
    EXPECT_EQ (position.bpm, std::optional<double> (140.0));
    EXPECT_TRUE (position.playing);
    ASSERT_TRUE (position.timeSignature.has_value());
    EXPECT_EQ (*position.timeSignature, (TimeSignature { 6, 8 }));

    EXPECT_FALSE (BlockTransport::readHostPlayHead (nullptr).hasPosition);
}

TEST (BlockTransport, HostStartingStopsTheOwnTransport)
{
    TransportRig rig;
    rig.setLoop (1, 999999, 0, 0);
    // Starts the own transport at beat 2, well away from the host's 40, so the next block shows
    // which of the two is followed.
    rig.shared.togglePlayback (2.0);

    // Host stopped: the own transport plays from its beat and moves on.
    auto result = rig.hostBlock (40.0, false);
    EXPECT_TRUE (result.effectivePlaying);
    EXPECT_DOUBLE_EQ (result.startBeat, 2.0);
    // startBeat is the beat before the block and transportBeat the one after it, so the stored
    // beat is ahead by one block length.
    EXPECT_NEAR (rig.shared.transportBeat.load(), 2.0 + result.blockBeats, 1e-12);
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), 2.0);

    // Host starts: it takes over, the own transport stops and its note-offs are requested.
    result = rig.hostBlock (8.0, true);
    EXPECT_TRUE (result.effectivePlaying);
    EXPECT_DOUBLE_EQ (result.startBeat, 8.0);
    EXPECT_FALSE (rig.shared.transportPlaying.load());
    // Clearing transportPlaying alone would leave notes of the own transport sounding, so the
    // takeover also raises the stop request.
    EXPECT_TRUE (rig.shared.stopRequested.load());
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), 8.0);
}

TEST (BlockTransport, OwnTransportWrapsAtTheSongEndOrRangeButIgnoresTheLoopCount)
{
    struct Case
    {
        const char* name;
        double songEndBeat, loopWrapStart, loopCount;
        bool rangeOn;
        double rangeStart, rangeEnd;
        double fromBeat, expectedNext;
    };
    const Case cases[] = {
        { "runs on", 16, 0, 0, false, 0, 0, 3.0, 4.0 },
        { "wraps to 0", 16, 0, 0, false, 0, 0, 15.5, 0.5 },
        { "wraps to the wrap start", 16, 4, 0, false, 0, 0, 15.5, 4.5 },
        { "one pass still loops", 16, 0, 1, false, 0, 0, 15.5, 0.5 },
        { "range loop", 16, 0, 0, true, 4, 8, 7.5, 4.5 },
        { "unbounded song", 999999, 0, 0, false, 0, 0, 100.0, 101.0 },
    };

    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.setLoop (1, c.songEndBeat, c.loopWrapStart, c.loopCount);
        rig.shared.rangeLoopOn.store (c.rangeOn);
        rig.shared.rangeLoopStart.store (c.rangeStart);
        rig.shared.rangeLoopEnd.store (c.rangeEnd);
        rig.shared.togglePlayback (c.fromBeat);
        // No host tempo arrives in block(), so the block is exactly one beat long only while the
        // shared tempo still has its initial 120 bpm.
        rig.input.numSamples = kSamplesPerBeat;

        const auto result = rig.block();
        EXPECT_DOUBLE_EQ (result.startBeat, c.fromBeat) << c.name;
        EXPECT_DOUBLE_EQ (result.blockBeats, 1.0) << c.name;
        EXPECT_NEAR (rig.shared.transportBeat.load(), c.expectedNext, 1e-9) << c.name;
        // The recorder beat is not folded: it reads 16.5 where the transport has already wrapped
        // to 0.5.
        EXPECT_NEAR (result.recorderBeat, c.fromBeat + 1.0, 1e-9) << c.name;
        // A wrap outside trigger mode leaves no shift for the voices.
        EXPECT_DOUBLE_EQ (rig.transport.getPendingSlotShift(), 0.0) << c.name;
    }
}

TEST (BlockTransport, ReleaseTailKeepsTheOwnPlayHeadPlayingForFourSeconds)
{
    // The tail is four times the sample rate, but the 4000 Hz row expects 32000 samples, which is
    // four seconds at 8000 Hz. Each tail is a multiple of the 100-sample block, so the count below
    // comes out exact.
    struct Case { double sampleRate; int tailSamples; };
    const Case cases[] = { { 48000.0, 192000 }, { 4000.0, 32000 }, { 44100.0, 176400 } };

    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.input.sampleRate = c.sampleRate;
        rig.input.numSamples = 100;
        rig.shared.togglePlayback (0.0);
        // One block has to run while playing, so that the following ones see playback that has
        // just ended and start the tail.
        rig.block();
        rig.shared.stopPlayback();

        int reportedSamples = 0;

        // The longest tail takes 1920 blocks. The limit merely keeps a tail that never ends from
        // hanging the test.
        for (int i = 0; i < 10000; ++i)
        {
            const auto result = rig.block();
            EXPECT_FALSE (result.effectivePlaying);

            if (! rig.playHead.playing)
                break;

            // During the tail effectivePlaying is already false while the own play head still
            // reports playing, so the two flags must not be used for each other.
            EXPECT_TRUE (result.ownPlayHeadPlaying);
            reportedSamples += rig.input.numSamples;
        }

        EXPECT_EQ (reportedSamples, c.tailSamples) << c.sampleRate;
        EXPECT_EQ (rig.transport.getReleaseTailSamples(), 0) << c.sampleRate;
    }
}

TEST (BlockTransport, PlayingAgainEndsTheReleaseTail)
{
    TransportRig rig;
    rig.hostBlock (0.0, true);
    rig.hostBlock (0.1, false);
    // The block in which the stop is noticed already uses up its own 512 samples of the tail.
    EXPECT_EQ (rig.transport.getReleaseTailSamples(), 192000 - 512);

    rig.hostBlock (0.1, true);
    EXPECT_EQ (rig.transport.getReleaseTailSamples(), 0);
    EXPECT_TRUE (rig.playHead.playing);
}

// In trigger mode the host's position 20 and its play state are ignored: startBeat stays at the
// own beat 6. The own play head reports playing even while the transport stands still.
TEST (BlockTransport, TriggerModeFollowsTheOwnTransportAndAlwaysReportsPlaying)
{
    TransportRig rig;
    rig.input.triggerMode = true;
    rig.shared.transportBeat.store (6.0);

    auto result = rig.hostBlock (20.0, true);
    EXPECT_FALSE (result.effectivePlaying);
    EXPECT_DOUBLE_EQ (result.startBeat, 6.0);
    EXPECT_TRUE (rig.playHead.playing);
    EXPECT_DOUBLE_EQ (rig.shared.transportBeat.load(), 6.0);

    // Running, with the host playing too: the own transport still moves and is not stopped.
    rig.shared.transportPlaying.store (true);
    result = rig.hostBlock (20.0, true);
    EXPECT_TRUE (result.effectivePlaying);
    EXPECT_TRUE (rig.shared.transportPlaying.load());
    EXPECT_FALSE (rig.shared.stopRequested.load());
    EXPECT_NEAR (rig.shared.transportBeat.load(), 6.0 + result.blockBeats, 1e-12);
}

// The wrap happens while the beat is advanced at the end of the block, after its startBeat was
// fixed. The jump of 16 beats is therefore held as pending, handed out as slotShift in the next
// block and cleared, so it is applied once.
TEST (BlockTransport, TriggerWrapShiftsTheVoicesInTheNextBlock)
{
    TransportRig rig;
    rig.input.triggerMode = true;
    rig.input.polyCues = true;
    rig.input.numSamples = kSamplesPerBeat;
    rig.setLoop (1, 16, 0, 0);
    rig.shared.transportBeat.store (15.5);
    rig.shared.transportPlaying.store (true);
    rig.shared.startedByTrigger.store (1);

    auto result = rig.block();
    EXPECT_DOUBLE_EQ (result.slotShift, 0.0);
    EXPECT_NEAR (rig.shared.transportBeat.load(), 0.5, 1e-9);
    EXPECT_DOUBLE_EQ (rig.transport.getPendingSlotShift(), 16.0);

    result = rig.block();
    EXPECT_DOUBLE_EQ (result.slotShift, 16.0);
    EXPECT_DOUBLE_EQ (rig.transport.getPendingSlotShift(), 0.0);
    // A start by trigger leaves -1 here instead of the beat 15.5 where it began.
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), -1.0);
}

// The check uses the beat after the block and a strict comparison with 4.0 + 0.5. From 4.25 the
// quarter-beat block reaches exactly 4.5 and plays on; from 4.3 it reaches 4.55 and ends.
TEST (BlockTransport, MonoCueWithoutLoopingEndsHalfABeatAfterTheLastNote)
{
    struct Case { double fromBeat; bool ends; };
    const Case cases[] = { { 4.0, false }, { 4.25, false }, { 4.3, true } };

    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.input.triggerMode = true;
        rig.input.triggerLoopWhileHeld = false;
        rig.input.lastNoteEnd = 4.0;
        rig.input.numSamples = kSamplesPerBeat / 4;
        rig.shared.transportBeat.store (c.fromBeat);
        rig.shared.transportPlaying.store (true);
        rig.shared.startedByTrigger.store (1);

        const auto result = rig.block();
        EXPECT_EQ (result.triggerPlaybackEnded, c.ends) << c.fromBeat;
        EXPECT_EQ (rig.shared.transportPlaying.load(), ! c.ends) << c.fromBeat;
        EXPECT_EQ (rig.shared.stopRequested.load(), c.ends) << c.fromBeat;
        // The beat is moved on even in the block that ends playback.
        EXPECT_NEAR (rig.shared.transportBeat.load(), c.fromBeat + 0.25, 1e-9) << c.fromBeat;
    }
}

// The overshoot past the cue end is kept, so the loop does not drift. From 11.75 half a beat leads
// to 12.25, and the extra 0.25 is added to the loop-back beat 10 to give 10.25. A loop-back
// outside the cue 8 to 12 falls back to the cue start, giving 8.25.
TEST (BlockTransport, MonoCueLoopsWhileHeldBackToItsLoopBackBeat)
{
    struct Case { const char* name; double loopBack, fromBeat, expectedNext; };
    const Case cases[] = {
        { "loop-back inside the cue", 10.0, 11.75, 10.25 },
        { "loop-back past the end", 13.0, 11.75, 8.25 },
        { "no loop-back", -1.0, 11.75, 8.25 },
        { "not yet at the end", 10.0, 11.0, 11.5 },
    };

    for (const auto& c : cases)
    {
        TransportRig rig;
        rig.input.triggerMode = true;
        rig.input.monoCue = BlockTransport::MonoCueRange { 8.0, 12.0, c.loopBack };
        rig.input.numSamples = kSamplesPerBeat / 2;
        rig.shared.transportBeat.store (c.fromBeat);
        rig.shared.transportPlaying.store (true);
        rig.shared.startedByTrigger.store (1);

        rig.block();
        EXPECT_NEAR (rig.shared.transportBeat.load(), c.expectedNext, 1e-9) << c.name;
        EXPECT_TRUE (rig.shared.transportPlaying.load()) << c.name;
    }
}

// The level is compared with the previous one, which the transport remembers. 0.7 counts as high
// and 0.2 as low, so the threshold lies between them.
TEST (BlockTransport, PlayTriggerStartsOnRisingAndStopsOnFallingEdges)
{
    TransportRig rig;
    // These three values are all different from what a start should leave, so the checks below
    // prove that the rising edge resets the beat and clears both flags.
    rig.shared.transportBeat.store (7.0);
    rig.shared.startedByTrigger.store (1);
    rig.shared.stopRequested.store (true);

    rig.transport.applyPlayTrigger (rig.shared, 0.7f);
    EXPECT_TRUE (rig.shared.transportPlaying.load());
    EXPECT_DOUBLE_EQ (rig.shared.transportBeat.load(), 0.0);
    EXPECT_EQ (rig.shared.startedByTrigger.load(), 0);
    EXPECT_FALSE (rig.shared.stopRequested.load());

    // Staying high is no new edge.
    rig.shared.transportBeat.store (3.0);
    rig.transport.applyPlayTrigger (rig.shared, 1.0f);
    EXPECT_DOUBLE_EQ (rig.shared.transportBeat.load(), 3.0);

    rig.transport.applyPlayTrigger (rig.shared, 0.2f);
    EXPECT_FALSE (rig.shared.transportPlaying.load());
    EXPECT_TRUE (rig.shared.stopRequested.load());

    // Staying low is no new edge either.
    rig.shared.stopRequested.store (false);
    rig.transport.applyPlayTrigger (rig.shared, 0.0f);
    EXPECT_FALSE (rig.shared.stopRequested.load());
    EXPECT_FALSE (rig.shared.transportPlaying.load());
}

// With loop start bar 2 in 4/4, position 9 is beat 5. The value is written when playback starts: a
// stopped block leaves it at 0, and the later block at 9.1 does not replace 5 with 5.1.
TEST (BlockTransport, RecordsWherePlaybackStarted)
{
    TransportRig rig;
    rig.setLoop (2, 999999, 0, 0);

    rig.hostBlock (9.0, false);
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), 0.0);

    rig.hostBlock (9.0, true);
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), 5.0);

    rig.hostBlock (9.1, true);
    EXPECT_DOUBLE_EQ (rig.shared.lastPlayStartBeat.load(), 5.0);
}

TEST (BlockTransport, BlockRunsWithoutAllocatingOrWaiting)
{
    TransportRig rig;
    rig.setLoop (1, 16, 4, 2);
    rig.shared.togglePlayback (15.9);
    nvtest::FakePlayHead host;
    host.playing = true;

    // The counters are created after the setup, so what the rig and the fake host allocate is not
    // counted.
    nvtest::AllocationCounter allocations;
    nvtest::LockWaitCounter waits;

    for (int i = 0; i < 8; ++i)
    {
        // Alternating levels give a start or stop edge in every block after the first, so both
        // paths run under the counters.
        rig.transport.applyPlayTrigger (rig.shared, i % 2 == 0 ? 1.0f : 0.0f);
        rig.input.host = BlockTransport::readHostPlayHead (&host);
        rig.transport.process (rig.shared, rig.input, rig.playHead);
        host.advance (rig.input.numSamples, kRate);
    }

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_EQ (waits.count(), 0u);
}
