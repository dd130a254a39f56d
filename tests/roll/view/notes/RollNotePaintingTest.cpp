/*
 * Checks the small decisions and measurements behind note painting as plain functions, with no
 * roll or image. They cover colours and alphas, label size and place, which handles, points and
 * LFO marks show, how many steps an overlay samples, stacking order, culling and the clip of a
 * recording. Painting state goes in as plain arguments or small structs, and a colour, rectangle,
 * count or yes/no comes back. Tests mostly switch one condition at a time and probe both sides of
 * a limit, so a changed threshold fails at its own line.
 */
#include "roll/view/notes/RollNotePainting.h"

#include <gtest/gtest.h>

using namespace RollNotePainting;

namespace
{
void addNote (std::vector<Note>& notes, double start, int pitch)
{
    Note n;
    n.startBeat = start;
    n.noteNumber = pitch;
    // Ids count up from 1 in the order of insertion, so a list of ids later tells where each note
    // stood originally.
    n.id = (int) notes.size() + 1;
    notes.push_back (n);
}
} // namespace

TEST (RollNotePainting, BodyAlphaFollowsGhostScanAndSelection)
{
    // The ghost fade multiplies the note's own opacity, 0.5 x 0.3 = 0.15. The scan's 0.45 applies
    // only to a note that is neither ghosted nor selected, so the two fades never multiply.
    struct Case
    {
        const char* name;
        float opacity;
        bool ghosted, scan, selected;
        float d;
    };

    const Case cases[] = {
        { "plain", 1.0f, false, false, false, 1.0f },
        { "own opacity", 0.5f, false, false, false, 0.5f },
        { "ghost", 1.0f, true, false, false, 0.3f },
        { "ghost of half opacity", 0.5f, true, false, false, 0.15f },
        { "unselected over scanned audio", 1.0f, false, true, false, 0.45f },
        { "selected over scanned audio", 1.0f, false, true, true, 1.0f },
        { "ghost over scanned audio keeps its own fade", 1.0f, true, true, false, 0.3f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (bodyAlpha (c.opacity, c.ghosted, c.scan, c.selected), c.d) << c.name;
}

TEST (RollNotePainting, GhostsHideOnlyWhilePlayingWithTheSetting)
{
    // All three conditions have to hold; each line below drops one of them and the ghost stays
    // visible.
    EXPECT_TRUE (isGhostHidden (true, true, true));
    EXPECT_FALSE (isGhostHidden (true, false, true));
    EXPECT_FALSE (isGhostHidden (true, true, false));
    EXPECT_FALSE (isGhostHidden (false, true, true));
}

TEST (RollNotePainting, ColoursOfLabelsPointsAndMarks)
{
    // The label: the accent's channels x 4/7 then x 10/13, truncated each time; 0.85 or 0.5 alpha.
    const juce::Colour accent (0xFF22C55E);   // 34, 197, 94
    // Green as an example: 197 x 4 / 7 = 112.6, cut to 112, then 112 x 10 / 13 = 86.2, cut to 86.
    // Truncating once at the end could differ by one. Alpha is 0.85 x 255 = 216.75, rounded to
    // 217.
    EXPECT_EQ (labelColour (accent, false), juce::Colour ((juce::uint8) 14, (juce::uint8) 86, (juce::uint8) 40, (juce::uint8) 217));
    EXPECT_EQ (labelColour (accent, true).getAlpha(), 128);

    // One note gains colours step by step, which shows the order of precedence: its own point
    // colour, then its custom colour A, then the accent.
    Note n;
    EXPECT_EQ (pointColourOf (n, accent), accent);
    n.hasCustomColours = true;
    n.colourA = 0xFF112233;
    EXPECT_EQ (pointColourOf (n, accent), juce::Colour (0xFF112233));
    n.hasPointColour = true;
    n.pointColour = 0xFFABCDEF;
    EXPECT_EQ (pointColourOf (n, accent), juce::Colour (0xFFABCDEF));

    // The marks take colour A at alpha 0x4C, even though the note now has a point colour of its
    // own.
    EXPECT_EQ (lfoMarkColour (n, accent), juce::Colour (0x4C112233));

    // Alphas outside 0..1 are clamped, so a value out of range can't wrap round in the 8-bit
    // channel.
    EXPECT_EQ (atAlpha (accent, -1.0).getAlpha(), 0);
    EXPECT_EQ (atAlpha (accent, 0.5).getAlpha(), 128);
    EXPECT_EQ (atAlpha (accent, 2.0).getAlpha(), 255);
    // Each channel drops to two thirds, 255 to 170, 153 to 102 and 48 to 32, while the alpha of
    // 0x80 is kept.
    EXPECT_EQ (darkOf (juce::Colour (0x80FF9930)), juce::Colour (0x80AA6620));
}

TEST (RollNotePainting, SelectedColourOfACustomNoteIsBrightenedAndHalfSaturated)
{
    Note n;
    // Without custom colours the colour passed in comes back unchanged, alpha included.
    EXPECT_EQ (selectedNoteColour (n, juce::Colour (0xF0A0B0C0)), juce::Colour (0xF0A0B0C0));

    n.hasCustomColours = true;
    n.colourA = 0xFFDC2626;
    const auto s = selectedNoteColour (n, {});
    // Brightening shrinks each channel's distance to 255 by 1.55: 220 becomes 232 and 38 becomes
    // 115. That colour has a saturation of about 0.5, not the 0.6 expected of the result, so only
    // hue and brightness are compared with it.
    const juce::Colour brightened ((juce::uint8) (255 - (255 - 0xDC) / 1.55), (juce::uint8) (255 - (255 - 0x26) / 1.55),
                                   (juce::uint8) (255 - (255 - 0x26) / 1.55));
    EXPECT_NEAR (s.getSaturation(), 0.6f, 0.01f);
    EXPECT_NEAR (s.getHue(), brightened.getHue(), 0.01f);
    EXPECT_NEAR (s.getBrightness(), brightened.getBrightness(), 0.01f);
    EXPECT_EQ (s.getAlpha(), 255);
}

TEST (RollNotePainting, LabelsNeedRoomAndReadableSize)
{
    // A row of 8 px at 100 % makes a 6 px font: too small to draw.
    EXPECT_EQ (labelFontSize (8.0f, 1.0f), 0.0f);
    // The font is 2 px smaller than the row, and 7 is the smallest size drawn here. A 40 px row
    // would give 38 and is held to 13. A size of 0 means no label.
    EXPECT_EQ (labelFontSize (9.0f, 1.0f), 7.0f);
    EXPECT_EQ (labelFontSize (40.0f, 1.0f), 13.0f);
    EXPECT_EQ (labelFontSize (30.0f, 2.0f), 13.0f);

    // A plain note: from 8 px in to 4 px before its end, the row less a pixel each side.
    EXPECT_EQ (labelBox (100.0f, 200.0f, 50.0f, 20.0f, 46.0f, -1.0, 1.0f), juce::Rectangle<int> (108, 51, 188, 18));
    // Never over the keyboard.
    EXPECT_EQ (labelBox (0.0f, 200.0f, 50.0f, 20.0f, 46.0f, -1.0, 1.0f).getX(), 48);
    // A first pitch point at 10 % keeps the label left of x + 0.1 w - 4.
    const auto box = labelBox (100.0f, 400.0f, 50.0f, 20.0f, 46.0f, 0.1, 1.0f);
    EXPECT_LE ((float) box.getRight(), 100.0f + 0.1f * 400.0f - 4.0f);
    EXPECT_FALSE (box.isEmpty());
    // No room: 18 px wide or less at the UI scale.
    EXPECT_TRUE (labelBox (100.0f, 30.0f, 50.0f, 20.0f, 46.0f, -1.0, 1.0f).isEmpty());
    EXPECT_FALSE (labelBox (100.0f, 31.0f, 50.0f, 20.0f, 46.0f, -1.0, 1.0f).isEmpty());
    EXPECT_TRUE (labelBox (100.0f, 40.0f, 50.0f, 20.0f, 46.0f, -1.0, 2.0f).isEmpty());
    // A first point at the very start puts the right limit at x - 4, left of where the label would
    // begin, so the box is empty and not negative in width.
    EXPECT_TRUE (labelBox (100.0f, 400.0f, 50.0f, 20.0f, 46.0f, 0.0, 1.0f).isEmpty());
}

TEST (RollNotePainting, HandlesShowOnlyUnderPencilOrPointForWhatIsSelected)
{
    HandleGate gate;
    gate.hasPitchPoints = true;
    gate.selected = true;

    for (int tool = 0; tool < 8; ++tool)
    {
        gate.tool = tool;
        EXPECT_EQ (pointHandlesShown (gate), tool == 0 || tool == 1) << tool;
    }

    gate.tool = 1;
    // Either a selected note or a selected point will do. With both off nothing shows, and the
    // point alone brings the handles back.
    gate.selected = false;
    EXPECT_FALSE (pointHandlesShown (gate));
    gate.hasSelectedPoint = true;
    EXPECT_TRUE (pointHandlesShown (gate));

    // Starts from a gate known to show handles and is reset to it before each change, so each
    // expectation tests a single blocking condition.
    auto blocked = gate;
    blocked.lfoDialogOnNote = true;
    EXPECT_FALSE (pointHandlesShown (blocked));
    blocked = gate;
    blocked.lfoEditedOrHovered = true;
    EXPECT_FALSE (pointHandlesShown (blocked));
    blocked = gate;
    blocked.hasPitchPoints = false;
    EXPECT_FALSE (pointHandlesShown (blocked));

    // The two points of a bent segment, on that note only, while the bend runs.
    EXPECT_TRUE (isPointOfBentSegment (true, 5, 2, 5, 2));
    EXPECT_TRUE (isPointOfBentSegment (true, 5, 2, 5, 3));
    EXPECT_FALSE (isPointOfBentSegment (true, 5, 2, 5, 4));
    EXPECT_FALSE (isPointOfBentSegment (true, 5, 2, 6, 2));
    EXPECT_FALSE (isPointOfBentSegment (false, 5, 2, 5, 2));
}

TEST (RollNotePainting, CellSelectionIsSelectedPointsOrTheHoveredSegmentsEnds)
{
    PointSelection selected;
    selected.insert (3, 7);

    // The arguments after the selection are the hovered note and segment, then the note and point
    // asked about; -1 means nothing is hovered.
    EXPECT_TRUE (isCellSelected (selected, -1, -1, 3, 7));
    EXPECT_FALSE (isCellSelected (selected, -1, -1, 3, 8));
    // Hovering segment 1 of note 4 marks both its ends, points 1 and 2, though neither is in the
    // selection.
    EXPECT_TRUE (isCellSelected (selected, 4, 1, 4, 1));
    EXPECT_TRUE (isCellSelected (selected, 4, 1, 4, 2));
    EXPECT_FALSE (isCellSelected (selected, 4, 1, 4, 3));
    // With no segment hovered, the second end would work out as -1 + 1 = 0, so point 0 needs this
    // guard against looking selected.
    EXPECT_FALSE (isCellSelected (selected, 4, -1, 4, 0));
    EXPECT_FALSE (isCellSelected (selected, 4, 1, 5, 1));
}

TEST (RollNotePainting, LfoMarksHideWhilePlayingAndUnderTheDialogsLfo)
{
    EXPECT_TRUE (lfoMarksShown (false, false, -1, -1, 4, 0));
    EXPECT_FALSE (lfoMarksShown (true, false, -1, -1, 4, 0));
    EXPECT_FALSE (lfoMarksShown (false, true, 4, 1, 4, 1));
    EXPECT_TRUE (lfoMarksShown (false, true, 4, 1, 4, 0));
    EXPECT_TRUE (lfoMarksShown (false, true, 4, 1, 5, 1));
    // The dialog is closed but its note and LFO ids are still set; ids left behind must not hide
    // the marks.
    EXPECT_TRUE (lfoMarksShown (false, false, 4, 1, 4, 1));
}

TEST (RollNotePainting, OverlaysAreSampledOnlyWhereTheGridShowsThem)
{
    // A note wholly inside takes every step, as if sampled whole.
    const auto whole = visibleSteps (100.0, 300.0, 150, 46.0, 1400.0);
    EXPECT_EQ (whole.first, 0);
    // The last step is inclusive: 150 steps have 151 sample positions, 0 to 150.
    EXPECT_EQ (whole.last, 150);

    // 121,000 px of note from 20,000 px left of the grid: only the steps over the grid, plus one.
    const int steps = lfoMarkSteps (121000.0);
    EXPECT_EQ (steps, 60500);
    const auto window = visibleSteps (-20000.0, 121000.0, steps, 46.0, 1400.0);
    const double spacing = 121000.0 / steps;
    // Steps lie 2 px apart, so the 1354 px grid needs 677 of them plus those in the margins, not
    // 60,500. The 3 leaves room for rounding outward at both ends and for counting both end steps.
    EXPECT_LE (window.count(), (int) ((1400.0 - 46.0 + 2.0 * kSampleMargin) / spacing) + 3);
    // The window has to reach past both grid edges by the margin, or the overlay would visibly
    // stop short of them.
    EXPECT_LE (-20000.0 + window.first * spacing, 46.0 - kSampleMargin);
    EXPECT_GE (-20000.0 + window.last * spacing, 1400.0 + kSampleMargin);

    // Entirely outside: nothing.
    EXPECT_EQ (visibleSteps (1500.0, 200.0, 50, 46.0, 1400.0).count(), 0);
    EXPECT_EQ (visibleSteps (-500.0, 200.0, 50, 46.0, 1400.0).count(), 0);

    // The densities: one step per 2, 4 and 3 px, with their least counts.
    EXPECT_EQ (lfoMarkSteps (1.0), 2);
    // 40 / 4 = 10 is raised to the least count of 16, while 400 / 4 = 100 stands. Likewise 30 / 3
    // = 10 becomes 12 in the shared bend below.
    EXPECT_EQ (chopRangeSteps (40.0), 16);
    EXPECT_EQ (chopRangeSteps (400.0), 100);
    EXPECT_EQ (sharedBendSteps (30.0), 12);
    EXPECT_EQ (sharedBendSteps (300.0), 100);
}

TEST (RollNotePainting, NotesStackByStartThenPitchKeepingCacheOrderForTies)
{
    std::vector<Note> notes;

    for (const auto& [start, pitch] : std::vector<std::pair<double, int>> { { 2.0, 60 }, { 1.0, 64 }, { 1.0, 62 },
                                                                             { 1.0, 62 }, { 0.5, 70 } })
        addNote (notes, start, pitch);

    // Pointers are taken only once all notes are added, since a growing vector may move its
    // elements and leave earlier pointers dangling.
    std::vector<const Note*> order;

    for (const auto& n : notes)
        order.push_back (&n);

    stackForPainting (order);

    std::vector<int> ids;

    for (const auto* n : order)
        ids.push_back (n->id);

    // Note 5 starts first. Notes 3, 4 and 2 share beat 1, with pitch 62 before 64; 3 and 4 tie
    // completely and keep their order, so the sort has to be stable. Note 1 starts last.
    EXPECT_EQ (ids, (std::vector<int> { 5, 3, 4, 2, 1 }));
}

TEST (RollNotePainting, PaintWindowCullsByColumnsAndRowsAroundTheRepaint)
{
    const juce::Rectangle<float> grid (46.0f, 100.0f, 1354.0f, 710.0f);
    // Spans y 76 to 76 + 758 = 834, the two edges the row limits below are measured from.
    const juce::Rectangle<int> repainted (22, 76, 1402, 758);

    EXPECT_TRUE (isInPaintWindow (100.0f, 50.0f, 300.0f, 20.0f, grid, repainted));
    EXPECT_FALSE (isInPaintWindow (0.0f, 40.0f, 300.0f, 20.0f, grid, repainted));       // ends left of the grid
    EXPECT_FALSE (isInPaintWindow (1401.0f, 40.0f, 300.0f, 20.0f, grid, repainted));    // starts right of it
    // A row up to 8 rows above or below the repainted region still counts: its curve may reach in.
    EXPECT_TRUE (isInPaintWindow (100.0f, 50.0f, 76.0f - 160.0f, 20.0f, grid, repainted));
    EXPECT_FALSE (isInPaintWindow (100.0f, 50.0f, 76.0f - 161.0f, 20.0f, grid, repainted));
    EXPECT_TRUE (isInPaintWindow (100.0f, 50.0f, 834.0f + 160.0f, 20.0f, grid, repainted));
    EXPECT_FALSE (isInPaintWindow (100.0f, 50.0f, 834.0f + 161.0f, 20.0f, grid, repainted));
}

TEST (RollNotePainting, DenseCurvesShowEveryStepthPointPlusTheOnesWorkedOn)
{
    // The step is the point count over 800, rounded up, so no more than 800 points come from
    // stepping alone.
    EXPECT_EQ (pitchPointStep (800), 1);
    EXPECT_EQ (pitchPointStep (801), 2);
    EXPECT_EQ (pitchPointStep (3200), 4);

    // A 3,200-point curve with points 1 and 2 selected and the segment 9..10 hovered.
    const int step = pitchPointStep (3200);
    int shown = 0;

    for (int i = 0; i < 3200; ++i)
        shown += isPointOnDenseCurveShown (step, i, i == 1 || i == 2 || i == 9 || i == 10) ? 1 : 0;

    // Every fourth point from 0 gives 800. None of 1, 2, 9 and 10 is a multiple of 4, so each adds
    // one; a point that was both would count once.
    EXPECT_EQ (shown, 800 + 4);
}

TEST (RollNotePainting, PointLooksFadeWithRowsAndGrowWhenHovered)
{
    const juce::Colour K (0xFF3B82F6);

    struct Case
    {
        const char* name;
        float rowH;
        bool pointTool, noteSelected, pointSelected, hovered, origin;
        bool drawn;
        float opacity;
    };

    // Opacity is the product of a look and a row fade: an unselected note's points have 0.6 in
    // full rows and half of that, 0.3, in 10 px rows. At 7.2 px the fade reaches zero, but the
    // Point tool, a selected point or a selected note each lift it.
    const Case cases[] = {
        { "full rows, unselected note", 22.0f, false, false, false, false, false, true, 0.6f },
        { "full rows, selected note", 22.0f, false, true, false, false, false, true, 1.0f },
        { "origin point of a selected note", 22.0f, false, true, false, false, true, true, 0.5f },
        { "rows of 7.2 px hide unselected notes' points", 7.2f, false, false, false, false, false, false, 0.0f },
        { "...unless the Point tool is active", 7.2f, true, false, false, false, false, true, 1.0f },
        { "...or the point is selected", 7.2f, false, false, true, false, false, true, 0.6f },
        { "...or its note is", 7.2f, false, true, false, false, false, true, 1.0f },
        { "rows of 10 px fade them", 10.0f, false, false, false, false, false, true, 0.3f },
    };

    for (const auto& c : cases)
    {
        PitchPointState state;
        state.noteSelected = c.noteSelected;
        state.pointSelected = c.pointSelected;
        state.hovered = c.hovered;
        state.origin = c.origin;
        state.baseColour = K;

        const auto look = lookOfPitchPoint (pitchPointScale (c.rowH, 10.0f, c.pointTool), state);
        EXPECT_EQ (look.drawn, c.drawn) << c.name;

        // The opacity of a point that isn't drawn is left unchecked.
        if (c.drawn)
        {
            EXPECT_NEAR (look.opacity, c.opacity, 1e-5f) << c.name;
        }
    }

    // A hovered point: 1.5 px larger, 38 % toward white; amber when it is also selected.
    const auto scale = pitchPointScale (22.0f, 10.0f, false);
    PitchPointState plain;
    plain.baseColour = K;
    auto hovered = plain;
    hovered.hovered = true;
    auto hoveredSelected = hovered;
    hoveredSelected.pointSelected = true;

    const auto a = lookOfPitchPoint (scale, plain), b = lookOfPitchPoint (scale, hovered),
               c = lookOfPitchPoint (scale, hoveredSelected);
    EXPECT_FLOAT_EQ (b.diameter - a.diameter, 1.5f);
    EXPECT_EQ (b.colour, K.interpolatedWith (juce::Colours::white, 0.38f));
    EXPECT_EQ (c.colour, juce::Colour (0xFFFBBF24));
    // Highlighting takes hover and selection together; the point that is only hovered grows and
    // lightens but is not highlighted.
    EXPECT_TRUE (c.highlighted);
    EXPECT_FALSE (b.highlighted);

    // Half-height rows shrink every point to 0.45 of full size at least.
    EXPECT_FLOAT_EQ (pitchPointScale (5.0f, 10.0f, false).J, 0.45f);
}

TEST (RollNotePainting, QuantizeOutlinesRecordingAndRevealDecisions)
{
    Note before, now;
    before.startBeat = now.startBeat = 2.0;
    EXPECT_FALSE (wasMovedByPreview (now, before));
    // Differences this small, 0.0000005 beat, count as rounding and not as a move, so no outline
    // appears for them.
    now.startBeat = 2.0000005;
    EXPECT_FALSE (wasMovedByPreview (now, before));
    now.startBeat = 2.25;
    EXPECT_TRUE (wasMovedByPreview (now, before));
    now.startBeat = 2.0;
    // The start is back in place, so a changed length alone counts as moved.
    now.lengthBeats = 0.5;
    EXPECT_TRUE (wasMovedByPreview (now, before));

    // A recording shows once it is at least 0.01 beat long; 0.009 is still too short.
    EXPECT_TRUE (isRecordingShown (true, 1.0, 1.01));
    EXPECT_FALSE (isRecordingShown (true, 1.0, 1.009));
    EXPECT_FALSE (isRecordingShown (false, 1.0, 3.0));

    // Trail counts written by another thread are held to the trail's 128 pairs.
    EXPECT_EQ (clampTrailCount (1000, 128), 128);
    EXPECT_EQ (clampTrailCount (-3, 128), 0);
    EXPECT_EQ (clampTrailCount (40, 128), 40);

    // 300.7 - 46 = 254.7, truncated to whole pixels. A result of 0 means no clip.
    EXPECT_EQ (revealClipWidth (true, true, 4.0, 300.7f, 46.0f), 254);
    EXPECT_EQ (revealClipWidth (true, true, 4.0, 20.0f, 46.0f), 0);     // playhead left of the grid: no clip
    EXPECT_EQ (revealClipWidth (true, true, -1.0, 300.0f, 46.0f), 0);
    EXPECT_EQ (revealClipWidth (true, false, 4.0, 300.0f, 46.0f), 0);
    EXPECT_EQ (revealClipWidth (false, true, 4.0, 300.0f, 46.0f), 0);
}
