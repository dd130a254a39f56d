/*
 * Drives the Stamp tool's sound preview with a faked Space key and clock, and compares the MIDI
 * messages it sends, written as hex text and in order. The fixture puts a C major chord at beat 0
 * and pitch 60. A test changes the stamp, timeline or transport state, and tickAfter then advances
 * the clock, runs one timer callback and drains the output, so each step sees just the new
 * messages. A derived fixture fills the ring beforehand and drains it block by block, to show that
 * messages which did not fit still arrive. The last tests call the chord and arpeggio calculations
 * directly.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/overlays/RollStampChord.h"
#include "support/FakePhysicalKeyState.h"

#include <gtest/gtest.h>

#include <set>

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
    // The status byte holds the channel counted from zero: channel 15 becomes 14, "0E", and then
    // "E". Note 60 on it therefore begins with "EE 00 40" and ends with "9E 3C 64".
    const auto c = hex (channel - 1).substr (1);
    // The defaults come before the note on, so the note already starts with them. The velocity is
    // 100 (hex 64).
    return { "E" + c + " 00 40", "B" + c + " 0A 40", "B" + c + " 4A 40", "D" + c + " 7F", "9" + c + " " + hex (note) + " 64" };
}

/** A note started bare: centre, note on. */
Bytes bare (int channel, int note)
{
    const auto hex = [] (int value) { return juce::String::toHexString (value).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    const auto c = hex (channel - 1).substr (1);
    // Centring first keeps a bend left on the channel from detuning the new note.
    return { "E" + c + " 00 40", "9" + c + " " + hex (note) + " 64" };
}

/** A note stopped: note off, then the centre. */
Bytes stopped (int channel, int note)
{
    const auto hex = [] (int value) { return juce::String::toHexString (value).paddedLeft ('0', 2).toUpperCase().toStdString(); };
    const auto c = hex (channel - 1).substr (1);
    // The trailing centre belongs to a full stop. An arpeggio step sends the note off without it,
    // so the arpeggio tests spell that message out.
    return { "8" + c + " " + hex (note) + " 00", "E" + c + " 00 40" };
}

Bytes operator+ (Bytes a, const Bytes& b)
{
    // The left side is a copy, so appending to it leaves the caller's list alone. The result keeps
    // the order in which the messages are expected.
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

Bytes lastOf (const Bytes& bytes, size_t count)
{
    // The count is limited to the list's size: a list that is too short comes back whole and fails
    // the comparison, where an unlimited count would step outside it.
    return Bytes (bytes.end() - (std::ptrdiff_t) std::min (count, bytes.size()), bytes.end());
}

Bytes firstOf (const Bytes& bytes, size_t count)
{
    return Bytes (bytes.begin(), bytes.begin() + (std::ptrdiff_t) std::min (count, bytes.size()));
}

bool contains (const Bytes& bytes, const std::string& message)
{
    // Matches a whole message at any position, so it says nothing about order.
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
        // The pick is held within the list: with three notes, a pick of 5 gives index 2.
        roll.randomIndexSource = [this] (int count) { return juce::jmin (randomPick, count - 1); };
        // No mouse position is reported, so the stamp stays where the two assignments below put
        // it.
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampMouseX = xAt (0.0);
        roll.stamp.stampMouseY = yAt (60.0);
    }

    /** What the key code does on Space in the Stamp tool: arm, remember the press, toggle play. */
    void pressSpace()
    {
        space.setSpaceDown (true);
        roll.stamp.stampFollow = true;
        roll.stamp.stampHoldPending = true;
        // The length of the press is measured from this moment, so the times passed to tickAfter
        // count from here.
        roll.stamp.stampHoldStart = clocks.wallMs;
        processor.togglePlayback (roll.tools.markerBeat);
    }

    Bytes tickAfter (int ms)
    {
        clocks.advance (ms);
        roll.timerCallback();
        // Draining also empties the output, so a message that was returned once cannot satisfy a
        // later check.
        return preview.drainBytes();
    }

    FakeRollSubsystems fakes;
    FakePhysicalKeyState space;
    int randomPick = 0;
};

TEST_F (PianoRollEditorStampPreview, ATapOf300MsTogglesPlaybackAndArmsTheFollowMode)
{
    // The expected notes 60, 64 and 67 throughout these tests rest on this default chord.
    ASSERT_EQ (roll.getCurrentStampIntervals(), (std::vector<int> { 0, 4, 7 }));
    pressSpace();

    // Armed and playing from beat 0: the chord under the mouse sounds as the transport passes it.
    EXPECT_EQ (tickAfter (300), bare (15, 60) + bare (14, 64) + bare (13, 67));
    // The limit itself still counts as a tap; the hold begins at 301 ms, as the next tests show.
    EXPECT_TRUE (roll.stamp.stampHoldPending) << "300 ms is still a tap";

    space.setSpaceDown (false);
    // This tick comes at 310 ms, past the limit, but the key is up by then, so the press ends as a
    // tap. The followed chord goes on sounding, hence no messages.
    EXPECT_TRUE (tickAfter (10).empty());
    EXPECT_FALSE (roll.stamp.stampHoldPending);
    EXPECT_TRUE (roll.stamp.stampFollow);
    EXPECT_TRUE (roll.stamp.stampFollowActive);
    EXPECT_TRUE (processor.transport.transportPlaying.load()) << "the press's toggle stands";
}

TEST_F (PianoRollEditorStampPreview, AHoldTakesOverFromTheFollowPassOfItsPress)
{
    pressSpace();
    // At 150 ms the press is still pending and the transport runs, so the follow pass starts the
    // bare chord.
    tickAfter (150);

    const auto held = tickAfter (151);
    // The old notes stop before the new ones start. Both use the same pitches and channels, so a
    // note off sent afterwards would end the new chord.
    EXPECT_EQ (held, stopped (15, 60) + stopped (14, 64) + stopped (13, 67) + started (15, 60) + started (14, 64)
                         + started (13, 67));
    EXPECT_FALSE (roll.stamp.stampFollowActive);
    EXPECT_TRUE (roll.stamp.stampAuditionOn);
    EXPECT_EQ (roll.stamp.stampPreviewNotes, (std::vector<int> { 60, 64, 67 }));
}

TEST_F (PianoRollEditorStampPreview, AHoldOf301MsUndoesTheToggleAndSoundsTheChordUntilReleased)
{
    pressSpace();
    // The first tick already comes at 301 ms, so no follow pass has sounded and no note offs
    // precede the chord.
    const auto sounding = tickAfter (301);

    EXPECT_FALSE (processor.transport.transportPlaying.load()) << "the press's toggle is undone";
    EXPECT_TRUE (processor.transport.stopRequested.load());
    EXPECT_FALSE (roll.stamp.stampFollow);
    EXPECT_TRUE (roll.stamp.stampAuditionOn);
    EXPECT_EQ (roll.stamp.stampAuditionRoot, 60);
    EXPECT_EQ (sounding, started (15, 60) + started (14, 64) + started (13, 67));
    EXPECT_EQ (roll.stamp.stampPreviewChannels, (std::vector<int> { 15, 14, 13 }));

    EXPECT_TRUE (tickAfter (1000).empty()) << "it sounds while Space is held";

    space.setSpaceDown (false);
    const auto released = tickAfter (33);
    // Just the first six messages are compared, because the all notes off messages follow them.
    EXPECT_EQ (firstOf (released, 6), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
    EXPECT_TRUE (contains (released, "BE 7B 00")) << "all notes off with nothing playing";
    EXPECT_FALSE (roll.stamp.stampAuditionOn);
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());
    EXPECT_EQ (roll.stamp.stampAuditionRoot, -1);

    // A second tick after the release must not stop the notes again.
    EXPECT_TRUE (tickAfter (33).empty());
}

TEST_F (PianoRollEditorStampPreview, AHoldWhilePlayingRestartsThePlaybackTheTapStopped)
{
    processor.togglePlayback (0.0); // playing before the press, so the press stops it
    roll.tools.markerBeat = 8.0;
    pressSpace();
    ASSERT_FALSE (processor.transport.transportPlaying.load());

    // Undoing the press means starting here, since the press stopped the playback. It starts at
    // the marker on beat 8, not at beat 0 where the first run began.
    tickAfter (301);
    EXPECT_TRUE (processor.transport.transportPlaying.load());
    EXPECT_DOUBLE_EQ (processor.transport.transportBeat.load(), 8.0);
}

TEST_F (PianoRollEditorStampPreview, ABassSoundsTheRootBelowTheChordAnOctaveUp)
{
    roll.stamp.stampBass = true;
    pressSpace();
    const auto sounding = tickAfter (301);

    // With a bass the chord moves up 12 semitones, 60 to 72, 64 to 76 and 67 to 79, and the root
    // stays at 60. The bass starts last, on channel 11, which leaves channel 12 unused.
    EXPECT_EQ (sounding, started (15, 72) + started (14, 76) + started (13, 79) + started (11, 60));
    EXPECT_EQ (roll.stamp.stampBassSounding.note, 60);
    EXPECT_EQ (roll.stamp.stampBassSounding.channel, 11);
}

TEST_F (PianoRollEditorStampPreview, ReleasingWhileTheHostPlaysSendsNoAllNotesOff)
{
    processor.transport.hostPlaying = true;
    pressSpace();
    tickAfter (301);

    space.setSpaceDown (false);
    const auto released = tickAfter (33);
    // The whole list is compared, so an all notes off message, which would also end other notes on
    // its channel, fails the test.
    EXPECT_EQ (released, stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
}

TEST_F (PianoRollEditorStampPreview, TheHeldArpeggioStepsAtTheHostsTempoAndThePencilSilencesIt)
{
    roll.stamp.stampArp = true;
    processor.transport.tempoBpm = 19.0; // counts as 120: a step of an eighth is 250 ms
    pressSpace();

    EXPECT_EQ (tickAfter (301), started (15, 60));
    EXPECT_TRUE (roll.stamp.stampArpRunning);
    EXPECT_EQ (roll.stamp.stampArpNotes, (std::vector<int> { 60, 64, 67 }));

    // An eighth at 120 bpm lasts 60000 / 120 / 2 = 250 ms. After 249 ms nothing may happen, and
    // the one millisecond below completes the step.
    EXPECT_TRUE (tickAfter (249).empty());
    // Each step ends the previous note (hex 3C is 60) before it starts the next on the same
    // channel. No centre follows the note off, because the new note begins with one.
    EXPECT_EQ (tickAfter (1), Bytes { "8E 3C 00" } + started (15, 64));
    EXPECT_EQ (tickAfter (250), Bytes { "8E 40 00" } + started (15, 67));
    EXPECT_EQ (tickAfter (250), Bytes { "8E 43 00" } + started (15, 60)) << "round again";

    // Another tool: the next tick silences everything and resets the preview.
    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_EQ (firstOf (tickAfter (33), 2), stopped (15, 60));
    EXPECT_FALSE (roll.stamp.stampArpRunning);
    EXPECT_FALSE (roll.stamp.stampAuditionOn);
    EXPECT_EQ (roll.stamp.stampArpSounding.note, -1);
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());
    EXPECT_TRUE (tickAfter (250).empty());
}

TEST_F (PianoRollEditorStampPreview, ARandomArpeggioTakesTheInjectedChoice)
{
    roll.stamp.stampArp = true;
    roll.stamp.stampArpDirection = 3;
    randomPick = 2;
    pressSpace();

    // Index 2 of 60, 64 and 67 is 67; the pick of 1 below gives 64. The source is asked again for
    // each step.
    EXPECT_EQ (tickAfter (301), started (15, 67));
    randomPick = 1;
    EXPECT_EQ (tickAfter (250), Bytes { "8E 43 00" } + started (15, 64));
}

TEST_F (PianoRollEditorStampPreview, TheFollowedChordSoundsWhileTheTransportCrossesTheStamp)
{
    roll.stamp.stampFollow = true;
    // The stamp now covers beats 0 to 2, so beat 1 is inside it.
    roll.stamp.stampDefaultLength = 2.0;
    roll.timeline.isPlaying = true;

    roll.timeline.playheadBeat = 1.0;
    EXPECT_EQ (tickAfter (33), bare (15, 60) + bare (14, 64) + bare (13, 67));
    EXPECT_TRUE (roll.stamp.stampFollowActive);
    EXPECT_TRUE (tickAfter (33).empty());

    // The end is exclusive: a play head exactly on beat 2 has left the stamp.
    roll.timeline.playheadBeat = 2.0;
    EXPECT_EQ (tickAfter (33), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
    EXPECT_FALSE (roll.stamp.stampFollowActive);

    // Nothing runs, nothing sounds.
    roll.timeline.isPlaying = false;
    // Beat 0.5 lies inside the stamp, so the stopped roll is the one reason for the silence.
    roll.timeline.playheadBeat = 0.5;
    EXPECT_TRUE (tickAfter (33).empty());

    // The transport stopping inside the stamp ends the pass.
    roll.timeline.isPlaying = true;
    tickAfter (33);
    roll.timeline.isPlaying = false;
    EXPECT_EQ (tickAfter (33), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
    EXPECT_TRUE (roll.stamp.stampFollow) << "armed for the next run";
}

TEST_F (PianoRollEditorStampPreview, AFollowedArpeggiosNoteOffsGoToTheirOwnChannels)
{
    roll.stamp.stampFollow = true;
    roll.timeline.isPlaying = true;
    roll.timeline.playheadBeat = 0.5;
    tickAfter (33); // the chord sounds on 15, 14, 13

    // The arpeggio is switched on while the chord sounds.
    roll.stamp.stampArp = true;
    // The fake hands these notes back as the arpeggio: 64 for beats 0 to 1 and 60 for beats 1 to
    // 2. They differ from the chord's order, so the sound must come from this answer.
    fakes.arpeggio = { [] { Note n; n.noteNumber = 64; n.startBeat = 0.0; n.lengthBeats = 1.0; return n; }(),
                       [] { Note n; n.noteNumber = 60; n.startBeat = 1.0; n.lengthBeats = 1.0; return n; }() };
    // At beat 0.5 the first note is due. The chord gets no note offs here and stays in the preview
    // lists.
    EXPECT_EQ (tickAfter (33), started (15, 64));

    ASSERT_EQ (fakes.arpeggiations.size(), 1u);
    // This refers into the fake's list, which another request could enlarge and move, so it is
    // read before the next tick.
    const auto& asked = fakes.arpeggiations[0];
    EXPECT_EQ (asked.stepBeats, 0.5);
    EXPECT_EQ (asked.gate, 0.8);
    EXPECT_EQ (asked.seed, 42);
    ASSERT_EQ (asked.notes.size(), 3u);
    EXPECT_EQ (asked.notes[2].noteNumber, 67);
    EXPECT_EQ (asked.notes[2].lengthBeats, 4.0);

    roll.timeline.playheadBeat = 1.5;
    EXPECT_EQ (tickAfter (33), stopped (15, 64) + started (15, 60));
    // The two lists run in parallel: each channel belongs to the note at the same index. The
    // finished 64 of the arpeggio is gone, and 60 on channel 15 is now listed twice.
    EXPECT_EQ (roll.stamp.stampPreviewNotes, (std::vector<int> { 60, 64, 67, 60 }));
    EXPECT_EQ (roll.stamp.stampPreviewChannels, (std::vector<int> { 15, 14, 13, 15 }));

    // Leaving the tool stops each note on the channel it sounds on, once.
    roll.tools.currentTool = RollToolState::pencilTool;
    // The doubled entry for 60 on channel 15 gives a single note off.
    EXPECT_EQ (firstOf (tickAfter (33), 6), stopped (15, 60) + stopped (14, 64) + stopped (13, 67));
}

TEST_F (PianoRollEditorStampPreview, WithoutAProcessorOnlyTheToolCleanUpRunsAndSendsNothing)
{
    // The roll loses its processor, but the fixture's own object remains, so pressSpace can still
    // toggle it.
    roll.processor = nullptr;
    pressSpace();
    roll.stamp.stampPreviewNotes = { 60 };
    tickAfter (400);
    EXPECT_TRUE (roll.stamp.stampHoldPending) << "no hold without a processor";
    // The key is not even read, so 400 ms cannot turn the press into a hold.
    EXPECT_EQ (space.reads, 0);

    roll.tools.currentTool = RollToolState::pencilTool;
    EXPECT_TRUE (tickAfter (33).empty());
    EXPECT_TRUE (roll.stamp.stampPreviewNotes.empty());
    EXPECT_FALSE (roll.stamp.stampFollow);
}

//==================================================================================================
// What the audio thread would hear: every message that reaches the ring while a few blocks drain
// it and the roll ticks between them, with what the test itself put in the ring left out.
class PianoRollEditorStampPreviewDelivery : public PianoRollEditorStampPreview
{
public:
    // The previews expected here use channels 2 to 15, so leaving out this message on channel 1
    // hides none of them.
    static constexpr const char* kFiller = "D0 01";

    /** Fills the ring with channel-pressure messages on channel 1 until only `free` slots stay. */
    void fillRingLeaving (int free)
    {
        // The push does the work and returns false once another message would leave fewer free
        // slots, which ends the loop.
        while (processor.previewMidiRing.pushLeavingFree (juce::MidiMessage::channelPressureChange (1, 1), free))
        {
        }
    }

    Bytes deliverOverBlocks (int blocks)
    {
        Bytes heard;

        for (int block = 0; block < blocks; ++block)
        {
            // Each block drains before it ticks. What the last tick sends is therefore not in the
            // result but waits for the next call.
            for (auto& message : preview.drainBytes())
                if (message != kFiller)
                    heard.push_back (message);

            clocks.advance (33);
            roll.timerCallback();
        }

        return heard;
    }

    bool shiftSpace()
    {
        return roll.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, juce::ModifierKeys::shiftModifier, ' '));
    }

    /** The notes left sounding after the messages, as "channel:note". */
    static std::set<std::string> sounding (const Bytes& heard)
    {
        std::set<std::string> notes;

        for (const auto& message : heard)
        {
            // The key keeps the channel as its hex digit counted from zero: "9E 3C 64" gives
            // "E:3C" for channel 15.
            const auto key = message.substr (1, 1) + ":" + message.substr (3, 2);

            // A note leaves the set through its own note off and nothing else. All notes off
            // messages are ignored, so a missing note off still shows up.
            if (message[0] == '9')
                notes.insert (key);
            else if (message[0] == '8')
                notes.erase (key);
        }

        return notes;
    }
};

TEST_F (PianoRollEditorStampPreviewDelivery, ShiftSpaceSoundsTheBareChordAndAStoppedReleaseArrivesWhole)
{
    space.setSpaceDown (true);
    ASSERT_TRUE (shiftSpace());
    // The chord is compared from the end of the output, so messages sent before it do not matter.
    EXPECT_EQ (lastOf (preview.drainBytes(), 6), bare (15, 60) + bare (14, 64) + bare (13, 67))
        << "Shift+Space sends no expression defaults";

    // The ring has three slots left when Space is let go: the rest waits and arrives in order.
    fillRingLeaving (3);
    space.setSpaceDown (false);
    clocks.advance (33);
    roll.timerCallback();

    Bytes expected = stopped (15, 60) + stopped (14, 64) + stopped (13, 67);

    // Channels 15 down to 2 each get all notes off and then the centre; channel 1 is left out.
    for (const char* channel : { "E", "D", "C", "B", "A", "9", "8", "7", "6", "5", "4", "3", "2", "1" })
        expected = expected + Bytes { std::string ("B") + channel + " 7B 00", std::string ("E") + channel + " 00 40" };

    EXPECT_EQ (deliverOverBlocks (3), expected);
}

TEST_F (PianoRollEditorStampPreviewDelivery, TwoResoundsOfALargeChordInsideOneBlockLeaveNothingHanging)
{
    // Six tones with a bass: a hold sounds seven notes with their defaults.
    roll.customChords = { { "Six", "Custom", true, { 0, 2, 4, 5, 7, 9 } } };
    // Called after the list is replaced and before the stamp picks the chord by family and index.
    roll.rebuildCustomChordTable();
    roll.stamp.stampFamily = ChordShape::kCustomFamilyIndex;
    roll.stamp.stampChordIndex = 0;
    roll.stamp.stampBass = true;
    pressSpace();
    auto heard = deliverOverBlocks (1);
    // With the tick above this reaches 11 x 33 = 363 ms. The hold begins on the tick at 330 ms,
    // and the drain after it collects its notes.
    heard = heard + deliverOverBlocks (10);   // past the hold
    ASSERT_TRUE (roll.stamp.stampAuditionOn);
    ASSERT_EQ (sounding (heard).size(), 7u);

    // Two moves to other rows before the audio thread takes anything, with the ring already
    // holding other previews: 98 messages do not fit in the 30 slots left.
    fillRingLeaving (30);
    // Each move stops seven notes with 2 messages each and starts seven with 5 each, 14 + 35 = 49,
    // so both together give the 98.
    mouse.move (xAt (0.5), yAt (62.0));
    mouse.move (xAt (0.5), yAt (64.0));
    heard = heard + deliverOverBlocks (4);

    const auto left = sounding (heard);
    EXPECT_EQ (left.size(), 7u) << "only the last chord sounds";
    EXPECT_EQ (left.count ("1:4C"), 1u) << "its lowest tone, 64 + 12 = 76, on channel 2";
    EXPECT_FALSE (processor.flushPreviewMidi()) << "nothing waits once the ring has drained";

    space.setSpaceDown (false);
    // Adding the new messages to the old ones lets the note offs cancel the earlier note ons; an
    // empty set means that nothing hangs.
    EXPECT_TRUE (sounding (heard + deliverOverBlocks (3)).empty());
}

//==================================================================================================
TEST (RollStampChord, ArpeggioStepsFollowTheRateTheFeelAndTheTempo)
{
    // Each higher rate halves the step, from four beats at rate 0 to an eighth at rate 3. Feel 1
    // multiplies it by 1.5 and feel 2 by two thirds, cut to whole milliseconds: 166.7 gives 166.
    // Rates outside the range take the nearest end, so 9 gives 2000 / 64, cut to 31. A tempo of 20
    // is used as it is, while 19 counts as 120.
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
    // The bass skips one channel below the last note: 15, 14 and 13 are taken, 12 stays free and
    // 11 is used.
    EXPECT_EQ (three.bass, 11);

    const auto seven = RollStampChord::chordChannels (7);
    EXPECT_EQ (seven.notes.back(), 9);

    const auto sixteen = RollStampChord::chordChannels (16);
    // Index 12 gets 15 - 12 = 3 and index 13 gets 2. From there the notes, and the bass too, share
    // channel 2.
    EXPECT_EQ (sixteen.notes[12], 3);
    EXPECT_EQ (sixteen.notes[13], 2) << "the fourteenth note";
    EXPECT_EQ (sixteen.notes[15], 2);
    EXPECT_EQ (sixteen.bass, 2);
}

TEST (RollStampChord, ArpeggioOrders)
{
    const auto identity = [] (int pitch) { return pitch; };
    const auto chord = RollStampChord::buildChord (60, { 0, 4, 7, 12 }, false, identity);
    // Up and back down repeats neither end: 72 sounds once at the top, and 60 comes again when the
    // sequence starts over.
    EXPECT_EQ (RollStampChord::arpSequence (chord, false, 2), (std::vector<int> { 60, 64, 67, 72, 67, 64 }));

    // The intervals keep their given order and are not sorted: 7, 0 and 4, lifted an octave above
    // the bass, give 79, 72 and 76.
    const auto bassed = RollStampChord::buildChord (60, { 7, 0, 4 }, true, identity);
    EXPECT_EQ (bassed.bass, 60);
    EXPECT_EQ (RollStampChord::arpSequence (bassed, true, 0), (std::vector<int> { 60, 79, 72, 76 }));
    EXPECT_EQ (RollStampChord::arpSequence (bassed, true, 1), (std::vector<int> { 76, 72, 79, 60 }))
        << "down is the built list backwards, the bass last";
    EXPECT_EQ (RollStampChord::arpSequence (bassed, false, 1), (std::vector<int> { 76, 72, 79 }));

    // Up and back down adds nothing to one or two notes.
    EXPECT_EQ (RollStampChord::arpSequence (RollStampChord::buildChord (60, { 0, 7 }, false, identity), false, 2),
               (std::vector<int> { 60, 67 }));
    // With one tone the bass flag also adds no octave: the note stays at 60.
    EXPECT_EQ (RollStampChord::arpSequence (RollStampChord::buildChord (60, { 0 }, true, identity), true, 2),
               (std::vector<int> { 60 })) << "a single note takes no bass";

    // Pitches stay on the keyboard.
    EXPECT_EQ (RollStampChord::buildChord (125, { 0, 4, 7 }, false, identity).notes, (std::vector<int> { 125, 127, 127 }));
}
} // namespace nvtest
