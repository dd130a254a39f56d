/*
 * Checks the velocity lane by comparing three views of the same notes: the list of sticks the roll
 * computes, the pixels it paints and the note its hit tests find under a point. Notes go into the
 * store through the fixture's helpers and reach the sticks and hit tests through the roll's note
 * cache, so a test that asks for either without painting first syncs that cache. Selection, edit
 * mode and scroll position are written straight into the roll. Chopped notes are also measured
 * against the playback expansion, which gives the expected start and velocity of each slice.
 */
#include "model/PlaybackExpansion.h"
#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "roll/view/panel/ExpressionVelocityLane.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour kSelectedStick { 0xFF38BDF8 };

/** A 1000 x 600 roll at 100 % with the panel open on the velocity lane. */
struct VelocityLaneTest : nvtest::ExpressionPanelTest
{
    VelocityLaneTest() { nvtest::openExpressionPanel (roll, 0); }

    // The store creates the note without a velocity argument, so the velocity is set on a copy
    // that replaces the note under the same id. All notes share pitch 60, and the tests tell them
    // apart by id.
    int addNote (double start, int velocity, double length = 1.0)
    {
        const int id = store.createNote (60, start, length);
        Note n = nvtest::storedNote (store, id);
        n.velocity = velocity;
        store.replaceNote (id, n);
        return id;
    }

    // N positions bound N - 1 slices, and the range ends are fractions of the note's length. The
    // chop goes in through a copy of the stored note, as in addNote, so the note must already
    // exist.
    void chop (int id, std::vector<double> positions, CurvePointList velocityCurve, double rangeStart = 0.0,
               double rangeEnd = 1.0)
    {
        Note n = nvtest::storedNote (store, id);
        n.hasChop = true;
        n.chop.slicePositions = std::move (positions);
        n.chop.velocityPoints = std::move (velocityCurve);
        n.chop.rangeStart = rangeStart;
        n.chop.rangeEnd = rangeEnd;
        store.replaceNote (id, n);
    }

    // Syncing first brings notes just added or replaced in the store into the list. It also leaves
    // the cache current for a test that reads it afterwards.
    std::vector<ExpressionVelocityLane::Stick> sticks()
    {
        roll.syncNoteCache();
        return roll.getVelocitySticks();
    }

    // Uses the scroll and panel area of the moment and cuts to whole pixels, so it has to be
    // called after the view is set up.
    juce::Point<int> headOf (double beat, int velocity) const
    {
        return { (int) roll.beatToX (beat), (int) roll.velocityToY (velocity, roll.getExpressionPanelArea()) };
    }
};
} // namespace

TEST_F (VelocityLaneTest, ReferenceLinesAtQuarterStepsWithTheirLabels)
{
    const auto lines = ExpressionVelocityLane::referenceLines();
    // These are quarters of 127 with the fraction cut off: 31.75 gives 31, 63.5 gives 63 and 95.25
    // gives 95.
    const int velocities[] = { 31, 63, 95, 127 };
    const char* labels[] = { "25%", "50%", "75%", "100%" };

    for (size_t i = 0; i < lines.size(); ++i)
    {
        EXPECT_EQ (lines[i].velocity, velocities[i]);
        EXPECT_EQ (lines[i].label, labels[i]);
    }

    const auto image = nvtest::snapshotOf (roll);
    const auto body = roll.getExpressionPanelArea();
    ASSERT_EQ (body, juce::Rectangle<float> (46.0f, 450.0f, 954.0f, 150.0f));

    for (const int v : { 31, 63, 95 })
    {
        // A line is recognised by its contrast with the pixel two rows below, so no line colour is
        // fixed here.
        const int y = (int) roll.velocityToY (v, body);
        const auto below = image.getPixelAt (500, y + 2);
        EXPECT_FALSE (nvtest::closeTo (image.getPixelAt (500, y), below, 3)) << "no line at " << v;

        // The label sits in the keyboard column on the line's height.
        int inked = 0;
        // Column 1 of the same row serves as the background, and the scan stays inside the 46 px
        // wide keyboard column.
        for (int x = 2; x < 44; ++x)
            inked += nvtest::closeTo (image.getPixelAt (x, y), image.getPixelAt (1, y), 6) ? 0 : 1;
        EXPECT_GT (inked, 0) << "no label at " << v;
    }
}

TEST_F (VelocityLaneTest, NotesOnOneBeatShowTheEarlierStickUntilTheLaterIsSelected)
{
    const int first = addNote (2.0, 100);
    const int second = addNote (2.0, 40);

    auto shown = sticks();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_EQ (shown[0].noteId, first);
    EXPECT_EQ (shown[0].value, 100);

    auto image = nvtest::snapshotOf (roll);
    const auto shade = ThemeStore::get().getBackgroundContrastShade();
    EXPECT_TRUE (nvtest::pixelIs (image, headOf (2.0, 100).x, headOf (2.0, 100).y, shade, 2));
    // Nothing may be painted at the hidden note's velocity either, so leaving it out of the list
    // is not enough.
    EXPECT_FALSE (nvtest::closeTo (image.getPixelAt (headOf (2.0, 40).x + 3, headOf (2.0, 40).y), shade, 2));

    // Selecting the later note adds its stick after the earlier one and does not replace it.
    roll.selection.selectedNoteIds = { second };
    shown = sticks();
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_EQ (shown[1].noteId, second);
    EXPECT_TRUE (shown[1].selected);

    image = nvtest::snapshotOf (roll);
    EXPECT_TRUE (nvtest::pixelIs (image, headOf (2.0, 40).x + 2, headOf (2.0, 40).y, kSelectedStick, 2));
}

TEST_F (VelocityLaneTest, ReleaseModeShowsAndFindsReleaseVelocities)
{
    const int plain = addNote (2.0, 100);
    const int chopped = addNote (6.0, 100, 2.0);
    chop (chopped, { 0.0, 0.5, 1.0 }, { CurvePoint (0.0, 0.5) });
    roll.expressionPanel.velocityEditMode = 1;

    // One stick for the plain note and two for the slices between three positions. All read 64,
    // the release velocity that addNote leaves untouched; the chop's curve of 0.5 does not scale
    // it.
    const auto shown = sticks();
    ASSERT_EQ (shown.size(), 3u);

    for (const auto& stick : shown)
        EXPECT_EQ (stick.value, 64) << stick.noteId;

    const auto release = headOf (2.0, 64);
    EXPECT_EQ (roll.findVelocityStickAt ((float) release.x, (float) release.y), plain);
    // The hit test must follow the mode: the height of the strike velocity, 36 steps up, now finds
    // nothing.
    const auto strike = headOf (2.0, 100);
    EXPECT_EQ (roll.findVelocityStickAt ((float) strike.x, (float) strike.y), -1);
}

TEST_F (VelocityLaneTest, ChopSlicesStandAndReadAsPlaybackPlaysThem)
{
    const struct
    {
        const char* name;
        std::vector<double> positions;
        CurvePointList curve;
        double rangeStart, rangeEnd;
    } cases[] = {
        { "no velocity curve", { 0.0, 0.25, 0.5, 1.0 }, {}, 0.0, 1.0 },
        { "a curve at one half", { 0.0, 0.5, 1.0 }, { CurvePoint (0.0, 0.5), CurvePoint (1.0, 0.5) }, 0.0, 1.0 },
        { "a chop range inside the note", { 0.0, 0.25, 0.5, 0.75, 1.0 },
          { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.2) }, 0.2, 0.8 },
    };

    for (const auto& c : cases)
    {
        store.clearNotes();
        const int id = addNote (4.0, 100, 8.0);
        chop (id, c.positions, c.curve, c.rangeStart, c.rangeEnd);

        const auto shown = sticks();
        // Reads the cache that sticks() has just synced, so both sides start from the same note.
        const auto pieces = expandNotesForExport (roll.noteCache.toValues());

        // The slices are the pieces inside the chop range (a head or tail piece lies outside).
        std::vector<const Note*> slices;
        // The start is inclusive and the end exclusive. For the range 0.2 to 0.8 that is beat 5.6
        // up to 10.4, so a tail piece starting at 10.4 stays out. The 1.0e-9 absorbs rounding in
        // these products.
        for (const auto& piece : pieces)
            if (piece.startBeat >= 4.0 + c.rangeStart * 8.0 - 1.0e-9 && piece.startBeat < 4.0 + c.rangeEnd * 8.0 - 1.0e-9)
                slices.push_back (&piece);

        ASSERT_EQ (shown.size(), c.positions.size() - 1) << c.name;
        ASSERT_EQ (slices.size(), shown.size()) << c.name;

        for (size_t j = 0; j < shown.size(); ++j)
        {
            EXPECT_TRUE (shown[j].slice);
            EXPECT_FLOAT_EQ (shown[j].x, roll.beatToX (slices[j]->startBeat)) << c.name << " slice " << j;
            EXPECT_EQ (shown[j].value, slices[j]->velocity) << c.name << " slice " << j;
        }

        // Fixed numbers back up the comparison, which would also pass if both sides were wrong
        // alike: 100 without a curve, and 100 x 0.5 = 50 with the flat one. The sloping curve is
        // checked against playback alone.
        for (const auto& stick : shown)
        {
            if (c.curve.empty())
            {
                EXPECT_EQ (stick.value, 100) << c.name;
            }
            else if (c.curve.front().value == 0.5)
            {
                EXPECT_EQ (stick.value, 50) << c.name;
            }
        }
    }
}

TEST_F (VelocityLaneTest, SelectedSticksAreEasierToGrab)
{
    const int selected = addNote (4.0, 100);
    const int other = addNote (10.0, 60);
    roll.selection.selectedNoteIds = { selected };
    roll.syncNoteCache();

    // Each pair of offsets brackets a limit: a selected stick is caught at 11 px across and 15 px
    // up or down but not at 12 or 16, an unselected one at 7 and 11 but not at 8 or 12.
    const struct
    {
        int id;
        double beat;
        int velocity;
        float dx, dy;
        bool hit;
    } cases[] = {
        { selected, 4.0, 100, 11.0f, 15.0f, true },   { selected, 4.0, 100, -11.0f, -15.0f, true },
        { selected, 4.0, 100, 12.0f, 0.0f, false },   { selected, 4.0, 100, 0.0f, 16.0f, false },
        { other, 10.0, 60, 7.0f, 11.0f, true },       { other, 10.0, 60, -7.0f, -11.0f, true },
        { other, 10.0, 60, 8.0f, 0.0f, false },       { other, 10.0, 60, 0.0f, 12.0f, false },
    };

    const auto body = roll.getExpressionPanelArea();

    for (const auto& c : cases)
    {
        const float x = roll.beatToX (c.beat) + c.dx;
        const float y = roll.velocityToY (c.velocity, body) + c.dy;
        EXPECT_EQ (roll.findVelocityStickAt (x, y), c.hit ? c.id : -1) << c.id << " at " << c.dx << ", " << c.dy;
    }

    // A paint stroke finds only selected notes while a selection exists.
    EXPECT_EQ (roll.findExpressionBarAt (roll.beatToX (4.0) + 9.0f), selected);
    // This search takes no height, and its reach ends between 9 and 10 px.
    EXPECT_EQ (roll.findExpressionBarAt (roll.beatToX (4.0) + 10.0f), -1);
    EXPECT_EQ (roll.findExpressionBarAt (roll.beatToX (10.0)), -1);
    roll.selection.selectedNoteIds.clear();
    EXPECT_EQ (roll.findExpressionBarAt (roll.beatToX (10.0)), other);
}

TEST_F (VelocityLaneTest, AStickJustLeftOfTheKeyboardIsDrawnButNotFound)
{
    roll.view.scrollX = 4.0f;
    nvtest::snapshotOf (roll);   // the pass settles the view
    const double beat = roll.xToBeat ((float) roll.view.keyboardWidth - 3.0f);
    const int id = addNote (beat, 100);
    roll.selection.selectedNoteIds = { id };

    const auto shown = sticks();
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_NEAR (shown[0].x, roll.view.keyboardWidth - 3.0f, 0.01f);

    // Its head reaches 1.5 px into the body; the part over the keyboard column is clipped.
    const auto image = nvtest::snapshotOf (roll);
    const int y = (int) roll.velocityToY (100, roll.getExpressionPanelArea());
    EXPECT_TRUE (nvtest::pixelIs (image, roll.view.keyboardWidth, y, kSelectedStick, 40));
    EXPECT_FALSE (nvtest::closeTo (image.getPixelAt (roll.view.keyboardWidth - 3, y), kSelectedStick, 40));

    // The point is 4 px from the stick, well within the 11 px reach of a selected one, so the miss
    // comes from the stick standing left of the body.
    EXPECT_EQ (roll.findVelocityStickAt ((float) roll.view.keyboardWidth + 1.0f, (float) y), -1);
}

TEST_F (VelocityLaneTest, AClosedPanelFindsNothing)
{
    const int id = addNote (4.0, 100);
    roll.syncNoteCache();
    const auto head = headOf (4.0, 100);
    // Finding the note first shows that the later misses come from the closed flag and not from a
    // wrong position.
    ASSERT_EQ (roll.findVelocityStickAt ((float) head.x, (float) head.y), id);
    ASSERT_EQ (roll.findExpressionBarAt ((float) head.x), id);

    roll.view.expressionPanelOpen = false;   // still animating closed
    EXPECT_EQ (roll.findVelocityStickAt ((float) head.x, (float) head.y), -1);
    EXPECT_EQ (roll.findExpressionBarAt ((float) head.x), -1);
}
