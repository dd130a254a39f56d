/*
 * Checks what the expression panel paints for note curves and CC lanes. A test puts notes or lanes
 * into the store, sets the focus, selection or press state on the roll, opens the panel on a lane
 * number (1 for pressure, 4 for a CC lane given by its id) and probes a snapshot at positions
 * taken from the roll's own beat and value mappings. Several tests compare snapshots that differ
 * in one piece of state, so that only its effect shows. Points on a note run from 0 to 1 over its
 * length, while CC points are placed in beats.
 */
#include "roll/view/panel/ExpressionLaneGrid.h"
#include "roll/view/panel/ExpressionPanelFixtures.h"

#include <gtest/gtest.h>

// The pressure, slide and pan lanes and the CC-lane editor, painted on a 1000 x 600 roll at 100 %
// in the dark skin and probed pixel by pixel.

namespace
{
struct CurveLaneTest : nvtest::ExpressionPanelTest
{
    // The curve is set on a copy of the new note, which has to go back through replaceNote to
    // reach the store. Two points of equal value hold the level from start to end.
    int addFlatNote (double start, double length, double pressure)
    {
        const int id = store.createNote (60, start, length);
        Note n = nvtest::storedNote (store, id);
        n.pressurePoints = { CurvePoint (0.0, pressure), CurvePoint (1.0, pressure) };
        store.replaceNote (id, n);
        return id;
    }

    // Asked anew on each call because the roll's size and the panel's height change it. A y taken
    // from yOf before such a change is out of date.
    juce::Rectangle<float> body() const { return roll.getExpressionPanelArea(); }

    int yOf (double value) const { return (int) roll.expressionValueToY (value, body()); }

    /** Pixels of a rectangle that differ from the colour a reference pixel has. */
    static int inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour reference, int tolerance = 4)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += nvtest::closeTo (image.getPixelAt (x, y), reference, tolerance) ? 0 : 1;

        return count;
    }

    /** Pixels of a rectangle whose hue is near the lane's colour. */
    static int laneColoured (const juce::Image& image, juce::Rectangle<int> area, juce::Colour lane)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Greys have no real hue, so a pixel must be fairly saturated before its hue
                // counts; 0.04 of the hue circle is about 14 degrees.
                count += p.getSaturation() > 0.35f && std::abs (p.getHue() - lane.getHue()) < 0.04f ? 1 : 0;
            }

        return count;
    }
};
} // namespace

TEST_F (CurveLaneTest, WithoutAFocusNoteOnlyTheGridAndThePromptShow)
{
    addFlatNote (2.0, 4.0, 0.6);   // there, but neither focused nor selected
    nvtest::openExpressionPanel (roll, 1);
    const auto prompted = nvtest::snapshotOf (roll);
    const auto B = body().toNearestInt();

    EXPECT_EQ (laneColoured (prompted, B, pressureLaneColour()), 0);

    // The prompt sits in the middle of the body; a focus note (here one that is gone) removes it
    // and changes nothing else.
    roll.selection.focusNoteId = 999;
    const auto quiet = nvtest::snapshotOf (roll);
    const juce::Rectangle<int> middle (B.getCentreX() - 120, B.getCentreY() - 9, 240, 18);
    // Each differing pixel goes to one of these counts by whether it lies in the 240 x 18 box in
    // the middle.
    int changed = 0, changedElsewhere = 0;

    for (int y = B.getY(); y < B.getBottom(); ++y)
        for (int x = B.getX(); x < B.getRight(); ++x)
            (middle.contains (x, y) ? changed : changedElsewhere) += prompted.getPixelAt (x, y) != quiet.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (changed, 100);
    EXPECT_EQ (changedElsewhere, 0);
}

TEST_F (CurveLaneTest, TheValueGridTightensWithTheBodysHeight)
{
    const struct
    {
        // The steps are in percent. A body of 180 px still has lines every 10 %; one pixel less
        // and they are 25 % apart.
        int height, lineStep, labelStep;
    } cases[] = { { 300, 5, 10 }, { 180, 10, 10 }, { 179, 25, 25 }, { 150, 25, 25 } };

    roll.setSize (1000, 800);
    nvtest::openExpressionPanel (roll, 1);

    for (const auto& c : cases)
    {
        EXPECT_EQ (ExpressionLaneGrid::valueLineStep ((float) c.height), c.lineStep);
        EXPECT_EQ (ExpressionLaneGrid::valueLabelStep (c.lineStep), c.labelStep);

        roll.view.expressionPanelHeight = c.height;
        const auto image = nvtest::snapshotOf (roll);

        // A line at every step, none between steps (5 % and 10 % are tested where they are not
        // also 25 % lines). x 700 lies clear of the beat lines.
        const int x = (int) roll.beatToX (23.5);

        for (const int percent : { 5, 10 })
        {
            const int y = yOf (percent / 100.0);
            // Step 5 draws both lines, step 10 only the one at 10 %, step 25 neither.
            const bool expected = percent % c.lineStep == 0;
            const bool drawn = ! nvtest::closeTo (image.getPixelAt (x, y), image.getPixelAt (x, y - 2), 2);
            EXPECT_EQ (drawn, expected) << c.height << " px, " << percent << " %";
        }
    }
}

TEST_F (CurveLaneTest, OtherSelectedNotesDrawAtFortyPercent)
{
    const int focus = addFlatNote (2.0, 4.0, 0.5);
    const int other = addFlatNote (10.0, 4.0, 0.5);
    roll.selection.focusNoteId = focus;
    roll.selection.selectedNoteIds = { other };
    nvtest::openExpressionPanel (roll, 1);
    const auto image = nvtest::snapshotOf (roll);

    // The area under each curve, against the plain body on the same row.
    const int y = yOf (0.5) + 20;
    const auto plain = image.getPixelAt ((int) roll.beatToX (8.0), y);
    // What a translucent fill adds over one background grows with its opacity, so the ratio of the
    // two red differences is the ratio of the opacities: 50 and 20 levels would give 0.4.
    const auto tint = [&] (double beat) { return (float) (image.getPixelAt ((int) roll.beatToX (beat), y).getRed() - plain.getRed()); };

    // A divisor near 0 would make the ratio meaningless. Above 15 levels, an error of one level in
    // the other note's tint moves it by less than 0.07, inside the 0.08 allowed.
    ASSERT_GT (tint (4.0), 15.0f);
    EXPECT_NEAR (tint (12.0) / tint (4.0), 0.4f, 0.08f);
}

TEST_F (CurveLaneTest, LfoBaseCurvesHideWhilePlaying)
{
    const int id = addFlatNote (2.0, 8.0, 0.1);
    {
        Note n = nvtest::storedNote (store, id);
        ExprLfo lfo;
        // LFO times are fractions of the note: 0.25 and 0.75 of 8 beats, counted from beat 2, are
        // beats 4 and 8.
        lfo.startT = 0.25;
        lfo.endT = 0.75;
        lfo.generatedPoints = { CurvePoint (0.25, 0.9), CurvePoint (0.75, 0.9) };
        n.exprLfos.push_back (lfo);
        store.replaceNote (id, n);
    }

    roll.selection.focusNoteId = id;
    nvtest::openExpressionPanel (roll, 1);
    const auto still = nvtest::snapshotOf (roll);
    roll.timeline.isPlaying = true;
    const auto playing = nvtest::snapshotOf (roll);

    // Under the LFO (beats 4..8) the note's own curve runs dashed at 0.1; the LFO sounds at 0.9.
    const juce::Rectangle<int> dashedRow ((int) roll.beatToX (4.5), yOf (0.1) - 1, (int) (roll.beatToX (7.5) - roll.beatToX (4.5)), 3);
    const juce::Rectangle<int> lfoRow ((int) roll.beatToX (4.5), yOf (0.9) - 1, dashedRow.getWidth(), 3);
    int changedOnDashes = 0, changedOnLfo = 0;

    for (int yy = dashedRow.getY(); yy < dashedRow.getBottom(); ++yy)
        for (int x = dashedRow.getX(); x < dashedRow.getRight(); ++x)
            changedOnDashes += still.getPixelAt (x, yy) != playing.getPixelAt (x, yy) ? 1 : 0;

    for (int yy = lfoRow.getY(); yy < lfoRow.getBottom(); ++yy)
        for (int x = lfoRow.getX(); x < lfoRow.getRight(); ++x)
            changedOnLfo += still.getPixelAt (x, yy) != playing.getPixelAt (x, yy) ? 1 : 0;

    EXPECT_GT (changedOnDashes, 20);
    EXPECT_EQ (changedOnLfo, 0);
}

TEST_F (CurveLaneTest, HandlesShowOnlyOnPointsBeingWorkedOn)
{
    const int id = store.createNote (60, 2.0, 8.0);
    {
        Note n = nvtest::storedNote (store, id);
        n.pressurePoints = { CurvePoint (0.0, 0.5), CurvePoint (0.25, 0.5), CurvePoint (0.5, 0.5), CurvePoint (0.75, 0.5),
                             CurvePoint (1.0, 0.5) };
        // The handle is an offset from its point: point 2 at time 0.5 and value 0.5 puts the
        // diamond at time 0.6 and value 0.8, which is beat 6.8.
        n.pressurePoints[2].handleOutX = 0.1;
        n.pressurePoints[2].handleOutY = 0.3;
        store.replaceNote (id, n);
    }

    roll.selection.focusNoteId = id;
    nvtest::openExpressionPanel (roll, 1);

    // The out-handle's diamond: 0.1 of the note right of the point, 0.3 above it.
    const auto B = body();
    const float noteWidth = roll.beatToX (10.0) - roll.beatToX (2.0);
    const juce::Point<int> diamond { (int) (roll.beatToX (6.0) + 0.1f * noteWidth),
                                     (int) (roll.expressionValueToY (0.5, B) - roll.expressionValueToHeight (0.3, B)) };

    // All cases ask about point 2's handle. Dragging point 3 shows it as a neighbour, dragging
    // point 4 does not. Segment 1 runs from point 1 to point 2, so pressing it shows the handle at
    // its end. A selection counts only when its note id matches too.
    const struct
    {
        const char* name;
        std::function<void (RollExpressionPanelState&)> set;
        bool shown;
    } cases[] = {
        { "untouched", [] (auto&) {}, false },
        { "pressed", [id] (auto& p) { p.exprPointPressed = true; p.exprPointPressedNoteId = id; p.exprPointPressedIndex = 2; }, true },
        { "selected", [id] (auto& p) { p.exprSelectedPointsNoteId = id; p.exprSelectedPoints = { 2 }; }, true },
        { "next to the dragged point", [id] (auto& p) { p.exprPointDragActive = true; p.exprPointDragNoteId = id; p.exprPointDragIndex = 3; }, true },
        { "two from the dragged point", [id] (auto& p) { p.exprPointDragActive = true; p.exprPointDragNoteId = id; p.exprPointDragIndex = 4; }, false },
        { "end of the pressed segment", [id] (auto& p) { p.exprSegmentPressed = true; p.exprSegmentPressedNoteId = id; p.exprSegmentPressedIndex = 1; }, true },
        { "another note's selection", [id] (auto& p) { p.exprSelectedPointsNoteId = id + 1; p.exprSelectedPoints = { 2 }; }, false },
    };

    for (const auto& c : cases)
    {
        // A fresh state for each case; otherwise the flags set by one would still be on in the
        // next.
        roll.expressionPanel = RollExpressionPanelState();
        c.set (roll.expressionPanel);
        const auto pixel = nvtest::snapshotOf (roll).getPixelAt (diamond.x, diamond.y);
        const bool orange = pixel.getRed() > 150 && pixel.getBlue() < 100;
        EXPECT_EQ (orange, c.shown) << c.name << ": " << pixel.toDisplayString (true);
    }
}

TEST_F (CurveLaneTest, ARemovedCcLanePaintsNoBody)
{
    const int lane = store.addCcLane (74, "");
    store.replaceCcLanePoints (lane, { CurvePoint (2.0, 0.2), CurvePoint (12.0, 0.8) });

    // What lies under the body when the panel paints none at all.
    nvtest::openExpressionPanel (roll, 99);
    const auto under = nvtest::snapshotOf (roll);

    nvtest::openExpressionPanel (roll, 4, lane);
    const auto shown = nvtest::snapshotOf (roll);
    // The panel stays open on the id of the lane that is now gone, which is the state under test.
    store.removeCcLane (lane);
    const auto removed = nvtest::snapshotOf (roll);

    const auto B = body().toNearestInt();
    int differsFromUnder = 0, shownDiffers = 0;

    for (int y = B.getY(); y < B.getBottom(); y += 3)
        for (int x = 0; x < B.getRight(); x += 3)
        {
            differsFromUnder += removed.getPixelAt (x, y) != under.getPixelAt (x, y) ? 1 : 0;
            shownDiffers += shown.getPixelAt (x, y) != under.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_EQ (differsFromUnder, 0);
    // Proves that the comparison can tell a painted body from none; without it the zero above
    // would say little.
    EXPECT_GT (shownDiffers, 1000);
}

TEST_F (CurveLaneTest, AOnePointLaneShowsAFaintLineWithDashedExtensions)
{
    const int lane = store.addCcLane (74, "");
    store.replaceCcLanePoints (lane, { CurvePoint (8.0, 0.25) });
    nvtest::openExpressionPanel (roll, 4, lane);
    const auto image = nvtest::snapshotOf (roll);
    const auto colour = juce::Colour (kCcLanePalette[0]);
    const int y = yOf (0.25);
    const int px = (int) roll.beatToX (8.0);

    // The point itself, and the value carried to both edges of the body.
    EXPECT_TRUE (nvtest::pixelIs (image, px, y, colour, 40));

    // 60 and 980 lie near the two edges of the body, the others 60 px either side of the point.
    // The line is faint, so it is compared with the background 3 px below rather than with the
    // lane's full colour.
    for (const int x : { 60, px - 60, px + 60, 980 })
    {
        const auto onLine = image.getPixelAt (x, y);
        const auto beside = image.getPixelAt (x, y + 3);
        EXPECT_GT (onLine.getGreen(), beside.getGreen() + 10) << x;
    }
}

TEST_F (CurveLaneTest, CcPointsShowTheirHandlesWhenSelected)
{
    const int lane = store.addCcLane (74, "");
    CurvePointList points { CurvePoint (2.0, 0.3), CurvePoint (6.0, 0.6), CurvePoint (10.0, 0.4) };
    // CC handles are offsets in beats, not in fractions of a length: beat 6 plus 1 and value 0.6
    // plus 0.3 put the diamond at beat 7 and value 0.9.
    points[1].handleOutX = 1.0;
    points[1].handleOutY = 0.3;
    store.replaceCcLanePoints (lane, points);
    nvtest::openExpressionPanel (roll, 4, lane);

    const auto B = body();
    const juce::Point<int> diamond { (int) roll.beatToX (7.0),
                                     (int) (roll.expressionValueToY (0.6, B) - roll.expressionValueToHeight (0.3, B)) };
    const auto green = [] (juce::Colour p) { return p.getGreen() > 120 && p.getRed() < 100; };

    EXPECT_FALSE (green (nvtest::snapshotOf (roll).getPixelAt (diamond.x, diamond.y)));

    roll.expressionPanel.ccSelectedPointsLaneId = lane;
    roll.expressionPanel.ccSelectedPoints = { 1 };
    const auto selected = nvtest::snapshotOf (roll);
    EXPECT_TRUE (green (selected.getPixelAt (diamond.x, diamond.y)));
    // The selected point takes a colour of its own, while its handle is drawn in green.
    EXPECT_TRUE (nvtest::pixelIs (selected, (int) roll.beatToX (6.0), (int) roll.expressionValueToY (0.6, B),
                                  juce::Colour (0xFFFBBF24), 30));
}
