/*
 * Presses the clipboard keys on a roll built by the fixture and reads back the store, the
 * selection and the key commands' clipboard fields. A copy leaves its shape in two curve
 * clipboards along with its length and source kind, and a later paste picks its target from what
 * the panel shows at that moment. The tests therefore set the lane kind, range, cursor or marker
 * between the two presses. Notes go the same way, but their paste also depends on which sources
 * still exist in the store.
 */
#include "roll/editing/keys/RollKeysFixture.h"

// The clipboard keys: a curve range copies as a shape over 0..1 into both curve clipboards and is
// laid over the target range; notes copy relative to their earliest start and paste at the cursor,
// linked or not; Ctrl+B places copies right after the selection.

namespace nvtest
{
namespace
{
// Reduces the points to pairs that compare and print as a whole vector. Handles are dropped, so a
// test that cares about them has to read the points themselves.
std::vector<std::pair<double, double>> timesAndValues (const CurvePointList& points)
{
    std::vector<std::pair<double, double>> result;

    for (const auto& p : points)
        result.emplace_back (p.time, p.value);

    return result;
}
} // namespace

class PianoRollEditorClipboardKeys : public RollKeysFixture
{
public:
    // Takes a lower-case letter, from which the control character is counted: 'c' gives 3 and 'v'
    // gives 22. An upper-case letter would give a negative number here.
    bool ctrlKey (char letter, juce::ModifierKeys mods = ctrl)
    {
        return key (letter, mods, static_cast<juce::juce_wchar> (letter - 'a' + 1));
    }

    /** A lane with the points, shown in the open EXPRESSION panel. */
    int showLane (const CurvePointList& points)
    {
        const int laneId = store().addCcLane (1, "Mod");
        store().replaceCcLanePoints (laneId, points);
        // The keys act on the lane the view shows, so adding one to the store is not enough. Kind
        // 4 is the CC lane, and the index field then carries the lane's id rather than its
        // position.
        roll.view.expressionPanelOpen = true;
        roll.view.expressionLaneKind = 4;
        roll.view.expressionLaneIndex = laneId;
        return laneId;
    }

    // Writes the range straight into the panel's state, in beats, with no pointer gesture
    // involved.
    void selectLaneRange (double from, double to)
    {
        roll.expressionPanel.ccRangeSelectionShown = true;
        roll.expressionPanel.ccRangeSelectionBeats = { from, to };
    }

    // Looks the lane up by id among the store's current lanes, so a call after a paste sees the
    // result. An unknown id gives an empty list.
    CurvePointList lanePoints (int laneId)
    {
        for (const auto& lane : store().copyCcLanes())
            if (lane.id == laneId)
                return lane.points;

        return {};
    }
};

TEST_F (PianoRollEditorClipboardKeys, ACcRangeCopiesIntoBothClipboardsAndPastesOntoANotesPressureCutAtItsEnd)
{
    // The range 1 to 3 cuts both slopes of this triangle halfway, where no point lies, so the copy
    // has to work out end values of 0.5. The peak at beat 2 becomes (2 - 1) / 2 = 0.5 in the
    // shape.
    showLane ({ { 0.0, 0.0 }, { 2.0, 1.0 }, { 4.0, 0.0 } });
    selectLaneRange (1.0, 3.0);

    EXPECT_TRUE (ctrlKey ('c'));
    const auto& kc = roll.keyCommands;
    const std::vector<std::pair<double, double>> shape { { 0.0, 0.5 }, { 0.5, 1.0 }, { 1.0, 0.5 } };
    EXPECT_EQ (timesAndValues (kc.ccClipboard), shape);
    EXPECT_EQ (timesAndValues (kc.curveClipboard), shape);
    EXPECT_EQ (kc.clipboardSourceKind, 4);
    EXPECT_DOUBLE_EQ (kc.clipboardLength, 2.0);

    // Onto a note's pressure from the middle: the two beats' length is taken as two note lengths,
    // so the shape runs to the note's end and is cut there.
    const int id = addNote (60, 0.0, 4.0);
    // Both old points lie before the paste position of 0.5 and must survive it.
    store().setPressurePoints (id, { { 0.0, 0.2 }, { 0.25, 0.3 } });
    roll.selection.focusNoteId = id;
    roll.view.expressionLaneKind = 1;
    roll.expressionPanel.exprPasteCursorShown = true;
    roll.expressionPanel.exprPasteCursorNoteId = id;
    roll.expressionPanel.exprPasteCursorFraction = 0.5;

    EXPECT_TRUE (ctrlKey ('v'));
    // The target runs from 0.5 to 1.0, so the shape's times 0, 0.5 and 1 land at 0.5, 0.75 and
    // 1.0. The values are not scaled.
    EXPECT_EQ (timesAndValues (notes().front().pressurePoints),
               (std::vector<std::pair<double, double>> { { 0.0, 0.2 }, { 0.25, 0.3 }, { 0.5, 0.5 }, { 0.75, 1.0 }, { 1.0, 0.5 } }));
}

TEST_F (PianoRollEditorClipboardKeys, WithoutRangeOrCursorACurveStartsAtTheRollCursorAndATinyLengthSpansAFifth)
{
    const int id = addNote (60, 0.0, 4.0);
    store().setPressurePoints (id, { { 0.0, 0.5 }, { 1.0, 0.5 } });
    roll.selection.focusNoteId = id;
    roll.view.expressionPanelOpen = true;
    roll.view.expressionLaneKind = 1;
    // With no paste cursor shown, the marker decides: beat 1 in a note of four beats from beat 0
    // is the fraction 0.25.
    roll.tools.markerBeat = 1.0;

    auto& kc = roll.keyCommands;
    kc.curveClipboard = { { 0.0, 0.1 }, { 1.0, 0.9 } };
    // Too short to be a usable span, so the paste takes 0.2 of the note instead and the second
    // point lands at 0.25 + 0.2 = 0.45.
    kc.clipboardLength = 0.005;

    EXPECT_TRUE (ctrlKey ('v'));
    const auto points = timesAndValues (notes().front().pressurePoints);
    ASSERT_EQ (points.size(), 4u);
    EXPECT_DOUBLE_EQ (points[1].first, 0.25);
    EXPECT_DOUBLE_EQ (points[1].second, 0.1);
    EXPECT_NEAR (points[2].first, 0.45, 1e-12);
    EXPECT_DOUBLE_EQ (points[2].second, 0.9);
}

TEST_F (PianoRollEditorClipboardKeys, ACcRangePastedIntoARangeOfTheSameLengthKeepsItsHandleWidths)
{
    CurvePoint bent (2.0, 0.8);
    bent.handleInX = -0.5;
    bent.handleOutX = 0.5;
    bent.handleOutY = 0.1;
    // The last point at 12 keeps the curve running past the target range 5 to 7.
    const int laneId = showLane ({ { 0.0, 0.2 }, bent, { 4.0, 0.2 }, { 12.0, 0.2 } });
    selectLaneRange (1.0, 3.0);
    EXPECT_TRUE (ctrlKey ('c'));

    // Source and target are both two beats long, so whatever scaling the handles undergo on the
    // way through the 0..1 shape must cancel out.
    selectLaneRange (5.0, 7.0);
    EXPECT_TRUE (ctrlKey ('v'));

    const auto points = lanePoints (laneId);
    // The bent point sits in the middle of 1 to 3 and so arrives in the middle of 5 to 7, at beat
    // 6. Its time has been scaled twice, hence the tolerance.
    const auto pasted = std::find_if (points.begin(), points.end(), [] (const CurvePoint& p) { return std::abs (p.time - 6.0) < 1e-9; });
    ASSERT_NE (pasted, points.end());
    EXPECT_DOUBLE_EQ (pasted->handleInX, -0.5);
    EXPECT_DOUBLE_EQ (pasted->handleOutX, 0.5);
    EXPECT_DOUBLE_EQ (pasted->handleOutY, 0.1);
    EXPECT_DOUBLE_EQ (pasted->value, 0.8);
}

TEST_F (PianoRollEditorClipboardKeys, LinkedPasteJoinsALivingSourcesGroupAndAPlainOneForADeletedSource)
{
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (64, 3.0, 1.0);
    roll.selection.selectedNoteIds = { a, b };
    EXPECT_TRUE (ctrlKey ('c'));

    // The clipboard still holds this note after it leaves the store. The removal bypasses the
    // roll, so the roll's cache is brought up to date before the paste.
    store().removeNote (b);
    roll.syncNoteCache();
    roll.tools.markerBeat = 8.0;
    EXPECT_TRUE (ctrlKey ('v', ctrlShift));

    // Read after the paste, because it is the linked paste that gives the source its group.
    const auto source = *store().findNote (a);
    EXPECT_GT (source.linkGroup, 0) << "the living source got a group";

    std::vector<std::tuple<int, double, int>> pasted;

    for (const auto& n : notes())
        if (n.id != a)
            pasted.emplace_back (n.noteNumber, n.startBeat, n.linkGroup);

    // The earliest copied start is 2 and the marker is at 8, so the notes move by 6 beats: 2 to 8
    // and 3 to 9. The note whose source is gone gets group 0.
    EXPECT_EQ (pasted, (std::vector<std::tuple<int, double, int>> { { 60, 8.0, source.linkGroup }, { 64, 9.0, 0 } }));
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u);
    EXPECT_EQ (roll.selection.selectedNoteIds.count (a), 0u);

    EXPECT_TRUE (ctrlKey ('v'));
    EXPECT_EQ (notes().back().linkGroup, 0) << "a plain paste links nothing";
}

TEST_F (PianoRollEditorClipboardKeys, CtrlBPlacesCopiesRightAfterTheSelectionsSpan)
{
    const int a = addNote (60, 1.0, 1.0);
    const int b = addNote (64, 2.5, 1.0);
    roll.selection.selectedNoteIds = { a, b };

    EXPECT_TRUE (ctrlKey ('b'));

    std::vector<std::pair<int, double>> all;

    for (const auto& n : notes())
        all.emplace_back (n.noteNumber, n.startBeat);

    // The selection spans 1.0 to 3.5, the end of the later note, so the copies are shifted by 2.5
    // beats: 1.0 to 3.5 and 2.5 to 5.0.
    EXPECT_EQ (all, (std::vector<std::pair<int, double>> { { 60, 1.0 }, { 64, 2.5 }, { 60, 3.5 }, { 64, 5.0 } }));
    EXPECT_EQ (roll.selection.selectedNoteIds.count (a), 0u) << "the copies are the selection";
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u);

    EXPECT_TRUE (ctrlKey ('z'));
    EXPECT_EQ (notes().size(), 2u) << "one undo step";
}
} // namespace nvtest
