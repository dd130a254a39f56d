/*
 * Checks how a time signature is packed, validated and turned into lengths in quarter notes, how
 * TransportState keeps it beside the play state, and what NorvalentoPlayHead tells a hosted
 * plug-in. The signature lives in one atomic integer, so a reader gets numerator and denominator
 * together, and a bad value is caught both when set and when read. Starting, stopping and the
 * request for note-offs are separate atomics that the tests read after each call.
 */
#include "processor/NorvalentoPlayHead.h"
#include "processor/TimeSignature.h"
#include "processor/TransportState.h"

#include <gtest/gtest.h>

TEST (TimeSignature, PacksNumeratorHighAndDenominatorLow)
{
    // 7/8 packs to 7 * 65536 + 8 = 458760, which is why the shift by 16 and the low mask bring
    // back the two halves.
    const int packed = packTimeSignature (7, 8);

    EXPECT_EQ (packed >> 16, 7);
    EXPECT_EQ (packed & 0xFFFF, 8);
    EXPECT_EQ (unpackTimeSignature (packed), (TimeSignature { 7, 8 }));
    EXPECT_EQ (packTimeSignature (4, 4), 4 * 65536 + 4);
    // A bar is numerator * 4 / denominator quarters: 7 * 4 / 8 = 3.5. A beat is 4 / denominator,
    // so a half-note beat is 2 quarters.
    EXPECT_DOUBLE_EQ (barLengthInQuarters (7, 8), 3.5);
    EXPECT_DOUBLE_EQ (barLengthInQuarters (3, 4), 3.0);
    EXPECT_DOUBLE_EQ (beatLengthInQuarters (8), 0.5);
    EXPECT_DOUBLE_EQ (beatLengthInQuarters (2), 2.0);
}

TEST (TimeSignature, ValidityOfNumeratorsAndDenominators)
{
    // The accepted cases reach the limits, numerators 1 to 32 and denominators that are powers of
    // two up to 32; the refused ones lie just outside or, like 3 and 12, between the powers.
    struct Case { int numerator, denominator; bool valid; };
    const Case cases[] = {
        { 1, 1, true },  { 32, 32, true }, { 4, 4, true },  { 7, 8, true },  { 5, 16, true }, { 3, 2, true },
        { 0, 4, false }, { 33, 4, false }, { -4, 4, false }, { 4, 3, false }, { 4, 12, false }, { 4, 64, false },
        { 4, 0, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isValidTimeSignature (c.numerator, c.denominator), c.valid) << c.numerator << "/" << c.denominator;
}

TEST (TransportState, TimeSignatureRefusesInvalidAndReadsBackAsBarLength)
{
    TransportState transport;
    EXPECT_EQ (transport.getTimeSignature(), (TimeSignature { 4, 4 }));
    EXPECT_DOUBLE_EQ (transport.getBeatsPerBar(), 4.0);

    EXPECT_TRUE (transport.setTimeSignature (3, 4));
    // A refused signature returns false and leaves the stored one alone, so 3/4 is still read
    // back.
    EXPECT_FALSE (transport.setTimeSignature (3, 12));
    EXPECT_EQ (transport.getTimeSignature(), (TimeSignature { 3, 4 }));
    EXPECT_DOUBLE_EQ (transport.getBeatsPerBar(), 3.0);

    // A value stored around the setter (a damaged document) never divides by zero.
    transport.timeSignature.store (packTimeSignature (3, 0));
    EXPECT_EQ (transport.getTimeSignature(), (TimeSignature { 4, 4 }));
}

TEST (TransportState, ToggleStartsStopsAndRestartsFromTheGivenBeat)
{
    TransportState transport;
    // Set beforehand so that the check below can see a start by hand clear it.
    transport.startedByTrigger.store (1);

    transport.togglePlayback (8.0);
    EXPECT_TRUE (transport.transportPlaying.load());
    EXPECT_DOUBLE_EQ (transport.transportBeat.load(), 8.0);
    EXPECT_EQ (transport.startedByTrigger.load(), 0);
    EXPECT_FALSE (transport.stopRequested.load());

    // The second toggle stops, so its 12.0 is ignored and the beat stays at 8.0.
    transport.togglePlayback (12.0);
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_TRUE (transport.stopRequested.load());
    EXPECT_DOUBLE_EQ (transport.transportBeat.load(), 8.0);

    transport.stopRequested.store (false); // the audio block acted on it
    transport.togglePlayback (2.5);
    EXPECT_TRUE (transport.transportPlaying.load());
    EXPECT_DOUBLE_EQ (transport.transportBeat.load(), 2.5);
    EXPECT_EQ (transport.startedByTrigger.load(), 0);
    EXPECT_FALSE (transport.stopRequested.load());
}

// Stopping an idle transport must not leave a request behind; stopping a running one clears the
// play flag and raises the request.
TEST (TransportState, StopOnlyRequestsNoteOffsWhenRunning)
{
    TransportState transport;
    transport.stopPlayback();
    EXPECT_FALSE (transport.stopRequested.load());

    transport.togglePlayback (0.0);
    transport.stopPlayback();
    EXPECT_FALSE (transport.transportPlaying.load());
    EXPECT_TRUE (transport.stopRequested.load());
}

TEST (NorvalentoPlayHead, ReportsOnlyTempoPositionAndPlayState)
{
    TransportState transport;
    ASSERT_TRUE (transport.setTimeSignature (3, 4));

    NorvalentoPlayHead playHead;
    playHead.bpm = 96.0;
    playHead.ppqPosition = 13.25;
    playHead.playing = true;

    const auto position = playHead.getPosition();
    ASSERT_TRUE (position.hasValue());
    // Sample and second times are present but stay 0 even at beat 13.25, so a reader must take its
    // position from the quarter-note field.
    EXPECT_EQ (position->getTimeInSamples(), juce::Optional<juce::int64> (0));
    EXPECT_EQ (position->getTimeInSeconds(), juce::Optional<double> (0.0));
    EXPECT_EQ (position->getPpqPosition(), juce::Optional<double> (13.25));
    EXPECT_EQ (position->getBpm(), juce::Optional<double> (96.0));
    EXPECT_TRUE (position->getIsPlaying());

    // The sketch is in 3/4, but a hosted plug-in asking for the signature gets none.
    EXPECT_FALSE (position->getTimeSignature().hasValue());
    EXPECT_FALSE (position->getLoopPoints().hasValue());
    EXPECT_FALSE (position->getBarCount().hasValue());
    EXPECT_FALSE (position->getPpqPositionOfLastBarStart().hasValue());
    EXPECT_FALSE (position->getFrameRate().hasValue());
    EXPECT_FALSE (position->getEditOriginTime().hasValue());
    EXPECT_FALSE (position->getHostTimeNs().hasValue());
    EXPECT_FALSE (position->getIsLooping());
    EXPECT_FALSE (playHead.canControlTransport());
}
