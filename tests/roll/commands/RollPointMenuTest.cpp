/*
 * Each test selects points, captures them with capturePointMenu() into a PointMenuContext, and
 * then builds the menu from that context or passes it on with an item id as the answer. The
 * results are read back from the store, from the copied pitch or from the dialog requests on the
 * roll. Since the context is a copy, it keeps its points when the selection changes afterwards,
 * and several tests depend on that. Undo steps are counted with undoStepsAfter, which also takes
 * the edit back, so a redo comes before the edited notes are read.
 */
#include "roll/commands/RollNoteMenuFixture.h"

// The pitch-point menu: built on a copy of the point selection, its items delete, copy and paste
// pitches on exactly those points, each editing item one undo step.

namespace nvtest
{
class RollPointMenu : public RollNoteMenuFixture
{
public:
    // Times run evenly from 0 to 1 and values rise by 0.1, so a value tells which point it came
    // from: ramp (4) gives 0, 0.1, 0.2 and 0.3. The count must be at least 2, because count - 1 is
    // the divisor.
    static CurvePointList ramp (int count)
    {
        CurvePointList points;
        for (int i = 0; i < count; ++i)
            points.push_back ({ i / double (count - 1), i * 0.1 });
        return points;
    }

    // Replaces the selected points and captures them at once. Selected segments are left alone, so
    // segments set earlier in a test still shape the LFO range of the next capture.
    PointMenuContext select (std::initializer_list<std::pair<int, int>> points)
    {
        roll.selection.selectedPoints = {};
        for (const auto& [id, index] : points)
            roll.selection.selectedPoints.insert (id, index);
        return roll.capturePointMenu();
    }
};

TEST_F (RollPointMenu, TheMenuReadsItsCountAndOffersAnLfoOnlyOverOneNote)
{
    const int a = addNote (60, 0, 1, ramp (4)), b = addNote (64, 2, 1, ramp (4));

    // A single point gets the singular label and no LFO item, since a range needs two points of
    // one note. Paste is greyed until a pitch has been copied.
    auto items = itemsOf (roll.buildPointMenu (select ({ { a, 1 } })));
    EXPECT_NE (find (items, "Delete Point"), nullptr);
    EXPECT_FALSE (find (items, "Paste Pitch")->enabled);
    EXPECT_EQ (find (items, "Add LFO..."), nullptr);

    const auto one = select ({ { a, 1 }, { a, 3 } });
    items = itemsOf (roll.buildPointMenu (one));
    EXPECT_NE (find (items, "Delete 2 Points"), nullptr);
    ASSERT_NE (find (items, "Add LFO..."), nullptr);
    EXPECT_EQ (one.lfoNoteId, a);
    EXPECT_EQ (one.lfoFrom, 1);
    EXPECT_EQ (one.lfoTo, 3);

    roll.copiedPitch = 60.0;
    // Two points again, but on two notes: the count alone does not bring the LFO item, and
    // addLfoItem stays at 255.
    const auto two = select ({ { a, 1 }, { b, 1 } });
    items = itemsOf (roll.buildPointMenu (two));
    EXPECT_EQ (find (items, "Add LFO..."), nullptr);
    EXPECT_EQ (two.addLfoItem, 255);
    EXPECT_TRUE (find (items, "Paste Pitch")->enabled);

    // The older context is answered although the selection now holds points of two notes. The
    // request must carry 1 and 3 from the context and nothing from the live selection.
    roll.handlePointMenuResult (one, PointMenuContext::addLfo);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 1);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 3);
}

TEST_F (RollPointMenu, AddLfoSpansTheNotesFirstSegmentRunAndDropsEarlierRanges)
{
    const int a = addNote (60, 0, 1, ramp (7)), b = addNote (64, 2, 1, ramp (4));

    auto context = select ({ { a, 1 }, { a, 2 }, { a, 5 } });
    EXPECT_NE (find (itemsOf (roll.buildPointMenu (context)), "Delete 3 Points"), nullptr);
    EXPECT_EQ (context.lfoFrom, 1);
    EXPECT_EQ (context.lfoTo, 5) << "no segments: lowest to highest point";

    // Segments of another note do not count; this note's first run does: segments 3, 4 join
    // points 3..5 (the run at 0 belongs to b).
    roll.selection.selectedSegments = { { b, 0 }, { a, 3 }, { a, 4 } };
    context = select ({ { a, 1 }, { a, 2 } });
    EXPECT_EQ (context.lfoNoteId, a);
    EXPECT_EQ (context.lfoFrom, 3);
    EXPECT_EQ (context.lfoTo, 5);

    // Segments alone, without two points of one note, offer nothing.
    context = select ({ { a, 1 } });
    EXPECT_EQ (context.addLfoItem, 255);

    // Two ranges are put in place as if left by an earlier session. The segments chosen above are
    // still selected, so the request below gets 3 to 5 and not the 1 to 2 of the selected points.
    roll.lfoSession.targetRanges = { { 0, 2 }, { 4, 6 } };
    roll.handlePointMenuResult (select ({ { a, 1 }, { a, 2 } }), PointMenuContext::addLfo);
    EXPECT_TRUE (roll.lfoSession.targetRanges.empty()) << "the dialog opens on this range only";
    EXPECT_EQ (roll.lfoDialogRequest.noteId, a);
    EXPECT_EQ (roll.lfoDialogRequest.firstPoint, 3);
    EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 5);
}

TEST_F (RollPointMenu, DeleteRemovesExactlyTheChosenPointsInOneUndoStep)
{
    const int id = addNote (60, 0, 1, ramp (7));
    // A copy taken before the edit; the undo at the end is measured against its size.
    const auto before = stored (id)->pitchPoints;
    const auto context = select ({ { id, 2 }, { id, 5 } });

    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePointMenuResult (context, PointMenuContext::deletePoints); }), 1);
    store().redo(); // undoStepsAfter took the step back

    std::vector<double> values;
    for (const auto& p : stored (id)->pitchPoints)
        values.push_back (p.value);

    ASSERT_EQ (values.size(), 5u);
    // The values 0.2 and 0.5 are the ones gone. Removing index 2 and then index 5 of the shortened
    // list would take 0.6 instead, so this also checks that the indices still mean the original
    // points.
    const double expected[] { 0.0, 0.1, 0.3, 0.4, 0.6 };
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (values[i], expected[i], 1e-9);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());

    store().undo();
    EXPECT_EQ (stored (id)->pitchPoints.size(), before.size());
}

TEST_F (RollPointMenu, DeletingTheLastPointNeverLeavesTheNoteShorterThanAnEighth)
{
    // With point 2 gone, the new last point at 0.05 would end this one-beat note after 0.05 beats,
    // so the lower limit of 0.125 has to take over.
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 0.05, 0.5 }, { 0.1, 1.0 } });
    roll.handlePointMenuResult (select ({ { id, 2 } }), PointMenuContext::deletePoints);

    EXPECT_EQ (stored (id)->pitchPoints.size(), 2u);
    EXPECT_GE (stored (id)->lengthBeats, 0.125 - 1e-9);
}

TEST_F (RollPointMenu, TheLastPointGoneTheNoteEndsAtItsNewLastPointOrAnEighthOfABeat)
{
    struct Case
    {
        CurvePointList points;
        double length, expected;
    };

    // A note trimmed by the store ends at its new last point; one whose new last point sits at
    // its start keeps an eighth of a beat.
    for (const auto& c : { Case { { { 0.0, 0.0 }, { 0.5, 0.5 }, { 1.0, 1.0 } }, 2.0, 1.0 },
                           Case { { { 0.0, 0.0 }, { 1.0, 1.0 } }, 2.0, 0.125 } })
    {
        const int id = addNote (60, 1, c.length, c.points);
        const int last = (int) c.points.size() - 1;
        EXPECT_EQ (undoStepsAfter ([&] { roll.handlePointMenuResult (select ({ { id, last } }), PointMenuContext::deletePoints); }), 1);
        store().redo();
        EXPECT_EQ (stored (id)->pitchPoints.size(), c.points.size() - 1);
        EXPECT_NEAR (stored (id)->lengthBeats, c.expected, 1e-9);
        // Only the end moves; the trim must leave the start alone.
        EXPECT_DOUBLE_EQ (stored (id)->startBeat, 1.0);
    }
}

TEST_F (RollPointMenu, CopyAnAbsolutePitchAndPasteItOntoAnotherNote)
{
    const int from = addNote (64, 0, 1, { { 0.0, -2.5 }, { 1.0, 0.0 } });
    const int to = addNote (60, 2, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });

    EXPECT_FALSE (find (itemsOf (roll.buildPointMenu (select ({ { to, 0 } }))), "Paste Pitch")->enabled);
    // Copying only writes the roll's copied pitch, so it adds no undo step.
    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePointMenuResult (select ({ { from, 0 } }), PointMenuContext::copyPitch); }), 0);
    // The pitch is absolute: note 64 with a point at -2.5 gives 61.5. Pasted onto note 60, it is
    // stored as 61.5 - 60 = 1.5.
    EXPECT_DOUBLE_EQ (roll.copiedPitch, 61.5);
    EXPECT_TRUE (find (itemsOf (roll.buildPointMenu (select ({ { to, 0 } }))), "Paste Pitch")->enabled);

    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePointMenuResult (select ({ { to, 0 } }), PointMenuContext::pastePitch); }), 1);
    store().redo();
    EXPECT_DOUBLE_EQ (stored (to)->pitchPoints[0].value, 1.5);
}

TEST_F (RollPointMenu, CopyTakesTheSmallestIdThenIndexAndPasteGivesEveryPointThatPitch)
{
    const int a = addNote (60, 0, 1, { { 0.0, 0.5 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
    const int b = addNote (67, 2, 1, { { 0.0, -1.0 }, { 1.0, 1.0 } });

    // The points are listed out of order on purpose. The smallest id is a and its smallest chosen
    // index is 1, so the pitch is 60 + 2.0 = 62. Index 2 would have given 60 and note b 66.
    roll.handlePointMenuResult (select ({ { b, 0 }, { a, 2 }, { a, 1 } }), PointMenuContext::copyPitch);
    EXPECT_DOUBLE_EQ (roll.copiedPitch, 62.0);

    // The chosen points span two notes, so the stored values differ for one pitch: 2.0 on note 60
    // and -5.0 on note 67. Both notes still have to change in a single undo step.
    const auto context = select ({ { a, 0 }, { b, 0 }, { b, 1 } });
    EXPECT_EQ (undoStepsAfter ([&] { roll.handlePointMenuResult (context, PointMenuContext::pastePitch); }), 1);
    store().redo();

    EXPECT_DOUBLE_EQ (60 + stored (a)->pitchPoints[0].value, 62.0);
    EXPECT_DOUBLE_EQ (stored (a)->pitchPoints[1].value, 2.0) << "an unchosen point keeps its pitch";
    EXPECT_DOUBLE_EQ (67 + stored (b)->pitchPoints[0].value, 62.0);
    EXPECT_DOUBLE_EQ (67 + stored (b)->pitchPoints[1].value, 62.0);
    EXPECT_DOUBLE_EQ (stored (b)->pitchPoints[1].time, 1.0);

    store().undo();
    EXPECT_DOUBLE_EQ (stored (b)->pitchPoints[0].value, -1.0);
    EXPECT_DOUBLE_EQ (stored (a)->pitchPoints[0].value, 0.5);
}

TEST_F (RollPointMenu, SetPitchAndTunePointsOpenOnTheCapturedPoints)
{
    const int id = addNote (60, 0, 1, ramp (3));
    const auto context = select ({ { id, 0 }, { id, 2 } });
    // The selection is emptied after the capture, so the requests below can only have taken their
    // points from the context.
    roll.selection.selectedPoints = {};

    roll.handlePointMenuResult (context, PointMenuContext::setPitch);
    EXPECT_EQ (roll.commandRequests.setPitchPoints, (std::set<std::pair<int, int>> { { id, 0 }, { id, 2 } }));
    EXPECT_TRUE (roll.commandRequests.setPitchNotes.empty());

    roll.handlePointMenuResult (context, PointMenuContext::tunePoints);
    EXPECT_EQ (roll.commandRequests.tunePoints, 1);
    // Opening the two panels only files requests; no note is edited yet.
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
