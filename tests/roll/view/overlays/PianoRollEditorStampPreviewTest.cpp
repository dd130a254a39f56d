#include "roll/editing/RollEditingFixture.h"
#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/overlays/RollStampChord.h"
#include "support/FakePhysicalKeyState.h"

#include <gtest/gtest.h>

namespace nvtest
{
namespace
{
using Bytes = std::vector<std::string>;

/** A note started on a channel (1..16) with the default expression: centre, pan, slide,
    pressure, note on. */
Bytes started (int channel, int note)
{
    const auto hex = [] (int value) { return juce::String::toHexString (value).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    const auto c = hex (channel - 1).substr (1);
    return { "E" + c + " 00 40", "B" + c + " 0A 40", "B" + c + " 4A 40", "D" + c + " 7F", "9" + c + " " + hex (note) + " 64" };
}

/** A note stopped: note off, then the centre. */
Bytes stopped (int channel, int note)
{
    const auto hex = [] (int value) { return juce::String::toHexString (value).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    const auto c = hex (channel - 1).substr (1);
    return { "8" + c + " " + hex (note) + " 00", "E" + c + " 00 40" };
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes firstOf (const Bytes& bytes, size_t count)
{
    return Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) std::min (count, bytes.size()));
}

bool contains (const Bytes& bytes, const std::string& message)
{
    return std::find (bytes.begin(), bytes.end(), message) != bytes.end();
}
} // namespace

/** The editing roll with the Stamp tool, its chord (C major) placed over pitch 60 at beat 0, a
    space key the test holds and fake subsystems. */
class PianoRollEditorStampPreview : public RollEditingFixture
{
public:
    PianoRollEditorStampPreview()
    {
        roll.subsystems = &fakes;
        roll.physicalKeys = &space;
        roll.randomIndexSource = [this] (int count) { return juce::jmin (randomPick, count - 1); };
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampMouseX = xAt (0.0);
        roll.stamp.stampMouseY = yAt (60.0);
    }

    /** What the key code does on Space in the Stamp tool: arm, remember the press, toggle play. */
    void pressSpace()
    {
        space.setSpaceDown (true);
        roll.stamp.stampPreviewArmed = true;
        roll.stamp.spaceHoldPending = true;
        roll.stamp.spacePressMs = clocks.wallMs;
        processor.togglePlayback (roll.tools.markerBeat);
    }

    Bytes tickAfter (int ms)
    {
        clocks.advance (ms);
        roll.timerCallback();
        return preview.drainBytes();
    }

    FakeRollSubsystems fakes;
    FakePhysicalKeyState space;
    int randomPick = 0;
};

TEST_F (PianoRollEditorStampPreview, ATapOf300MsTogglesPlaybackAndArmsTheSyncedPreview)
{
    ASSERT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0, 4, 7 }));
    pressSpace();

    // Armed and playing from beat 0: the synced preview sounds over the stamp meanwhile.
    EXPECT_EQ (tickAfter (300), started (15, 60) + started (14, 64) + started (13, 67));
    EXPECT_TRUE (roll.stamp.spaceHoldPending) << "300 ms is still a tap";

    space.setSpaceDown (false);
    EXPECT_TRUE (tickAfter (10).empty());
    EXPECT_FALSE (roll.stamp.spaceHoldPending);
    EXPECT_TRUE (roll.stamp.stampPreviewArmed);
    EXPECT_TRUE (roll.stamp.syncedPreviewSounding);
    EXPECT_TRUE (processor.transport.transportPlaying.load()) << "the press's toggle stands";
}

TEST_F (PianoRollEditorStampPreview, AHoldTakesOverFromTheSyncedPreviewOfItsPress)
{
    pressSpace();
    tickAfter (150);

    const auto held = tickAfter (151);
    EXPECT_EQ (held, stopped (15, 60) + stopped (14, 64) + stopped (13, 67) + started (15, 60) + started (14, 64)
                         + started (13, 67));
    EXPECT_FALSE (roll.stamp.syncedPreviewSounding);
    EXPECT_TRUE (roll.stamp.chordPreviewSounding);
    EXPECT_EQ (roll.stamp.previewNotes, (std::vector<int> { 60, 64, 67 }));
}

TEST_F (PianoRollEditorStampPreview, AHoldOf301MsUndoesTheToggleAndSoundsTheChordUntilReleased)
{
    pressSpace();
    const auto sounding = tickAfter (301);

    EXPECT_FALSE (processor.transport.transportPlaying.load()) << "the press's toggle is undone";
    EXPECT_TRUE (processor.transport.stopRequested.load());
    EXPECT_FALSE (roll.stamp.stampPreviewArmed);
    EXPECT_TRUE (roll.stamp.chordPreviewSounding);
    EXPECT_EQ (roll.stamp.previewRoot, 60);
    EXPECT_EQ (sounding, started (15, 60) + started (14, 64) + started (13, 67));
    EXPECT_EQ (roll.stamp.previewChannels, (std::vector<int> { 15, 14, 13 }));

    EXPECT_TRUE (tickAfter (1000).empty()) << "it sounds while Space is held";

    space.setSpaceDown (false);
    const auto released = tickAfter (33);
    EXPECT_EQ (firstOf (released, 6), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
    EXPECT_TRUE (contains (released, "BE 7B 00")) << "all notes off with nothing playing";
    EXPECT_FALSE (roll.stamp.chordPreviewSounding);
    EXPECT_TRUE (roll.stamp.previewNotes.empty());
    EXPECT_EQ (roll.stamp.previewRoot, -1);

    EXPECT_TRUE (tickAfter (33).empty());
}

TEST_F (PianoRollEditorStampPreview, AHoldWhilePlayingRestartsThePlaybackTheTapStopped)
{
    processor.togglePlayback (0.0); // playing before the press, so the press stops it
    roll.tools.markerBeat = 8.0;
    pressSpace();
    ASSERT_FALSE (processor.transport.transportPlaying.load());

    tickAfter (301);
    EXPECT_TRUE (processor.transport.transportPlaying.load());
    EXPECT_DOUBLE_EQ (processor.transport.transportBeat.load(), 8.0);
}

TEST_F (PianoRollEditorStampPreview, ABassSoundsTheRootBelowTheChordAnOctaveUp)
{
    roll.stamp.stampBass = true;
    pressSpace();
    const auto sounding = tickAfter (301);

    EXPECT_EQ (sounding, started (15, 72) + started (14, 76) + started (13, 79) + started (11, 60));
    EXPECT_EQ (roll.stamp.bassNote, 60);
    EXPECT_EQ (roll.stamp.bassChannel, 11);
}

TEST_F (PianoRollEditorStampPreview, ReleasingWhileTheHostPlaysSendsNoAllNotesOff)
{
    processor.transport.hostPlaying = true;
    pressSpace();
    tickAfter (301);

    space.setSpaceDown (false);
    const auto released = tickAfter (33);
    EXPECT_EQ (released, stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
}

TEST_F (PianoRollEditorStampPreview, TheHeldArpeggioStepsAtTheHostsTempoAndThePencilSilencesIt)
{
    roll.stamp.stampArp = true;
    processor.transport.tempoBpm = 19.0; // counts as 120: a step of an eighth is 250 ms
    pressSpace();

    EXPECT_EQ (tickAfter (301), started (15, 60));
    EXPECT_TRUE (roll.stamp.arpRunning);
    EXPECT_EQ (roll.stamp.arpSequence, (std::vector<int> { 60, 64, 67 }));

    EXPECT_TRUE (tickAfter (249).empty());
    EXPECT_EQ (tickAfter (1), Bytes { "8E 3C 00" } + started (15, 64));
    EXPECT_EQ (tickAfter (250), Bytes { "8E 40 00" } + started (15, 67));
    EXPECT_EQ (tickAfter (250), Bytes { "8E 43 00" } + started (15, 60)) << "round again";

    // Another tool: the next tick silences everything and resets the preview.
    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_EQ (tickAfter (33), stopped (15, 60));
    EXPECT_FALSE (roll.stamp.arpRunning);
    EXPECT_FALSE (roll.stamp.chordPreviewSounding);
    EXPECT_EQ (roll.stamp.arpNote, -1);
    EXPECT_TRUE (roll.stamp.previewNotes.empty());
    EXPECT_TRUE (tickAfter (250).empty());
}

TEST_F (PianoRollEditorStampPreview, ARandomArpeggioTakesTheInjectedChoice)
{
    roll.stamp.stampArp = true;
    roll.stamp.stampArpDirection = 3;
    randomPick = 2;
    pressSpace();

    EXPECT_EQ (tickAfter (301), started (15, 67));
    randomPick = 1;
    EXPECT_EQ (tickAfter (250), Bytes { "8E 43 00" } + started (15, 64));
}

TEST_F (PianoRollEditorStampPreview, TheSyncedChordSoundsWhileTheTransportCrossesTheStamp)
{
    roll.stamp.stampPreviewArmed = true;
    roll.stamp.stampDefaultLength = 2.0;
    roll.timeline.isPlaying = true;

    roll.timeline.playheadBeat = 1.0;
    EXPECT_EQ (tickAfter (33), started (15, 60) + started (14, 64) + started (13, 67));
    EXPECT_TRUE (roll.stamp.syncedPreviewSounding);
    EXPECT_TRUE (tickAfter (33).empty());

    roll.timeline.playheadBeat = 2.0;
    EXPECT_EQ (tickAfter (33), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
    EXPECT_FALSE (roll.stamp.syncedPreviewSounding);

    // Nothing runs, nothing sounds.
    roll.timeline.isPlaying = false;
    roll.timeline.playheadBeat = 0.5;
    EXPECT_TRUE (tickAfter (33).empty());
}

TEST_F (PianoRollEditorStampPreview, ASyncedArpeggiosNoteOffsGoToTheirOwnChannels)
{
    roll.stamp.stampPreviewArmed = true;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 0.5;
    tickAfter (33); // the chord sounds on 15, 14, 13

    // The arpeggio is switched on while the chord sounds.
    roll.stamp.stampArp = true;
    fakes.arpeggio = { [] { Note n; n.noteNumber = 64; n.startBeat = 0.0; n.lengthBeats = 1.0; return n; }(),
                       [] { Note n; n.noteNumber = 60; n.startBeat = 1.0; n.lengthBeats = 1.0; return n; }() };
    EXPECT_EQ (tickAfter (33), started (15, 64));

    ASSERT_EQ (fakes.arpeggiations.size(), 1u);
    const auto& asked = fakes.arpeggiations[0];
    EXPECT_EQ (asked.stepBeats, 0.5);
    EXPECT_EQ (asked.gate, 0.8);
    EXPECT_EQ (asked.seed, 42);
    ASSERT_EQ (asked.notes.size(), 3u);
    EXPECT_EQ (asked.notes[2].noteNumber, 67);
    EXPECT_EQ (asked.notes[2].lengthBeats, 4.0);

    roll.timeline.playheadBeat = 1.5;
    EXPECT_EQ (tickAfter (33), stopped (15, 64) + started (15, 60));
    EXPECT_EQ (roll.stamp.previewNotes, (std::vector<int> { 60, 64, 67, 60 }));
    EXPECT_EQ (roll.stamp.previewChannels, (std::vector<int> { 15, 14, 13, 15 }));

    // Leaving the tool stops each note on the channel it sounds on, once.
    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_EQ (tickAfter (33), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
}

TEST_F (PianoRollEditorStampPreview, WithoutAProcessorOnlyTheToolCleanUpRunsAndSendsNothing)
{
    roll.processor = nullptr;
    pressSpace();
    roll.stamp.previewNotes = { 60 };
    tickAfter (400);
    EXPECT_TRUE (roll.stamp.spaceHoldPending) << "no hold without a processor";
    EXPECT_EQ (space.reads, 0);

    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_TRUE (tickAfter (33).empty());
    EXPECT_TRUE (roll.stamp.previewNotes.empty());
    EXPECT_FALSE (roll.stamp.stampPreviewArmed);
}

//==================================================================================================
TEST (RollStampChord, ArpeggioStepsFollowTheRateTheFeelAndTheTempo)
{
    const struct
    {
        int rate, feel;
        double tempo;
        juce::int64 ms;
    } cases[] = {
        { 3, 0, 120.0, 250 }, { 3, 1, 120.0, 375 }, { 3, 2, 120.0, 166 }, { 3, 0, 19.0, 250 },
        { 3, 0, 20.0, 1500 }, { 0, 0, 120.0, 2000 }, { -1, 0, 120.0, 2000 }, { 9, 0, 120.0, 31 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (RollStampChord::arpStepMs (c.rate, c.feel, c.tempo), c.ms) << c.rate << " " << c.feel << " " << c.tempo;
}

TEST (RollStampChord, ChordChannelsCountDownFrom15AndStayOn2)
{
    const auto three = RollStampChord::chordChannels (3);
    EXPECT_EQ (three.notes, (std::vector<int> { 15, 14, 13 }));
    EXPECT_EQ (three.bass, 11);

    const auto seven = RollStampChord::chordChannels (7);
    EXPECT_EQ (seven.notes.back(), 9);

    const auto sixteen = RollStampChord::chordChannels (16);
    EXPECT_EQ (sixteen.notes[12], 3);
    EXPECT_EQ (sixteen.notes[13], 2) << "the fourteenth note";
    EXPECT_EQ (sixteen.notes[15], 2);
    EXPECT_EQ (sixteen.bass, 2);
}

TEST (RollStampChord, ArpeggioOrders)
{
    const auto identity = [] (int pitch) { return pitch; };
    const auto chord = RollStampChord::buildChord (60, { 0, 4, 7, 12 }, false, identity);
    EXPECT_EQ (RollStampChord::arpSequence (chord, false, 2), (std::vector<int> { 60, 64, 67, 72, 67, 64 }));

    const auto bassed = RollStampChord::buildChord (60, { 7, 0, 4 }, true, identity);
    EXPECT_EQ (bassed.bass, 60);
    EXPECT_EQ (RollStampChord::arpSequence (bassed, true, 0), (std::vector<int> { 60, 79, 72, 76 }));
    EXPECT_EQ (RollStampChord::arpSequence (bassed, true, 1), (std::vector<int> { 76, 72, 79, 60 }))
        << "down is the built list backwards, the bass last";
    EXPECT_EQ (RollStampChord::arpSequence (bassed, false, 1), (std::vector<int> { 76, 72, 79 }));

    // Up and back down adds nothing to one or two notes.
    EXPECT_EQ (RollStampChord::arpSequence (RollStampChord::buildChord (60, { 0, 7 }, false, identity), false, 2),
               (std::vector<int> { 60, 67 }));
    EXPECT_EQ (RollStampChord::arpSequence (RollStampChord::buildChord (60, { 0 }, true, identity), true, 2),
               (std::vector<int> { 60 })) << "a single note takes no bass";

    // Pitches stay on the keyboard.
    EXPECT_EQ (RollStampChord::buildChord (125, { 0, 4, 7 }, false, identity).notes, (std::vector<int> { 125, 127, 127 }));
}
} // namespace nvtest
