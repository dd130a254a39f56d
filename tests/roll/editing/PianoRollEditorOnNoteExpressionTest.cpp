/*
 * These tests write notes and curve points straight into the note store, bring the roll's cache up
 * to date, play pointer gestures at computed pixel positions and read the curve back from the
 * store. A looping test starts each pass with startAfresh(), since one roll and one store serve
 * the whole loop. Most tests then add a note through addNoteWithCurve(), whose fixed place makes
 * bandX() and bandY() valid. Two tests leave the pointer out and query the band's baseline, value
 * maps and hit test directly.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// Pan, pressure and slide drawn with the Pencil on the notes themselves: the band above the note,
// its point hit test and value map, and the press, drag and double-click on it. The three curves
// behave alike; every test runs over all three.

namespace nvtest
{
namespace
{
// The two member pointers let one test body serve three curves: points reads the list out of a
// Note, setPoints writes it through the store. editLayer is the number startAfresh() puts into
// toolSubState.
struct CurveCase
{
    const char* name;
    int editLayer;
    CurvePointList Note::* points;
    void (NoteStore::* setPoints) (int, const CurvePointList&);
};

// The order counts: the audition test picks the pressure row by its index, 1.
const CurveCase kCurves[] = {
    { "pan", 1, &Note::panPoints, &NoteStore::setPanPoints },
    { "pressure", 2, &Note::pressurePoints, &NoteStore::setPressurePoints },
    { "slide", 3, &Note::slidePoints, &NoteStore::setSlidePoints },
};
} // namespace

class PianoRollEditorOnNoteExpression : public RollEditingFixture
{
public:
    /** Pitch 60 from beat 1 for 2 beats (x 146 .. 346): its band rises 100 px from the row centre
        at y 350, so a point (t, v) lies at x = 146 + 200 t, y = 350 - 100 v. */
    int addNoteWithCurve (const CurveCase& curve, const CurvePointList& points)
    {
        const int id = addNote (60, 1.0, 2.0);
        (store().*curve.setPoints) (id, points);
        // The setter writes to the store behind the roll's back, so the cache is refreshed before
        // a gesture or a band query looks the note up.
        roll.syncNoteCache();
        return id;
    }

    // Call it before adding notes. The history is emptied after the notes, so canUndo() starts out
    // false whatever the clearing recorded, and the fresh selection drops a focus id left from the
    // previous pass.
    void startAfresh (const CurveCase& curve)
    {
        store().clearNotes();
        store().clearUndoHistory();
        roll.syncNoteCache();
        roll.selection = {};
        roll.tools.toolSubState = curve.editLayer;
    }

    // Returns a copy, so a list read before a gesture does not follow it; read it again after
    // every step.
    CurvePointList curveOf (const CurveCase& curve, int id) { return noteWithId (notes(), id).*curve.points; }

    // Holds just for the note of addNoteWithCurve(). For instance the point (0.5, 0.6) lies at x =
    // 146 + 100 = 246 and y = 350 - 60 = 290.
    static float bandX (double t) { return static_cast<float> (146.0 + 200.0 * t); }
    static float bandY (double v) { return static_cast<float> (350.0 - 100.0 * v); }
};

TEST_F (PianoRollEditorOnNoteExpression, AFirstClickOnlyFocusesThenAPressInTheBandAddsASnappedPointThatFollowsTheDrag)
{
    for (const auto& curve : kCurves)
    {
        // Alt turns the snapping off, so both passes make the same moves and differ in the
        // expected times alone.
        for (const bool alt : { false, true })
        {
            startAfresh (curve);
            const CurvePointList flat { { 0.0, 0.5 }, { 1.0, 0.5 } };
            const int id = addNoteWithCurve (curve, flat);
            const auto keys = alt ? RollMouseDriver::alt() : juce::ModifierKeys();

            // Nothing is focused yet, so this click may set the focus but must not add a point.
            mouse.click (xAt (1.5), yAt (60));
            EXPECT_EQ (roll.selection.focusNoteId, id) << curve.name;
            EXPECT_EQ (curveOf (curve, id).size(), 2u) << curve.name << ": the first click only focuses";
            EXPECT_FALSE (store().canUndo());

            // Beat 1.62 is note time 0.31, on the grid 0.25; 30 px up the band is 0.3.
            mouse.press (xAt (1.62), bandY (0.3), keys);
            auto points = curveOf (curve, id);
            ASSERT_EQ (points.size(), 3u) << curve.name;
            EXPECT_NEAR (points[1].time, alt ? 0.31 : 0.25, 1e-6) << curve.name;
            EXPECT_NEAR (points[1].value, 0.3, 1e-6) << curve.name;

            // Beat 2.3 is note time (2.3 - 1) / 2 = 0.65; the quarter-beat grid takes it to beat
            // 2.25, which is 0.625. Index 1 is still the new point, as it stays between the ends
            // at 0 and 1.
            mouse.drag (xAt (2.3), bandY (0.8), keys);
            // The release carries no Alt even when the drag did, and the point must still be at
            // 0.65 afterwards: letting go does not snap it.
            mouse.release (xAt (2.3), bandY (0.8));
            points = curveOf (curve, id);
            EXPECT_NEAR (points[1].time, alt ? 0.65 : 0.625, 1e-6) << curve.name;
            EXPECT_NEAR (points[1].value, 0.8, 1e-6) << curve.name;
            EXPECT_EQ (roll.gestures.editGestureKind, 0);
            EXPECT_FALSE (roll.onNoteExpression.pan.lanePointDragActive || roll.onNoteExpression.pressure.lanePointDragActive
                          || roll.onNoteExpression.slide.lanePointDragActive);

            // One undo step takes the point away again, exactly.
            store().undo();
            const auto undone = curveOf (curve, id);
            ASSERT_EQ (undone.size(), 2u);
            EXPECT_DOUBLE_EQ (undone[1].time, 1.0);
            EXPECT_DOUBLE_EQ (undone[1].value, 0.5);
            // With the history empty after a single undo, the press and the drag together made one
            // step, not two.
            EXPECT_FALSE (store().canUndo());
        }
    }
}

TEST_F (PianoRollEditorOnNoteExpression, APressOnAPointDragsItAndSoundsTheNoteWithItsExpression)
{
    const auto& curve = kCurves[1];
    startAfresh (curve);
    const int id = addNoteWithCurve (curve, { { 0.0, 0.2 }, { 0.5, 0.6 }, { 1.0, 0.2 } });
    // The focus is set directly, so the press below goes to the point instead of being spent on
    // focusing the note.
    roll.selection.focusNoteId = id;
    // Empties the recorded messages, so what is drained after the press comes from the press.
    preview.drain();

    mouse.press (bandX (0.5), bandY (0.6));
    EXPECT_EQ (roll.gestures.editGestureKind, 8);
    const auto sounded = preview.drain();
    ASSERT_FALSE (sounded.empty());
    // 8192 is the centre of the 14-bit pitch wheel. It comes first and the note-on last, so the
    // note starts with its wheel position already in place.
    EXPECT_EQ (sounded.front(), "wheel 16 8192");
    EXPECT_EQ (sounded.back(), "on 16 60 80");

    // Time 0.75 is beat 2.5, already on the grid, so snapping leaves the expected value as it is.
    mouse.drag (bandX (0.75), bandY (0.9));
    mouse.release (bandX (0.75), bandY (0.9));
    const auto points = curveOf (curve, id);
    EXPECT_NEAR (points[1].time, 0.75, 1e-6);
    EXPECT_NEAR (points[1].value, 0.9, 1e-6);
    // Controller 123 is MIDI's All Notes Off.
    EXPECT_EQ (preview.drain().back(), "cc 16 123 0") << "the release silences the audition";
}

TEST_F (PianoRollEditorOnNoteExpression, ANoteRemovedDuringItsPointDragEndsTheDragWithoutAChange)
{
    for (const auto& curve : kCurves)
    {
        startAfresh (curve);
        const int id = addNoteWithCurve (curve, { { 0.0, 0.2 }, { 0.5, 0.6 }, { 1.0, 0.2 } });
        // A second note with a curve of its own stays in the store, so a drag that fell back to
        // another note or to a stale place in the list would show up as a changed curve.
        const int other = addNote (64, 4.0, 2.0);
        (store().*curve.setPoints) (other, { { 0.0, 0.3 }, { 1.0, 0.3 } });
        roll.syncNoteCache();
        roll.selection.focusNoteId = id;

        mouse.press (bandX (0.5), bandY (0.6));
        ASSERT_NE (roll.gestures.editGestureKind, 0) << curve.name;

        // An undo or a linked instance takes the note away under the drag.
        store().removeNote (id);
        roll.syncNoteCache();

        mouse.drag (bandX (0.8), bandY (0.9));
        mouse.release (bandX (0.8), bandY (0.9));

        ASSERT_EQ (notes().size(), 1u) << curve.name;
        EXPECT_EQ (curveOf (curve, other).size(), 2u) << curve.name << ": no other note's curve is touched";
        EXPECT_DOUBLE_EQ (curveOf (curve, other)[1].value, 0.3) << curve.name;
        EXPECT_FALSE (roll.onNoteExpression.pan.lanePointDragActive || roll.onNoteExpression.pressure.lanePointDragActive
                      || roll.onNoteExpression.slide.lanePointDragActive)
            << curve.name;
        EXPECT_EQ (roll.gestures.editGestureKind, 0) << curve.name;
    }
}

TEST_F (PianoRollEditorOnNoteExpression, ADoubleClickDeletesAPointButNeverTheFirstAndLeavesAtLeastTwo)
{
    // clicked is the index in points that gets the double-click, left the number of points
    // expected afterwards.
    struct Case
    {
        const char* what;
        CurvePointList points;
        int clicked;
        size_t left;
    };

    // Each refusal isolates one rule: the second case has three points, so just being first
    // protects the point; in the third the point is not the first, so just the minimum of two
    // does.
    const Case cases[] = {
        { "a middle point goes", { { 0.0, 0.5 }, { 0.5, 0.8 }, { 1.0, 0.5 } }, 1, 2 },
        { "the first point stays", { { 0.0, 0.5 }, { 0.5, 0.8 }, { 1.0, 0.5 } }, 0, 3 },
        { "two points stay", { { 0.0, 0.5 }, { 1.0, 0.2 } }, 1, 2 },
    };

    for (const auto& curve : kCurves)
    {
        for (const auto& c : cases)
        {
            startAfresh (curve);
            const int id = addNoteWithCurve (curve, c.points);
            roll.selection.focusNoteId = id;

            const auto& p = c.points[(size_t) c.clicked];
            mouse.doubleClick (bandX (p.time), bandY (p.value));

            const auto after = curveOf (curve, id);
            EXPECT_EQ (after.size(), c.left) << curve.name << ": " << c.what;
            // The note was added without pitch points, so one found here could come from nothing
            // but the double-click.
            EXPECT_TRUE (noteWithId (notes(), id).pitchPoints.empty()) << curve.name << ": the pitch curve stays as it was";
        }
    }
}

TEST_F (PianoRollEditorOnNoteExpression, BesideEveryNoteAndBandThePencilAsksForThePitchLayer)
{
    for (const auto& curve : kCurves)
    {
        startAfresh (curve);
        addNoteWithCurve (curve, { { 0.0, 0.5 }, { 1.0, 0.5 } });
        // The banner of the previous pass would otherwise satisfy the checks below.
        roll.notices = {};

        // The note covers beats 1 to 3 and its band rises from row 60, so beat 5 at pitch 55 is to
        // the right of both and below them.
        mouse.click (xAt (5.0), yAt (55));

        EXPECT_EQ (notes().size(), 1u) << curve.name << ": no note drawn";
        EXPECT_TRUE (roll.notices.bannerActive);
        EXPECT_EQ (roll.notices.bannerLine1, "Switch to Pitch mode to place notes");
        EXPECT_EQ (roll.notices.bannerLine2, "Press Alt+1 or click the Pitch lane button");
    }
}

TEST_F (PianoRollEditorOnNoteExpression, TheBandRestsOnTheLowestPitchTheCurveReachesAndMapsFiveRowsToTheValues)
{
    const int flat = addNote (60, 1.0, 2.0);
    const int dipping = addNote (60, 4.0, 2.0, { { 0.0, 0.0 }, { 0.5, -2.0 }, { 1.0, 0.0 } });
    // A dip of 1.5 semitones gives a baseline at 58.5: the lowest pitch is not rounded to a whole
    // row.
    const int halfDip = addNote (60, 7.0, 2.0, { { 0.0, 0.0 }, { 0.5, -1.5 }, { 1.0, 0.0 } });

    EXPECT_FLOAT_EQ (roll.getExpressionBandBaseline (*roll.findCachedNote (flat)), yAt (60));
    EXPECT_FLOAT_EQ (roll.getExpressionBandBaseline (*roll.findCachedNote (dipping)), yAt (58)) << "two rows lower";
    EXPECT_FLOAT_EQ (roll.getExpressionBandBaseline (*roll.findCachedNote (halfDip)), yAt (58.5));

    // Offsets are pixels from the baseline, negative upwards, and five 20 px rows make 100 px: -50
    // gives 0.5, while -150 would give 1.5 and +10 would give -0.1, so these two are held at 1 and
    // 0.
    EXPECT_DOUBLE_EQ (roll.panOffsetToValue (-50.0f), 0.5);
    EXPECT_DOUBLE_EQ (roll.pressureOffsetToValue (-150.0f), 1.0);
    EXPECT_DOUBLE_EQ (roll.slideOffsetToValue (10.0f), 0.0);
    EXPECT_FLOAT_EQ (roll.panValueToOffset (0.5), -50.0f);

    roll.view.zoomY = 1.0e-4f;  // a row under 0.001 px
    ASSERT_LT (roll.getRowHeight(), 0.001f);
    // Five such rows are under 0.005 px, so plain division would give at least 0.02; an exact 0
    // shows that rows this thin are not divided by.
    EXPECT_DOUBLE_EQ (roll.panOffsetToValue (-1.0e-4f), 0.0);
}

TEST_F (PianoRollEditorOnNoteExpression, OfTwoPointsWithinReachTheEarlierNoteThenTheLowerIndexIsHit)
{
    for (const auto& curve : kCurves)
    {
        startAfresh (curve);
        const int first = addNoteWithCurve (curve, { { 0.5, 0.5 }, { 0.51, 0.52 } });
        const int second = addNote (60, 1.02, 2.0);  // its point 2 px right of the first note's
        (store().*curve.setPoints) (second, { { 0.5, 0.5 } });
        roll.syncNoteCache();

        // The pointer is at (250, 299). The first note's points lie at (246, 300) and (248, 298),
        // the second note's at (248, 300), so index 0 is the farthest of the three and still wins:
        // order decides, not distance.
        const auto hit = roll.findExpressionBandPointAt (PianoRollEditor::onNoteCurveOfLayer (curve.editLayer),
                                                         bandX (0.51) + 2.0f, bandY (0.51));
        EXPECT_EQ (hit.noteId, first) << curve.name;
        EXPECT_EQ (hit.index, 0) << curve.name;

        const auto missed = roll.findExpressionBandPointAt (PianoRollEditor::onNoteCurveOfLayer (curve.editLayer),
                                                            bandX (0.5) - 9.0f, bandY (0.5));
        EXPECT_FALSE (missed.isHit()) << curve.name << ": 9 px to the side";
    }
}
} // namespace nvtest
