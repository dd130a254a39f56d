/*
 * Runs note-menu items through the fixture's choose, which analyses a click at a fraction of the
 * note's length and passes the item to the roll's handler. Results are then read from the store by
 * id, and from the roll's selection, clipboard, notices and dialog requests. Notes reach the roll
 * through its cache, so tests that write to the store directly call syncNoteCache before choosing
 * an item. Vibrato detection is answered by the fake subsystems, which lets a test dictate the
 * statistics behind a message. Table tests reset the notes and selection for each row, because the
 * roll itself is reused.
 */
#include "roll/commands/RollNoteMenuFixture.h"
#include "transforms/lfo_groove_tuning/LFODialog.h"

#include <algorithm>

// What the note menu's items do to the sketch, the clipboard and the selection, and that each
// editing item is one undo step while an opener records none.

namespace nvtest
{
class RollNoteMenuActions : public RollNoteMenuFixture
{
public:
    // Start beats in ascending order, so expectations don't depend on the order in which copies
    // received their ids. The ids must exist in the store, since the lookup is dereferenced
    // unchecked.
    std::vector<double> startsOf (const NoteIdSet& ids)
    {
        std::vector<double> starts;

        for (const int id : ids)
            starts.push_back (stored (id)->startBeat);

        std::sort (starts.begin(), starts.end());
        return starts;
    }

    std::set<int> idsOf (const std::vector<Note>& list)
    {
        std::set<int> ids;
        for (const auto& n : list)
            ids.insert (n.id);
        return ids;
    }
};

TEST_F (RollNoteMenuActions, DuplicateLandsAfterTheBlockOrAtTheRulerAndNeverBeforeBeatZero)
{
    struct Case { double a, b; bool ruler; double rulerStart; std::vector<double> expected; };
    // Notes at 0 and 2, one beat long, fill beats 0 to 3, so the copies start at 3 and 5. An
    // active ruler range moves the block to its start instead. With the ruler at -1 the shift is
    // -5: the note at 4 would land on -1 and is held at 0, while the one at 6 lands on 1. Notes
    // are clamped one by one, so the spacing can shrink.
    const Case cases[] {
        { 0, 2, false, 0, { 3, 5 } },
        { 0, 2, true, 8, { 8, 10 } },
        { 4, 6, true, 1, { 1, 3 } },
        { 4, 6, true, -1, { 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rulerStart);
        store().clearNotes();
        roll.selection = {};
        roll.syncNoteCache();
        const int a = addNote (60, c.a, 1), b = addNote (62, c.b, 1);
        roll.selection.selectedNoteIds = { a, b };
        roll.timeline.rulerRangeActive = c.ruler;
        roll.timeline.rulerRangeStart = c.rulerStart;
        roll.timeline.rulerRangeEnd = c.rulerStart + 4;

        choose (a, NoteMenuItem::duplicate);

        // After duplicating, the selection holds the copies and neither source, which is how the
        // test finds their ids.
        const auto copies = roll.selection.selectedNoteIds;
        ASSERT_EQ (copies.size(), 2u);
        EXPECT_EQ (copies.count (a) + copies.count (b), 0u);
        EXPECT_EQ (startsOf (copies), c.expected);
        EXPECT_EQ (roll.selection.focusNoteId, *copies.begin());
        EXPECT_EQ (stored (*copies.begin())->linkGroup, 0) << "a plain duplicate is in no group";
    }
}

TEST_F (RollNoteMenuActions, SmartLinkedCopiesShareOneGroupWithTheirSource)
{
    const int source = addNote (60, 0, 1);
    roll.selection.selectedNoteIds = { source };

    choose (source, NoteMenuItem::duplicateLinked);
    const int first = *roll.selection.selectedNoteIds.begin();
    // The first duplicate left its copy selected. Selecting the source again makes the second copy
    // come from the same note, so it should join the existing group instead of starting another.
    roll.selection.selectedNoteIds = { source };
    roll.selection.focusNoteId = -1;
    choose (source, NoteMenuItem::duplicateLinked);
    const int second = *roll.selection.selectedNoteIds.begin();

    const int group = stored (source)->linkGroup;
    EXPECT_NE (group, 0);
    EXPECT_EQ (stored (first)->linkGroup, group);
    EXPECT_EQ (stored (second)->linkGroup, group);
}

TEST_F (RollNoteMenuActions, CopyPastesAtTheEditCursorAndCutUndoesWhileTheClipboardKeepsTheNotes)
{
    const int a = addNote (60, 4, 1), b = addNote (64, 6, 1);
    roll.selection.selectedNoteIds = { a, b };
    choose (a, NoteMenuItem::copy);
    EXPECT_FALSE (store().canUndo());

    // The paste puts the earliest copied note on the marker and keeps the distances: 4 and 6
    // become 10 and 12.
    roll.tools.markerBeat = 10.0;
    choose (a, NoteMenuItem::paste);
    const auto pasted = roll.selection.selectedNoteIds;
    ASSERT_EQ (pasted.size(), 2u);
    EXPECT_EQ (startsOf (pasted), (std::vector<double> { 10, 12 }));
    EXPECT_EQ (roll.selection.focusNoteId, *pasted.begin());
    EXPECT_EQ (stored (*pasted.begin())->startBeat, 10.0) << "the first pasted note is focused";

    store().clearNotes();
    roll.selection = {};
    const int c = addNote (60, 4, 1), d = addNote (64, 6, 1);
    roll.selection.selectedNoteIds = { c, d };
    // A selected point on a note about to be cut, to show that the cut drops point selections
    // along with their notes.
    roll.selection.selectedPoints.insert (c, 0);
    choose (c, NoteMenuItem::cut);
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_EQ (roll.aroundGrid.noteClipboard.size(), 2u);

    // Undo brings the notes back under their old ids. The clipboard is not part of the store's
    // history, so it keeps both notes.
    store().undo();
    EXPECT_EQ (idsOf (notes()), (std::set<int> { c, d }));
    EXPECT_EQ (roll.aroundGrid.noteClipboard.size(), 2u);
}

TEST_F (RollNoteMenuActions, PastePitchMovesAPlainNoteAndFlattensACurveAtTheCopiedPitch)
{
    const int plain = addNote (64, 0, 1);
    const int curved = addNote (60, 2, 1, { { 0.0, 0.0 }, { 0.4, 1.5 }, { 1.0, -0.5 } });
    // The plain note is selected and the click falls on the curved one, which is outside the
    // selection. Both must change.
    roll.selection.selectedNoteIds = { plain };
    roll.copiedPitch = 62.4;

    choose (curved, NoteMenuItem::pastePitch);

    EXPECT_EQ (stored (plain)->noteNumber, 62);
    const auto& points = stored (curved)->pitchPoints;
    ASSERT_EQ (points.size(), 3u);
    // The offsets are measured from row 60, and 60 + 2.4 is the copied 62.4. The plain note has no
    // curve to hold the fraction and goes to row 62.
    for (const auto& p : points)
        EXPECT_NEAR (p.value, 2.4, 1e-9);
    EXPECT_DOUBLE_EQ (points[1].time, 0.4);
}

TEST_F (RollNoteMenuActions, ConvertToStandardMidiStepsThroughTheSemitonesOfARamp)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    roll.selection.selectedNoteIds = { id };

    choose (id, NoteMenuItem::convertToStandardMidi);

    auto steps = notes();
    ASSERT_EQ (steps.size(), 3u);
    // The store's order is not relied on, so the steps are sorted by time before being compared.
    std::sort (steps.begin(), steps.end(), [] (const Note& x, const Note& y) { return x.startBeat < y.startBeat; });
    const int pitches[] { 60, 61, 62 };
    // The ramp rises two semitones over one beat, so it passes 60.5 at 0.25 and 61.5 at 0.75.
    // Notes change there, at the midpoints between semitones, which makes the middle one twice as
    // long as its neighbours.
    const double bounds[] { 0.0, 0.25, 0.75, 1.0 };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (steps[i].noteNumber, pitches[i]);
        EXPECT_NEAR (steps[i].startBeat, bounds[i], 1e-9);
        EXPECT_NEAR (steps[i].startBeat + steps[i].lengthBeats, bounds[i + 1], 1e-9);
        EXPECT_TRUE (steps[i].pitchPoints.empty());
    }

    EXPECT_EQ (roll.selection.selectedNoteIds, idsOf (steps));
}

TEST_F (RollNoteMenuActions, ABakedSliceOfThirteenPointsKeepsTen)
{
    CurvePointList points;
    for (int i = 0; i < 13; ++i)
        points.push_back ({ i / 12.0, static_cast<double> (i) });

    std::vector<double> kept;
    for (const auto& p : thinBakedSlicePoints (points))
        kept.push_back (p.value);

    // The kept indices equal i * 12 / 9 rounded down for i from 0 to 9, so 3, 7 and 11 drop out
    // and both end points stay.
    EXPECT_EQ (kept, (std::vector<double> { 0, 1, 2, 4, 5, 6, 8, 9, 10, 12 }));
}

TEST_F (RollNoteMenuActions, EditLfoAnchorsOnAPointWithinFiveThousandthsElseOnTheFirst)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 0.3, 0.0 }, { 0.6, 0.0 }, { 1.0, 0.0 } });

    // An LFO starting at 0.304 is 0.004 past the point at 0.3 and anchors on index 1. At 0.306 it
    // is too far away and falls back to index 0. The end sits exactly on 0.6, index 2, in both
    // rows.
    for (const auto& [offset, from] : { std::pair { 0.004, 1 }, std::pair { 0.006, 0 } })
    {
        SCOPED_TRACE (offset);
        CurveLfo lfo;
        lfo.startT = 0.3 + offset;
        lfo.endT = 0.6;
        auto withLfo = *roll.noteCache.findById (id);
        withLfo.pitchLfos = { lfo };
        store().replaceNote (id, withLfo);
        roll.syncNoteCache();

        roll.handleNoteMenuResult (roll.analyseNoteClick (id, xAt (0.45)), NoteMenuItem::editLfo);
        EXPECT_EQ (roll.lfoDialogRequest.noteId, id);
        // The click at beat 0.45 lies within the LFO's span. The note starts at 0 and is one beat
        // long, so beats and note fractions are the same number here.
        EXPECT_EQ (roll.lfoDialogRequest.firstPoint, from);
        EXPECT_EQ (roll.lfoDialogRequest.lastPoint, 2);

        // The dialog opened over the note; cancelled, it leaves the note as it was.
        if (auto* open = dynamic_cast<LFODialog*> (roll.dialogs.lfoDialog.get()))
            open->onCancel();
    }
}

TEST_F (RollNoteMenuActions, VibratoThatIsNotCapturedSaysWhyForSixSeconds)
{
    const int id = addNote (60, 0, 1, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    subsystems.statsToGive.extremaCount = 2;
    const auto now = clocks.getMillisecondCounter();

    // The item records one undo step even though no vibrato is captured.
    EXPECT_EQ (undoStepsAfter ([&] { choose (id, NoteMenuItem::convertVibrato); }), 1);
    EXPECT_EQ (roll.notices.statusMessage, "No capture: only 2 swings detected");
    EXPECT_EQ (roll.notices.statusMessageUntilMs, now + 6000);
    ASSERT_EQ (subsystems.detections.size(), 1u);
    EXPECT_EQ (subsystems.detections[0].minSwing, 0.12) << "the lenient set";

    struct Case { LfoDetectStats stats; const char* message; };
    // The statistics are filled in below, one reason per row. Nine extrema get past the "only 2
    // swings" check, so the later reasons can show.
    Case cases[] { { {}, "No capture: wobble too irregular (period spread)" },
                   { {}, "No capture: longest steady run 4 cycles (need 3)" },
                   { {}, "No capture: fit off by 12.5 cents (allowed 8)" },
                   { {}, "No capture: no steady vibrato found" } };
    for (auto& c : cases)
        c.stats.extremaCount = 9;
    cases[0].stats.irregularRuns = 1;
    // Two swings make a cycle, so a run of 9 is reported as 4 whole cycles.
    cases[1].stats.longestRun = 9;
    cases[2].stats.candidateCount = 1;
    // Fit errors are held in semitones and shown in cents: 0.125 becomes 12.5 and 0.08 becomes 8.
    // The last row has a candidate but no such misfit, so it gets the general message.
    cases[2].stats.bestRms = 0.125;
    cases[2].stats.bestTolerance = 0.08;
    cases[3].stats.candidateCount = 1;

    for (const auto& c : cases)
    {
        subsystems.statsToGive = c.stats;
        choose (id, NoteMenuItem::convertVibrato);
        EXPECT_EQ (roll.notices.statusMessage, c.message);
    }
}

TEST_F (RollNoteMenuActions, GhostWithOneGhostedNoteUnghostsAll)
{
    const int a = addNote (60, 0, 1), b = addNote (64, 0, 1);
    setNote (a, [] (Note& n) { n.ghosted = true; });
    roll.selection.selectedNoteIds = { a, b };

    // One ghosted note in a mixed selection makes the item unghost them all. With none ghosted,
    // the next use ghosts them all, so the notes never swap states.
    choose (a, NoteMenuItem::ghost);
    EXPECT_FALSE (stored (a)->ghosted);
    EXPECT_FALSE (stored (b)->ghosted);

    choose (a, NoteMenuItem::ghost);
    EXPECT_TRUE (stored (a)->ghosted);
    EXPECT_TRUE (stored (b)->ghosted);
}

TEST_F (RollNoteMenuActions, EachEditingItemIsOneUndoStepAndEachOpenerNone)
{
    using namespace NoteMenuItem;
    struct Case { int item; int steps; };
    // The number is the undo steps one use records. 0 stands for a dismissed menu and 999 for an
    // id that no item has.
    const Case cases[] {
        { deleteNotes, 1 }, { cut, 1 }, { paste, 1 }, { duplicate, 1 }, { duplicateLinked, 1 },
        { pastePitch, 1 }, { convertVibrato, 1 }, { polishTake, 1 }, { alignNoteOn, 1 },
        { convertToStandardMidi, 1 }, { opacity50, 1 }, { resetOpacity, 1 }, { ghost, 1 }, { bakeLfo, 1 },
        { deleteLfo, 1 }, { deleteChop, 1 }, { joinPoints, 1 },
        { copy, 0 }, { copyPitch, 0 }, { lfo, 0 }, { resetColour, 0 }, { editLfo, 0 }, { quantize, 0 },
        // The Chop dialog's previews record nothing: a kept chop records its one entry as it
        // closes. The arpeggiator and the unison take their sources out of the store as they
        // open, under the one entry that brings them back; the simplify records the entry its
        // preview undoes to.
        { editChop, 0 }, { chop, 0 },
        { arpeggiate, 1 }, { tune, 0 }, { unison, 1 }, { setPitch, 0 }, { simplifyPitch, 1 }, { changeDesign, 0 },
        { follow, 0 }, { saveAsPattern, 0 }, { 0, 0 }, { 999, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        store().clearNotes();
        roll.selection = {};
        roll.syncNoteCache();
        // Each row gets material for the items to act on: a three-point curve with an LFO across
        // it, a plain second note, a copied pitch and a filled clipboard.
        const int a = addNote (60, 0, 1, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
        const int b = addNote (64, 2, 1);
        CurveLfo lfo;
        lfo.startT = 0.0;
        lfo.endT = 1.0;
        lfo.startAnchor = 0;
        lfo.endAnchor = 2;
        store().setPitchLfo (a, lfo);
        roll.syncNoteCache();
        roll.selection.selectedNoteIds = { a, b };
        roll.copiedPitch = 61.0;
        roll.aroundGrid.noteClipboard = { *stored (b) };

        EXPECT_EQ (undoStepsAfter ([&] { choose (a, c.item, 0.5); }), c.steps);
    }

    // Zero steps alone could also mean that an opener did nothing, so these checks look at what
    // some items left in the roll. None of it is reset between rows.
    EXPECT_GT (roll.commandRequests.quantize, 0);
    EXPECT_NE (roll.dialogs.simplifyDialog, nullptr) << "Simplify Pitch Points opened the simplify panel";
    EXPECT_EQ (roll.stamp.pendingPattern.notes.size(), 2u) << "Save as Pattern made the selection ready to save";
    EXPECT_EQ (roll.commandRequests.setPitchNotes.size(), 2u);
}

TEST_F (RollNoteMenuActions, FollowTogglesTheCameraOnTheClickedNote)
{
    const int id = addNote (60, 0, 1);
    choose (id, NoteMenuItem::follow);
    EXPECT_EQ (roll.tools.followMode, 3);
    EXPECT_EQ (roll.tools.followNoteId, id);
    // The list searched here is a temporary, so the pointer into it is compared with null and not
    // kept.
    EXPECT_NE (find (noteMenuAt (id, 0.5), "Stop Following Note"), nullptr);

    choose (id, NoteMenuItem::follow);
    EXPECT_EQ (roll.tools.followMode, 0);
    EXPECT_EQ (roll.tools.followNoteId, -1);
}
} // namespace nvtest
