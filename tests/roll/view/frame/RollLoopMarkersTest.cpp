/*
 * Checks the loop's end and wrap-start marks: where they stand, what they dim, and how their lines
 * and pennants look. RollLoopMarkers::compute turns an Inputs value into a layout, and most tests
 * compare that layout and then paint the same roll state to an image, so arithmetic and drawing
 * are checked against each other. State is set directly on the roll, and the layout is computed
 * again after each change. The image checks read single pixels inside and just outside the painted
 * areas.
 */
#include "roll/view/frame/RollLoopMarkers.h"
#include "roll/view/frame/TimeMarksTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Takes a snapshot of the roll, so it must be called again after each change of state. A ghosted
// marker is placed at the sketch's end, any other at the song's end. The manual, hover and drag
// flags keep their defaults.
RollLoopMarkers::Inputs inputsOf (PianoRollEditor& roll)
{
    RollLoopMarkers::Inputs in;
    in.geometry = roll.getGeometry();
    in.ghosted = roll.timeline.loopMarkerGhosted;
    in.endBeat = in.ghosted ? roll.getSketchEndBeat() : roll.getSongEndBeat();
    in.wrapStartBeat = roll.tools.loopWrapStart;
    return in;
}
} // namespace

TEST (RollLoopMarkers, AGhostedMarkerDimsNothingAndShowsOnlyAFadedEnd)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    ASSERT_TRUE (roll.timeline.loopMarkerGhosted);
    // A wrap start that would otherwise show a marker and dim the beats before it, which makes the
    // empty results below meaningful.
    roll.tools.loopWrapStart = 4.0;

    const auto layout = RollLoopMarkers::compute (inputsOf (roll));
    EXPECT_TRUE (layout.dimmedAfterEnd.isEmpty());
    EXPECT_TRUE (layout.dimmedBeforeStart.isEmpty());
    EXPECT_FALSE (layout.start.shown);
    ASSERT_TRUE (layout.end.shown);
    EXPECT_FLOAT_EQ (layout.end.x, roll.beatToX (16.0)) << "where the end would be: four bars of an empty sketch";
    // The resting line strength of 0.5 times the ghost factor of 0.2, so 0.1 in all; the pixel
    // check below expects the same alpha.
    EXPECT_FLOAT_EQ (layout.end.lineAlpha, 0.5f * 0.2f);
    EXPECT_FLOAT_EQ (layout.end.pennantAlpha, 0.2f);
    EXPECT_EQ (layout.end.outlineColour, juce::Colour (0x5964748B));
    EXPECT_FLOAT_EQ (layout.end.outlineWidth, 1.0f);

    // On screen: the accent line at a fifth of its strength, nothing dimmed right of it.
    const auto image = nvtest::paintLayer (roll, &PianoRollEditor::paintLoopMarkers);
    const int xE = (int) roll.beatToX (16.0);
    const auto accent = ThemeStore::get().getAccent();
    EXPECT_TRUE (nvtest::tintIs (image, xE, 300, accent.withAlpha (0.1f)));
    // Neither side is dimmed: 40 px past the end is clear, and so is beat 2, which lies before the
    // wrap start.
    EXPECT_EQ (image.getPixelAt (xE + 40, 300).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (2.0), 300).getAlpha(), 0);
}

TEST (RollLoopMarkers, TheAutomaticEndIsTheLastNoteRoundedUpToABar)
{
    nvtest::ProcessorRollRig r;
    auto& roll = r.roll();
    // A ghosted marker dims nothing, so the flag has to be cleared before the dimming can be
    // tested.
    roll.timeline.loopMarkerGhosted = false;

    // An empty 4/4 sketch ends at beat 16; beyond it the grid is dimmed.
    {
        const auto image = nvtest::paintLayer (roll, &PianoRollEditor::paintLoopMarkers);
        const auto layout = RollLoopMarkers::compute (inputsOf (roll));
        EXPECT_FLOAT_EQ (layout.end.x, roll.beatToX (16.0));
        EXPECT_FLOAT_EQ (layout.dimmedAfterEnd.getX(), roll.beatToX (16.0));
        // Black at alpha 0x50 on a transparent layer reads back unchanged, so an exact comparison
        // works here.
        EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (20.0), 300), juce::Colour (0x50000000));
        // Column 999 is the last of the image, so the dimming reaches the right edge.
        EXPECT_EQ (image.getPixelAt (999, 300), juce::Colour (0x50000000));
        EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (12.0), 300).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (20.0), roll.view.gridTop - 1).getAlpha(), 0)
            << "only the grid band is dimmed";
        EXPECT_FLOAT_EQ (layout.end.pennantAlpha, 0.5f) << "an automatic end rests at half strength";
        EXPECT_FLOAT_EQ (layout.end.outlineWidth, 1.6f);
    }

    // Bars are now 3 beats long, so the loop ends tried below are multiples of 3.
    ASSERT_TRUE (roll.setTimeSignature (3, 4, false));
    struct Case { double lastNoteEnd, loopEnd; };

    // An end that falls on a bar line stays there: 9 remains 9 and is not pushed to 12. An end at
    // 10 is rounded up to 12, and even half a beat takes a whole bar of 3.
    for (const auto c : { Case { 9.0, 9.0 }, Case { 10.0, 12.0 }, Case { 0.5, 3.0 } })
    {
        // The last case ends earlier than the two before it, so a note left over from them would
        // decide the result.
        r.processor.noteStore.clearNotes();
        r.processor.noteStore.createNote (60, c.lastNoteEnd - 0.5, 0.5);
        // The roll works from its own cache of the notes, which has to catch up with the store
        // before the end is read.
        roll.syncNoteCache();
        EXPECT_FLOAT_EQ (RollLoopMarkers::compute (inputsOf (roll)).end.x, roll.beatToX (c.loopEnd)) << c.lastNoteEnd;
    }
}

TEST (RollLoopMarkers, AWrapStartDimsBeforeItOnlyInsideTheLoop)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.timeline.loopMarkerGhosted = false;

    struct Case
    {
        double wrapStart;
        bool dimmed, markerShown;
    };

    // 0 (and anything up to 0.001) dims nothing but stands; at or past the end it dims nothing.
    const Case cases[] = { { 4.0, true, true }, { 0.0, false, true }, { 0.0005, false, true },
                           { 16.0, false, true }, { 20.0, false, true }, { 40.0, false, false } };

    for (const auto& c : cases)
    {
        roll.tools.loopWrapStart = c.wrapStart;
        const auto layout = RollLoopMarkers::compute (inputsOf (roll));
        EXPECT_EQ (! layout.dimmedBeforeStart.isEmpty(), c.dimmed) << c.wrapStart;
        EXPECT_EQ (layout.start.shown, c.markerShown) << c.wrapStart;

        if (c.dimmed)
        {
            // The dimming stops exactly at the marker, so the line forms its right edge.
            EXPECT_FLOAT_EQ (layout.dimmedBeforeStart.getRight(), roll.beatToX (c.wrapStart));
        }
    }

    roll.tools.loopWrapStart = 20.0;
    const auto image = nvtest::paintLayer (roll, &PianoRollEditor::paintLoopMarkers);
    EXPECT_EQ (image.getPixelAt ((int) roll.beatToX (2.0), 300).getAlpha(), 0) << "nothing dimmed before it";
    const auto line = image.getPixelAt ((int) roll.beatToX (20.0), 300);
    // Beat 20 lies in the area dimmed past 16. An alpha above 0x50 therefore means that the line
    // was painted in addition to the dimming.
    EXPECT_GT (line.getAlpha(), 0x50) << "its line still stands over the dimming past the end";
    EXPECT_NE (line, juce::Colour (0x50000000));
    // 13 px above the grid's top is the band that holds the pennants, and 5 px right of the line
    // lies inside one that points right.
    EXPECT_GT (image.getPixelAt ((int) roll.beatToX (20.0) + 5, roll.view.gridTop - 13).getAlpha(), 100)
        << "and its pennant points right";
}

TEST (RollLoopMarkers, WhileThePanelAnimatesTheMarksEndAtTheMovingGridBottom)
{
    nvtest::StandaloneRollRig standalone;
    auto& roll = standalone.rig.roll;
    roll.timeline.loopMarkerGhosted = false;
    roll.tools.loopWrapStart = 4.0;

    // Both resting positions and two in between, as a panel in motion changes the grid's height
    // with every frame.
    for (const float anim : { 0.0f, 0.3f, 0.75f, 1.0f })
    {
        roll.view.expressionPanelAnim = anim;
        const float bottom = roll.getGridArea().getBottom();
        // A fractional edge would be antialiased across two pixel rows, and the sharp tests of
        // rows b - 1 and b below could not hold.
        ASSERT_EQ (bottom, std::floor (bottom)) << "the eased height is whole pixels";

        const auto layout = RollLoopMarkers::compute (inputsOf (roll));
        EXPECT_FLOAT_EQ (layout.bandBottom, bottom) << anim;
        EXPECT_FLOAT_EQ (layout.dimmedAfterEnd.getBottom(), bottom) << anim;

        const auto image = nvtest::paintLayer (roll, &PianoRollEditor::paintLoopMarkers);
        const int b = (int) bottom;
        const int xS = (int) roll.beatToX (4.0);
        // Row b - 1 is the last one painted and row b the first left clear, at the wrap-start line
        // and, at column 990, in the dimmed area.
        EXPECT_GT (image.getPixelAt (xS, b - 1).getAlpha(), 0) << anim;
        EXPECT_EQ (image.getPixelAt (xS, b).getAlpha(), 0) << anim;
        EXPECT_EQ (image.getPixelAt (990, b - 1), juce::Colour (0x50000000)) << anim;
        EXPECT_EQ (image.getPixelAt (990, b).getAlpha(), 0) << anim;
    }
}

TEST (RollLoopMarkers, TheEndPennantIsOutlinedByItsKindAndBrightensWhenHandled)
{
    // Built by hand without a roll, because the look of the pennant depends on these flags and not
    // on any notes.
    RollLoopMarkers::Inputs in;
    in.geometry.width = 1000.0f;
    in.geometry.height = 600.0f;
    in.ghosted = false;

    struct Case
    {
        bool manual, dragging, hover;
        float pennant, line, outlineWidth;
        juce::uint8 outlineAlpha;
    };

    // At rest the outline has 0.85 x 0.5 x 255 = 108, hovering doubles it to 217, and dragging
    // makes it opaque. Only dragging strengthens the line, to 0.8. A manual end rests at full
    // strength without an outline.
    const Case cases[] = {
        { false, false, false, 0.5f, 0.5f, 1.6f, (juce::uint8) std::lround (0.85 * 0.5 * 255) },
        { false, false, true, 1.0f, 0.5f, 1.6f, (juce::uint8) std::lround (0.85 * 255) },
        { false, true, false, 1.0f, 0.8f, 1.6f, 255 },
        { true, false, false, 1.0f, 0.5f, 0.0f, 0 },
    };

    for (const auto& c : cases)
    {
        // One Inputs value serves all cases, so each sets all three flags and nothing carries
        // over.
        in.manualEnd = c.manual;
        in.endDragging = c.dragging;
        in.endHover = c.hover;
        const auto end = RollLoopMarkers::compute (in).end;
        EXPECT_FLOAT_EQ (end.pennantAlpha, c.pennant);
        EXPECT_FLOAT_EQ (end.lineAlpha, c.line);
        EXPECT_FLOAT_EQ (end.outlineWidth, c.outlineWidth);
        EXPECT_EQ (end.highlighted, c.dragging);

        // With a width of 0 no outline is drawn, so its colour has no meaning and is not compared.
        if (c.outlineWidth > 0.0f)
        {
            EXPECT_EQ (end.outlineColour.getAlpha(), c.outlineAlpha);
        }
    }

    // Scrolled out of view to the left: everything visible is dimmed, no line or pennant.
    in.manualEnd = in.endDragging = in.endHover = false;
    // The scroll position counts beats. At 20 the view starts after the loop's end.
    in.geometry.scrollX = 20.0f;
    const auto layout = RollLoopMarkers::compute (in);
    EXPECT_FALSE (layout.end.shown);
    // The dimmed area is cut off at the keyboard's right edge, so it does not run under the keys.
    EXPECT_FLOAT_EQ (layout.dimmedAfterEnd.getX(), in.geometry.keyboardWidth);
    EXPECT_FLOAT_EQ (RollLoopMarkers::pennantTop (100.0f, 26.0f), 79.0f);
}
