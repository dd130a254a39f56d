#include "editor/EditorTestRig.h"

namespace
{
using nvtest::EditorTestRig;

void addChord (NoteStore& store, std::initializer_list<int> pitches)
{
    for (const int pitch : pitches)
    {
        Note note;
        note.noteNumber = pitch;
        note.startBeat = 0.0;
        note.lengthBeats = 8.0;
        store.addNoteWithData (note);
    }
}
} // namespace

TEST (EditorStatusLine, ShowsTheHintWithItsPictureThenTheChordWhilePlaying)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& bar = editor.statusBar;
    rig.tick();

    EXPECT_TRUE (bar.isVisible());
    EXPECT_TRUE (bar.text.startsWith ("(V) Pencil  |  LClick: Draw"));
    EXPECT_TRUE (bar.badge.isEmpty());
    EXPECT_EQ (bar.icon, editor.roll.cursors.toolPictures[RollToolState::pencilTool]);
    EXPECT_FLOAT_EQ (bar.alpha, 1.0f);

    // The editor's own hover hint comes first, without a picture.
    editor.hoverHint = "Undo  |  Ctrl+Z";
    rig.tick();
    EXPECT_EQ (bar.text, "Undo  |  Ctrl+Z");
    EXPECT_TRUE (bar.icon.isNull());
    editor.hoverHint.clear();

    // While the sketch plays, the chord at the play head with its badge; read again every 15 ticks.
    addChord (rig.processor.noteStore, { 60, 64, 67 });
    rig.processor.transport.transportBeat = 1.0;
    rig.processor.transport.transportPlaying = true;
    rig.tick();
    EXPECT_EQ (bar.badge, juce::String::charToString ((juce::juce_wchar) 0x266B));
    EXPECT_TRUE (bar.text.startsWith ("Chord: C")) << bar.text;
    const auto firstChord = bar.text;

    addChord (rig.processor.noteStore, { 70 });

    for (int tick = 1; tick < EditorTickState::kChordRefreshTicks; ++tick)
    {
        rig.tick();
        EXPECT_EQ (bar.text, firstChord) << tick;
    }

    rig.tick();
    EXPECT_NE (bar.text, firstChord) << "read again after 15 ticks";

    // Stopped: the hint line again.
    rig.processor.transport.transportPlaying = false;
    rig.tick();
    EXPECT_TRUE (bar.text.startsWith ("(V) Pencil"));

    // Another page: the message fades out and the bar hides.
    editor.showPage (1);
    rig.tick();
    EXPECT_FALSE (bar.isVisible());
    EXPECT_TRUE (bar.requestedText.isEmpty());
    EXPECT_LT (bar.alpha, 1.0f);

    for (int tick = 0; tick < 20; ++tick)
        rig.tick();

    EXPECT_FLOAT_EQ (bar.alpha, 0.0f);
    EXPECT_TRUE (bar.text.isEmpty());
}

TEST (EditorStatusLine, TheTickStepsTheOverlayAnimationAndPlacesThePlayHeadInWholePixels)
{
    EditorTestRig rig;
    auto& editor = rig.open();
    auto& roll = editor.roll;
    auto& image = roll.image;

    const juce::Image a (juce::Image::ARGB, 2, 2, true), b (juce::Image::ARGB, 3, 3, true);
    image.backgroundImageFrames = { { a, 40 }, { b, 40 } };
    image.backgroundImage = a;
    image.hasBackgroundImage = true;
    image.backgroundFrameLastMs = rig.clocks.counterMs;

    rig.clocks.advance (33);
    rig.tick();
    EXPECT_EQ (image.backgroundFrameIndex, 0);
    rig.clocks.advance (33);
    rig.tick();
    EXPECT_EQ (image.backgroundFrameIndex, 1);
    EXPECT_EQ (image.backgroundImage, b);

    // Playing with the roll's own timer idle: the play head's strip is placed at a whole pixel.
    roll.timerCallback(); // nothing moves: the roll's own timer stops itself
    ASSERT_FALSE (roll.isTickRunning());
    rig.processor.transport.transportBeat = 2.37;
    rig.processor.transport.transportPlaying = true;
    rig.tick();
    ASSERT_TRUE (editor.tickState.hasPlayheadX);
    EXPECT_FLOAT_EQ (editor.tickState.playheadX, (float) roll.beatToXInt (roll.timeline.playheadBeat));
}
