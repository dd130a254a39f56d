/*
 * Asks a roll for its hint line and its small readouts, and compares the text with what is
 * expected for a given tool, setting, held note or time. HintRig joins a processor, a roll and a
 * controllable clock; its hint() makes the query and keeps the picture that came with it. Time
 * moves only when a test advances the clock, so expiry and animation are checked to the
 * millisecond. Key bindings and the right-click mode are shared by the whole program, which is why
 * the rig puts them back.
 */
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/view/RollPaintTestSupport.h"
#include "roll/view/RollScale.h"
#include "roll/view/frame/RollToolHints.h"
#include "ui/foundation/KeyBindings.h"

#include <gtest/gtest.h>

namespace
{
/** A roll on a processor's store, with the key bindings and right-click setting put back after. */
struct HintRig
{
    // The rig hands the roll only the note store. The processor is set here because the notices
    // about MIDI input depend on its held notes, playback mode and record flag.
    HintRig() { rig.roll.processor = &processor; }

    ~HintRig()
    {
        // Resets every binding, not just the one a test changed, so a failed test leaves no
        // rebound key to the next.
        KeyBindings::get().resetToDefaults();
        Settings::get().rightClickMode = savedRightClickMode;
    }

    // The icon starts as null, so a hint that sets none reads as having no picture. iconShown
    // belongs to the latest call, and a test must call this before looking at it.
    juce::String hint()
    {
        juce::String text;
        const juce::Image* icon = nullptr;
        rig.roll.getToolHintText (text, icon);
        iconShown = icon;
        return text;
    }

    // Read while the rig is being built, before a test can change the setting.
    int savedRightClickMode = Settings::get().rightClickMode;
    NorvalentoAudioProcessor processor;
    // Must stay below processor: the roll works on that processor's store, and members are
    // destroyed in reverse order, so the roll goes first.
    nvtest::RollTestRig rig { processor.noteStore };
    const juce::Image* iconShown = nullptr;
};

// The pencil's line for right-click mode 0; mode 1 says RClick instead of RDrag. The tests that
// compare with it do not set the mode, so they rely on 0 being in force.
const juce::String kPencilLine ("(V) Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Shift+Click: Place pts  |  "
                                "RDrag: Erase  |  Esc: Stop all notes");
} // namespace

TEST (RollToolHints, TheHintLineFollowsItsOrderOfPrecedence)
{
    HintRig h;
    auto& roll = h.rig.roll;
    auto& clocks = h.rig.clocks;
    const auto& pictures = roll.cursors.toolPictures;

    // A timed hint wins while it lasts; once past, the same query clears it and gives the tool line.
    roll.showStatusMessage ("Saved", 1000);
    EXPECT_EQ (h.hint(), "Saved");
    EXPECT_EQ (h.iconShown, nullptr);
    // One millisecond past the 1000 asked for.
    clocks.advance (1001);
    EXPECT_EQ (h.hint(), kPencilLine);
    // Compared by address: the roll hands out a pointer to its own picture, not to a copy.
    EXPECT_EQ (h.iconShown, &pictures[RollToolState::pencilTool]);
    EXPECT_TRUE (roll.notices.statusMessage.isEmpty());

    // Hover hints: the control's without a picture, the tool's with the tool's picture.
    roll.tools.currentTool = RollToolState::brushTool;
    roll.hints.toolHoverHintText = "Curve point";
    EXPECT_EQ (h.hint(), "Curve point");
    EXPECT_EQ (h.iconShown, &pictures[RollToolState::brushTool]);
    roll.tools.currentTool = RollToolState::selectTool;
    EXPECT_EQ (h.hint(), "Curve point");
    // With Select in hand the same text comes with the pencil's picture, unlike the brush, which
    // shows its own.
    EXPECT_EQ (h.iconShown, &pictures[RollToolState::pencilTool]);
    // The tool's hover text is still set, so this also shows that hoverHintText goes before it.
    roll.hints.hoverHintText = "Snapping";
    EXPECT_EQ (h.hint(), "Snapping");
    EXPECT_EQ (h.iconShown, nullptr);
    // Clears both hover texts; left in place, they could hide the notices tested next.
    roll.hints = {};

    // Notes held on the MIDI input: the notices, unless recording in AUTO mode.
    struct MidiCase
    {
        int mode;
        bool record;
        const char* expected;
    };

    // Mode 1 is TRIGGER and gives its notice whether or not recording is on. Mode 0 is AUTO, where
    // recording makes the notice needless, so the last row falls through to the line of the Select
    // tool chosen above.
    const MidiCase midiCases[] {
        { 1, false, "MIDI in - TRIGGER mode: notes launch cues. Switch to AUTO to play and record them." },
        { 1, true, "MIDI in - TRIGGER mode: notes launch cues. Switch to AUTO to play and record them." },
        { 0, false, "MIDI in - press the transport RECORD dot to capture what you play." },
        { 0, true, "(E) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete" },
    };

    // Each word holds 64 keys, so key 67 = 1 * 64 + 3 is bit 3 of word 1.
    h.processor.heldInputNotes[1].store (1u << 3); // key 67

    for (const auto& c : midiCases)
    {
        h.processor.playbackMode.store (c.mode);
        h.processor.midiTakeRecorder.recordMidiNotes.store (c.record);
        EXPECT_EQ (h.hint(), c.expected) << c.mode << " " << c.record;
    }

    h.processor.heldInputNotes[1].store (0);
    // Back in TRIGGER mode, where a held key would bring up the notice; the tool line shows that
    // the mode alone does not.
    h.processor.playbackMode.store (1);
    EXPECT_EQ (h.hint(), midiCases[3].expected) << "released, the tool line is back";
}

TEST (RollToolHints, EachToolHasItsLineWithItsKey)
{
    HintRig h;
    auto& roll = h.rig.roll;

    struct Case
    {
        int tool;
        int rightClickMode;
        const char* expected;
    };

    // The right-click mode changes the pencil's erase gesture and adds the menu part to Stamp.
    // Tool 9 lies outside the numbers with a picture and has a pencil line with different
    // gestures.
    const Case cases[] {
        { 0, 1, "(V) Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Shift+Click: Place pts  |  RClick: Erase  |  Esc: Stop all notes" },
        { 0, 0, "(V) Pencil  |  LClick: Draw  |  Shift+Drag: Set length  |  Shift+Click: Place pts  |  RDrag: Erase  |  Esc: Stop all notes" },
        { 1, 0, "(P) Point  |  DblClick: Add pt  |  Shift: XY snap  |  Drag: Highlight  |  RClick: Menu" },
        { 2, 0, "(E) Select  |  Drag: Select  |  Shift: Add  |  Ctrl+A: All  |  Del: Delete" },
        { 3, 0, "(C) Cut  |  Drag: Slice  |  Shift: Snap  |  Alt: Free" },
        { 4, 0, "(B) Brush  |  Click+Drag: Paint pitch curve  |  +RClick: Lock to note  |  Ctrl+Q: Simplify" },
        { 5, 0, "(S) Stamp  |  Click: Place  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Type [Triads > Major]  |  Shift: Inv" },
        { 5, 1, "(S) Stamp  |  Click: Place  |  Shift+Space/Hold Space: Preview active chord  |  Scroll: Type [Triads > Major]  |  Shift: Inv  |  Hold RClick: Menu" },
        { 6, 0, "Perform  |  Press Play, then click+drag to record sliding pitch" },
        { 7, 0, "Camera  |  Click: Add pt  |  Drag: Move  |  RClick: Delete" },
        { 9, 0, "(V) Pencil  |  LClick: Draw  |  DblClick note: Pitch pt  |  Shift+Click: Place pts  |  Space: Play  |  Esc: Stop all notes" },
    };

    for (const auto& c : cases)
    {
        roll.tools.currentTool = c.tool;
        // Written for every row, since the mode of the row before would otherwise stay in force.
        Settings::get().rightClickMode = c.rightClickMode;
        EXPECT_EQ (h.hint(), c.expected) << c.tool;
        // A tool above 7 takes the pencil's picture. Perform still gets the address of its own
        // slot, although the image in it is empty.
        const int picture = c.tool <= 7 ? c.tool : 0;
        EXPECT_EQ (h.iconShown, &roll.cursors.toolPictures[(size_t) picture]) << c.tool;
    }

    // Perform: the scroll axis, and the wheel's value while recording.
    roll.tools.currentTool = RollToolState::performTool;
    roll.perform.performExprMode = 2;
    EXPECT_TRUE (h.hint().endsWith ("  |  Scroll: Slide"));
    roll.perform.performRecording = true;
    roll.perform.performExprMode = 1;
    // 0.255 is 25.5 percent and must read 25%: the fraction is dropped, not rounded up.
    roll.perform.performExprValue = 0.255;
    EXPECT_EQ (h.hint(), "REC  |  Release to place note  |  +RClick: Lock to note  |  Esc: Cancel  |  Wheel: 25%");

    // A rebound key shows in the line.
    roll.tools.currentTool = RollToolState::pencilTool;
    // The key is set in lower case and shown in upper case.
    KeyBindings::get().setKey (KeyBindings::toolPencil, 'k');
    EXPECT_TRUE (h.hint().startsWith ("(K) Pencil  |"));
}

TEST (RollToolHints, ATimedHintSetJustBeforeTheCounterWrapsExpiresOnTime)
{
    HintRig h;
    auto& roll = h.rig.roll;
    // The end is 0xFFFFFF00 + 1000, which wraps to 1000 - 256 = 744. A plain "now is less than
    // end" would call the hint over at once.
    h.rig.clocks.counterMs = 0xFFFFFF00u; // 256 ms before the counter wraps
    roll.showStatusMessage ("Across the wrap", 1000);

    EXPECT_EQ (h.hint(), "Across the wrap") << "its end lies after the wrap, at a smaller number";
    // 999 ms is the last millisecond before the end; the 2 ms below step over it to 1001.
    h.rig.clocks.advance (999);
    EXPECT_EQ (h.hint(), "Across the wrap");
    h.rig.clocks.advance (2);
    EXPECT_EQ (h.hint(), kPencilLine);

    // The arguments are the time now and the end. From 0xFFFFFFF0 to 0x10 is 32 ms across the
    // wrap, so the hint still shows; swapped, the end lies 32 ms back.
    EXPECT_TRUE (RollToolHints::isTimedHintShowing (0xFFFFFFF0u, 0x10u));
    EXPECT_FALSE (RollToolHints::isTimedHintShowing (0x10u, 0xFFFFFFF0u)) << "an end just passed, across the wrap";
    // At the end itself the hint is already over.
    EXPECT_FALSE (RollToolHints::isTimedHintShowing (500u, 500u));
}

TEST (RollToolHints, ScaleDegreesInCMajor)
{
    HintRig h;
    auto& roll = h.rig.roll;
    roll.scale.scaleRoot = 0;
    roll.scale.scaleMode = 0;
    const juce::String flat = juce::String::charToString ((juce::juce_wchar) 0x266D);

    EXPECT_EQ (roll.getScaleDegreeLabel (60), "1");
    EXPECT_EQ (roll.getScaleDegreeLabel (62), "2");
    // 63 is three semitones above C and not in the scale. The next degree up, E, is the third,
    // hence flat 3.
    EXPECT_EQ (roll.getScaleDegreeLabel (63), flat + "3");
    EXPECT_EQ (roll.getScaleDegreeLabel (66), flat + "5") << "the flat of the degree above wins over the sharp below";
    EXPECT_EQ (roll.getScaleDegreeLabel (71), "7");

    // Classes with no degree within two semitones count from the root.
    const juce::String sharp = juce::String::charToString ((juce::juce_wchar) 0x266F);
    // The mask 0b1 holds the root alone. Six semitones up no degree is near, so steps are counted
    // from 1 at the root and give 7. Two semitones up, 62 is still near enough to be a sharp 1.
    EXPECT_EQ (RollScale::getScaleDegreeLabel (66, 0, 0b1), "7");
    EXPECT_EQ (RollScale::getScaleDegreeLabel (62, 0, 0b1), sharp + "1");
}

TEST (RollToolHints, AnimatedFramesShowForTheirDurations)
{
    HintRig h;
    auto& roll = h.rig.roll;
    auto& image = roll.image;
    const juce::Image frames[] { juce::Image (juce::Image::ARGB, 2, 2, true), juce::Image (juce::Image::ARGB, 3, 3, true),
                                 juce::Image (juce::Image::ARGB, 4, 4, true) };
    // Each entry is a picture and its duration in ms. The first has 0, for which the roll is
    // expected to use 100.
    image.backgroundImageFrames = { { frames[0], 0 }, { frames[1], 50 }, { frames[2], 200 } };
    image.backgroundImage = frames[0];
    image.hasBackgroundImage = true;
    // Starts the first frame now, so that its time is counted from the first tick.
    image.backgroundFrameLastMs = h.rig.clocks.counterMs;

    // Ticks of 10 ms; the time each frame was shown, counted on the ticks.
    std::vector<int> shown;
    int since = 0;

    // 36 ticks make 360 ms: enough for one full round of 100 + 50 + 200 = 350, and too short for a
    // fourth change.
    for (int tick = 0; tick < 36; ++tick)
    {
        h.rig.clocks.advance (10);
        since += 10;
        const auto before = image.backgroundFrameIndex;
        roll.advanceAnimationFrame();

        if (image.backgroundFrameIndex != before)
        {
            shown.push_back (since);
            since = 0;
            EXPECT_EQ (image.backgroundImage, frames[image.backgroundFrameIndex]);
        }
    }

    EXPECT_EQ (shown, (std::vector<int> { 100, 50, 200 }));

    // Nothing moves without a picture.
    image.hasBackgroundImage = false;
    const auto index = image.backgroundFrameIndex;
    // Longer than the longest frame, so a running animation would have moved on.
    h.rig.clocks.advance (500);
    roll.advanceAnimationFrame();
    EXPECT_EQ (image.backgroundFrameIndex, index);
}

TEST (RollToolHints, ReadoutsChordWhilePlayingAndPlayheadX)
{
    HintRig h;
    auto& roll = h.rig.roll;

    for (const int pitch : { 60, 64, 67 })
    {
        Note note;
        note.noteNumber = pitch;
        note.startBeat = 0.0;
        note.lengthBeats = 4.0;
        h.processor.noteStore.addNoteWithData (note);
    }

    // The notes went straight into the store, so the roll's cache is brought up to date before the
    // chord is read.
    roll.syncNoteCache();
    // Inside the three notes, which last from beat 0 to 4. The readout must still be empty,
    // because the roll is not playing yet.
    roll.timeline.playheadBeat = 1.0;
    EXPECT_EQ (roll.getChordAndKeyText(), "");
    roll.timeline.isPlaying = true;
    EXPECT_TRUE (roll.getChordAndKeyText().startsWith ("Chord: C")) << roll.getChordAndKeyText();

    // Fractional and negative beats are where rounding to whole pixels could go astray; one pixel
    // of difference is allowed.
    for (const double beat : { 0.0, 1.3, 7.77, -2.5 })
        EXPECT_NEAR (roll.beatToXInt (beat), roll.beatToX (beat), 1.0) << beat;

    // The beat at the scroll position lies at the left edge of the grid, just right of the
    // keyboard.
    EXPECT_EQ (roll.beatToXInt (roll.view.scrollX), roll.view.keyboardWidth);
}
