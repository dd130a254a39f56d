#include "roll/editing/RollEditingFixture.h"

#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <algorithm>

// Pitch-point drags: an end point carrying the note's edge, a middle point between its
// neighbours, the bend range, a group of selected points, the presses that start them, and the
// open LFO dialog following the curve.

namespace nvtest
{
namespace
{
// A 2-beat note on row 60 from beat 2: note time t lies at x = 246 + 200 t, value v at y = 350 - 20 v.
constexpr float xOf (double t) { return static_cast<float> (246.0 + 200.0 * t); }
constexpr float yOf (double v) { return static_cast<float> (350.0 - 20.0 * v); }

CurvePointList flatPoints (std::initializer_list<double> times)
{
    CurvePointList points;

    for (const double t : times)
        points.push_back (CurvePoint (t, 0.0));

    return points;
}

void expectCurve (const Note& note, const std::vector<std::pair<double, double>>& expected, const std::string& what)
{
    ASSERT_EQ (note.pitchPoints.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (note.pitchPoints[i].time, expected[i].first, 1e-9) << what << ", point " << i;
        EXPECT_NEAR (note.pitchPoints[i].value, expected[i].second, 1e-9) << what << ", point " << i;
    }
}

using Pairs = std::set<std::pair<int, int>>;

Pairs pairsOf (const PointSelection& selection)
{
    return Pairs (selection.begin(), selection.end());
}
} // namespace

class PianoRollEditorPointDrags : public RollEditingFixture
{
public:
    PianoRollEditorPointDrags() { roll.tools.currentTool = RollToolState::pointTool; }

    Note note() const { return notes().front(); }
};

TEST_F (PianoRollEditorPointDrags, TheLastPointCarriesTheEndAndTheOtherPointsStayWhereTheySound)
{
    auto points = flatPoints ({ 0.0, 0.5, 0.75, 1.0 });
    points[1].value = 1.0;
    const int id = addNote (60, 2.0, 2.0, points);

    mouse.press (xOf (1.0), yOf (0.0));

    // Past the end, to beat 5: the points at beats 3 and 3.5 stay there.
    mouse.drag (xAt (5.0), yOf (0.0));
    EXPECT_DOUBLE_EQ (note().startBeat, 2.0);
    EXPECT_DOUBLE_EQ (note().lengthBeats, 3.0);
    expectCurve (note(), { { 0.0, 0.0 }, { 1.0 / 3.0, 1.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, "lengthened");

    // Back inside, to beat 3.25: the point at beat 3.5 now lies beyond the end and goes.
    mouse.drag (xAt (3.25), yOf (0.0));
    EXPECT_DOUBLE_EQ (note().lengthBeats, 1.25);
    expectCurve (note(), { { 0.0, 0.0 }, { 0.8, 1.0 }, { 1.0, 0.0 } }, "shortened");
    EXPECT_EQ (roll.gestures.dragPointIndex, 2);
    EXPECT_EQ (pairsOf (roll.selection.selectedPoints), (Pairs { { id, 2 } }));

    // The drag goes on with the new last point.
    mouse.drag (xAt (3.5), yOf (0.0));
    EXPECT_DOUBLE_EQ (note().lengthBeats, 1.5);
    mouse.release (xAt (3.5), yOf (0.0));

    store().undo();
    EXPECT_DOUBLE_EQ (note().lengthBeats, 2.0);
    EXPECT_EQ (note().pitchPoints.size(), 4u);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorPointDrags, ALongDragBetweenTwoBlocksStillEndsItsSound)
{
    addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.5, 1.0 }));

    // Forty events of a wheel and three controllers each, and no block drains the ring meanwhile.
    mouse.press (xOf (0.5), yOf (0.0));

    for (int i = 0; i < 40; ++i)
        mouse.drag (xOf (0.5), yOf ((i % 8) * 0.25));

    mouse.release (xOf (0.5), yOf (0.0));

    const auto heard = preview.drainAll();
    ASSERT_GE (heard.size(), 4u);
    EXPECT_EQ (std::vector<std::string> (heard.end() - 4, heard.end()),
               (std::vector<std::string> { "wheel 16 8192", "off 16 60", "cc 16 120 0", "cc 16 123 0" }));
    EXPECT_EQ (std::count (heard.begin(), heard.end(), "on 16 60 80"), 1);
}

TEST_F (PianoRollEditorPointDrags, TheFirstPointCarriesTheStartWithTheEndFixed)
{
    struct Case
    {
        const char* what;
        double toBeat;
        double start, length;
        double middleTime;
    };

    // The middle point sounds at beat 3 throughout.
    const Case cases[] = {
        { "right shortens", 2.5, 2.5, 1.5, 1.0 / 3.0 },
        { "left lengthens", 1.5, 1.5, 2.5, 0.6 },
    };

    for (const auto& c : cases)
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.5, 1.0 }));
        mouse.press (xOf (0.0), yOf (0.0));
        mouse.drag (xAt (c.toBeat), yOf (0.0));
        mouse.release (xAt (c.toBeat), yOf (0.0));

        EXPECT_DOUBLE_EQ (note().startBeat, c.start) << c.what;
        EXPECT_DOUBLE_EQ (note().lengthBeats, c.length) << c.what;
        expectCurve (note(), { { 0.0, 0.0 }, { c.middleTime, 0.0 }, { 1.0, 0.0 } }, c.what);
    }
}

TEST_F (PianoRollEditorPointDrags, TheFirstPointThreeRowsUpMovesTheNoteAndTheCurveStartsAtZero)
{
    auto points = flatPoints ({ 0.0, 0.5, 1.0 });
    points[1].value = 1.0;
    addNote (60, 2.0, 2.0, points);

    mouse.press (xOf (0.0), yOf (0.0));
    mouse.drag (xOf (0.0), yOf (3.0));
    EXPECT_EQ (note().noteNumber, 63);
    expectCurve (note(), { { 0.0, 0.0 }, { 0.5, -2.0 }, { 1.0, -3.0 } }, "rebased");

    // The drag goes on from the rebased curve: holding still changes nothing more.
    mouse.drag (xOf (0.0), yOf (3.0));
    mouse.release (xOf (0.0), yOf (3.0));
    EXPECT_EQ (note().noteNumber, 63);
    expectCurve (note(), { { 0.0, 0.0 }, { 0.5, -2.0 }, { 1.0, -3.0 } }, "held");

    // With Ctrl the curve keeps its start.
    store().undo();
    roll.syncNoteCache();
    mouse.press (xOf (0.0), yOf (0.0));
    mouse.drag (xOf (0.0), yOf (3.0), RollMouseDriver::ctrl());
    mouse.release (xOf (0.0), yOf (3.0));
    EXPECT_EQ (note().noteNumber, 60);
    EXPECT_DOUBLE_EQ (note().pitchPoints.front().value, 3.0);
}

TEST_F (PianoRollEditorPointDrags, AMiddlePointStopsShortOfItsNeighbourAndWithAltPassesIt)
{
    const int id = addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.25, 0.5, 1.0 }));

    mouse.press (xOf (0.25), yOf (0.0));
    mouse.drag (xOf (0.77), yOf (0.0));
    EXPECT_NEAR (note().pitchPoints[1].time, 0.4999, 1e-12);
    EXPECT_EQ (roll.gestures.dragPointIndex, 1);

    // With Alt it passes the neighbour; the drag and the selection follow it.
    mouse.drag (xOf (0.77), yOf (0.0), RollMouseDriver::alt());
    expectCurve (note(), { { 0.0, 0.0 }, { 0.5, 0.0 }, { 0.77, 0.0 }, { 1.0, 0.0 } }, "passed");
    EXPECT_EQ (roll.gestures.dragPointIndex, 2);
    EXPECT_EQ (pairsOf (roll.selection.selectedPoints), (Pairs { { id, 2 } }));

    mouse.drag (xOf (0.27), yOf (1.0), RollMouseDriver::alt());
    expectCurve (note(), { { 0.0, 0.0 }, { 0.27, 1.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } }, "passed back");
    EXPECT_EQ (roll.gestures.dragPointIndex, 1);
    EXPECT_EQ (pairsOf (roll.selection.selectedPoints), (Pairs { { id, 1 } }));
    mouse.release (xOf (0.27), yOf (1.0));
}

TEST_F (PianoRollEditorPointDrags, TheBendRangeStopsASinglePointAndAGroup)
{
    processor.mpePitchBendRange = 2;
    const int id = addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.25, 0.5, 0.75, 1.0 }));

    mouse.press (xOf (0.5), yOf (0.0));
    mouse.drag (xOf (0.5), yOf (3.0));
    EXPECT_DOUBLE_EQ (note().pitchPoints[2].value, 2.0);
    {
        // The status line shows the warning, with the tool's picture.
        juce::String line;
        const juce::Image* picture = nullptr;
        roll.getToolHintText (line, picture);
        EXPECT_EQ (line, "Max pitch bend range reached (+/-2st)");
        EXPECT_NE (picture, nullptr);
    }

    mouse.drag (xOf (0.5), yOf (1.0));
    EXPECT_DOUBLE_EQ (note().pitchPoints[2].value, 1.0);
    EXPECT_TRUE (roll.hints.toolHoverHintText.isEmpty());
    mouse.release (xOf (0.5), yOf (1.0));

    store().undo();
    roll.syncNoteCache();
    roll.selection.selectedPoints.clear();

    for (const int i : { 1, 2, 3 })
        roll.selection.selectedPoints.insert (id, i);

    // The first of the three: the middle one lies under the centre grip of their box, which moves
    // them as a box instead.
    mouse.press (xOf (0.25), yOf (0.0));
    mouse.drag (xOf (0.25), yOf (3.0));
    mouse.release (xOf (0.25), yOf (3.0));
    expectCurve (note(), { { 0.0, 0.0 }, { 0.25, 2.0 }, { 0.5, 2.0 }, { 0.75, 2.0 }, { 1.0, 0.0 } }, "group");
}

TEST_F (PianoRollEditorPointDrags, AGroupStopsShortOfAnUnselectedPointAndKeepsItsSelection)
{
    auto points = flatPoints ({ 0.0, 0.25, 0.375, 0.5, 0.75, 1.0 });
    points[4].value = -1.0;
    const int id = addNote (60, 2.0, 2.0, points);

    for (const int i : { 1, 2, 3 })
        roll.selection.selectedPoints.insert (id, i);

    // A beat to the right and a row up: all three meet the unselected point and stop short of it.
    mouse.press (xOf (0.5), yOf (0.0));
    mouse.drag (xOf (1.0), yOf (1.0));
    expectCurve (note(), { { 0.0, 0.0 }, { 0.749, 1.0 }, { 0.749, 1.0 }, { 0.749, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } },
                 "stopped short");
    EXPECT_EQ (pairsOf (roll.selection.selectedPoints), (Pairs { { id, 1 }, { id, 2 }, { id, 3 } }));

    // Back to a quarter beat: the same three points, in their order, the unselected one untouched.
    mouse.drag (xOf (0.625), yOf (1.0));
    expectCurve (note(), { { 0.0, 0.0 }, { 0.375, 1.0 }, { 0.5, 1.0 }, { 0.625, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } },
                 "back");
    mouse.release (xOf (0.625), yOf (1.0));
    EXPECT_EQ (pairsOf (roll.selection.selectedPoints), (Pairs { { id, 1 }, { id, 2 }, { id, 3 } }));

    store().undo();
    expectCurve (note(), { { 0.0, 0.0 }, { 0.25, 0.0 }, { 0.375, 0.0 }, { 0.5, 0.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } },
                 "one undo step");
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorPointDrags, SelectedEndsOfAGroupMoveTheNoteOrItsEdge)
{
    struct Case
    {
        const char* what;
        std::vector<int> selected;
        int pressed;
        double deltaBeats;
        double start, length;
        std::vector<double> times;
    };

    // Unselected points stay at their beats (2, 2.5, 2.75, 3, 3.5, 4 at first).
    const Case cases[] = {
        { "first and last: the note moves", { 0, 5 }, 0, 1.0, 3.0, 2.0, { 0.0, 0.25, 0.375, 0.5, 0.75, 1.0 } },
        { "first: the start moves", { 0, 1 }, 0, -0.5, 1.5, 2.5, { 0.0, 0.2, 0.5, 0.6, 0.8, 1.0 } },
        { "last: the end moves", { 4, 5 }, 5, 0.5, 2.0, 2.5, { 0.0, 0.2, 0.3, 0.4, 0.8, 1.0 } },
    };

    for (const auto& c : cases)
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        const int id = addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.25, 0.375, 0.5, 0.75, 1.0 }));
        roll.selection = {};

        for (const int i : c.selected)
            roll.selection.selectedPoints.insert (id, i);

        const double pressedTime = c.pressed == 0 ? 0.0 : 1.0;
        mouse.press (xOf (pressedTime), yOf (0.0));
        mouse.drag (xOf (pressedTime) + static_cast<float> (100.0 * c.deltaBeats), yOf (0.0));
        mouse.release (xOf (pressedTime) + static_cast<float> (100.0 * c.deltaBeats), yOf (0.0));

        EXPECT_DOUBLE_EQ (note().startBeat, c.start) << c.what;
        EXPECT_DOUBLE_EQ (note().lengthBeats, c.length) << c.what;
        ASSERT_EQ (note().pitchPoints.size(), c.times.size()) << c.what;

        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR (note().pitchPoints[i].time, c.times[i], 1e-9) << c.what << ", point " << i;
    }
}

TEST_F (PianoRollEditorPointDrags, ASelectedSegmentOrAShiftPressOnTheNoteDragsTheSelectedPoints)
{
    struct Case
    {
        const char* what;
        RollToolState::Tool tool;
        juce::ModifierKeys keys;
    };

    const Case cases[] = {
        { "Pencil on the selected segment", RollToolState::pencilTool, {} },
        { "Point tool with Shift on the note", RollToolState::pointTool, RollMouseDriver::shift() },
    };

    for (const auto& c : cases)
    {
        for (const auto& n : notes())
            store().removeNote (n.id);

        const int id = addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.25, 0.5, 1.0 }));
        roll.tools.currentTool = c.tool;
        roll.selection = {};
        roll.selection.selectedPoints.insert (id, 1);
        roll.selection.selectedPoints.insert (id, 2);
        roll.selection.selectedSegments.insert ({ id, 1 });
        preview.drain();

        mouse.press (xOf (0.375), yOf (0.0), c.keys);
        EXPECT_TRUE (roll.gestures.pointDragActive) << c.what;
        EXPECT_EQ (roll.gestures.dragPointIndex, 1) << c.what;

        // The expression defaults go first, then the note's own expression at the point.
        const std::vector<std::string> defaults { "cc 16 10 64", "cc 16 74 64", "pressure 16 127" };
        std::vector<std::string> heard (defaults);
        heard.push_back ("wheel 16 8192");
        heard.insert (heard.end(), defaults.begin(), defaults.end());
        heard.push_back ("on 16 60 80");
        EXPECT_EQ (preview.drain(), heard) << c.what;

        mouse.drag (xOf (0.375), yOf (1.0), c.keys);
        mouse.release (xOf (0.375), yOf (1.0));
        expectCurve (note(), { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } }, c.what);
    }
}

TEST_F (PianoRollEditorPointDrags, OtherLayersAndSeveralSelectedNotesLeaveThePointsToTheNotePress)
{
    auto points = flatPoints ({ 0.0, 0.5, 1.0 });
    points[1].value = 1.0;
    const int id = addNote (60, 2.0, 2.0, points);
    const int other = addNote (50, 2.0, 2.0);

    struct Case
    {
        const char* what;
        RollToolState::Tool tool;
        int layer;
        std::set<int> selectedNotes;
        float x, y;
        bool dragsPoint;
    };

    const Case cases[] = {
        { "Point tool in the Pan layer on a point", RollToolState::pointTool, 1, {}, xOf (0.5), yOf (1.0), false },
        { "Point tool in the Pan layer on a segment", RollToolState::pointTool, 1, {}, xOf (0.25), yOf (0.5), false },
        { "Pencil with two notes selected", RollToolState::pencilTool, 0, { id, other }, xOf (0.5), yOf (1.0), false },
        { "Pencil with one note selected", RollToolState::pencilTool, 0, { id }, xOf (0.5), yOf (1.0), true },
    };

    for (const auto& c : cases)
    {
        roll.tools.currentTool = c.tool;
        roll.tools.toolSubState = c.layer;
        roll.selection = {};
        roll.selection.selectedNoteIds = c.selectedNotes;

        mouse.press (c.x, c.y);
        EXPECT_EQ (roll.gestures.pointDragActive, c.dragsPoint) << c.what;
        EXPECT_EQ (roll.noteGestures.noteMoveActive, ! c.dragsPoint) << c.what;
        EXPECT_EQ (roll.noteGestures.movingNoteId, c.dragsPoint ? -1 : id) << c.what;
        EXPECT_EQ (roll.noteGestures.pendingSegmentNoteId, -1) << c.what;
        EXPECT_FALSE (roll.noteGestures.handleDragActive) << c.what;
        mouse.release (c.x, c.y);
    }
}

TEST_F (PianoRollEditorPointDrags, TheOpenLfoDialogFollowsTheCurveAndItsRangeFollowsItsEnds)
{
    const int id = addNote (60, 2.0, 2.0, flatPoints ({ 0.0, 0.25, 0.5, 0.75, 1.0 }));

    auto dialog = std::make_unique<LFODialog>();
    auto* lfo = dialog.get();
    lfo->noteId = id;
    lfo->firstPoint = 1;
    lfo->lastPoint = 2;
    lfo->t0 = 0.25;
    lfo->t1 = 0.5;
    lfo->workingCurve = note().pitchPoints;
    lfo->setVisible (true);
    roll.dialogs.lfoDialog = std::move (dialog);

    // A point after the range: the dialog's copy follows it.
    mouse.press (xOf (0.75), yOf (0.0));
    mouse.drag (xOf (0.75), yOf (1.0));
    mouse.release (xOf (0.75), yOf (1.0));
    EXPECT_DOUBLE_EQ (lfo->workingCurve[3].value, 1.0);
    EXPECT_FALSE (lfo->hasChangeCallback());

    // The range's end point: it stays in its place among the points even with Alt, and the range
    // ends where it went, with a change callback.
    mouse.press (xOf (0.5), yOf (0.0));
    mouse.drag (xOf (0.9), yOf (2.0), RollMouseDriver::alt());
    EXPECT_NEAR (note().pitchPoints[2].time, 0.749, 1e-12);
    EXPECT_DOUBLE_EQ (note().pitchPoints[2].value, 2.0);
    EXPECT_NEAR (lfo->t1, 0.749, 1e-12);
    EXPECT_DOUBLE_EQ (lfo->p1, 2.0);
    EXPECT_DOUBLE_EQ (lfo->t0, 0.25);
    EXPECT_TRUE (lfo->hasChangeCallback());
    mouse.release (xOf (0.9), yOf (2.0));

    // The range's end point in the dialog's copy carries the range's end value.
    EXPECT_DOUBLE_EQ (lfo->workingCurve[2].value, 2.0);
}
} // namespace nvtest
