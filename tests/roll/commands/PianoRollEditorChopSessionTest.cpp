/*
 * Drives chop sessions from opening to close against a note store and checks the stored notes, the
 * selection and the dialog's displayed values. Tests put notes in the store, select them, open a
 * session, change the dialog's controls and call its callbacks. Previews, restored blocks and
 * baked notes are read back from the store straight after the call that makes them. The closing of
 * the dialog is checked after the queued calls have been run with runPosted, so a test that
 * expects a null dialog has to run them first.
 */
#include "roll/editing/RollEditingFixture.h"
#include "support/CurvePoints.h"
#include "transforms/ChopDialog.h"

// The Chop dialog session, driven through the dialog's state as its controls would drive it: the
// range the opening picks, the live previews on the notes and their linked copies, Save, Bake and
// Cancel, and a rhythm chop opened again.

namespace nvtest
{
namespace
{
/** Seven pitch points at 0, 0.1, ..., 0.6 and one at 1. */
CurvePointList sevenPoints()
{
    // Up to 0.6 a point's index is ten times its time, so anchors 2 and 5 mean the range 0.2 to
    // 0.5. The last point, index 7, breaks that pattern at time 1.
    return curve ({ { 0, 0 }, { 0.1, 1 }, { 0.2, 2 }, { 0.3, 3 }, { 0.4, 4 }, { 0.5, 5 }, { 0.6, 6 }, { 1, 0 } });
}
} // namespace

class PianoRollEditorChopSession : public RollEditingFixture
{
public:
    // Gives null when no dialog is held, which is how the tests see that a session has closed.
    // Check it after runPosted, and don't keep the pointer across that call.
    ChopDialog* dialog() { return dynamic_cast<ChopDialog*> (roll.dialogs.chopDialog.get()); }

    void runPosted()
    {
        // The queue is moved out before anything runs, so a callback that posts again adds to the
        // emptied queue and not to the one being looped over. Such a call waits for the next
        // runPosted.
        auto calls = std::move (posted);
        posted.clear();
        for (auto& call : calls)
            call();
    }

    /** Changes the slice count as the slider would, and lets the dialog tell the roll. */
    void setSlices (int count)
    {
        // The slider is set silently so that the explicit updatePreview is the one trigger. A
        // second notification could add another store write and upset the tests that count
        // versions.
        dialog()->slicesSlider.setValue (count, juce::dontSendNotification);
        dialog()->updatePreview();
    }

    // Returns a copy, so a value read before a preview or a cancel doesn't follow later changes in
    // the store.
    ChopSettings chopOf (int id) { return storedNote (store(), id).chop; }
};

TEST_F (PianoRollEditorChopSession, TheOpeningPicksTheRangeFromPointsSegmentsOrTheBlock)
{
    // These settings differ from the 4 slices expected of an unchopped note, so a session that
    // failed to load the note's own block would show up.
    ChopSettings old;
    old.sliceCount = 8;
    old.gap = 0.25;
    old.rangeStart = 0.1;
    old.rangeEnd = 0.3;
    old.rangeStartAnchor = 1;
    old.rangeEndAnchor = 3;

    struct Case
    {
        const char* what;
        int from, to;
        // Only the second number of a pair is used: the loop puts the real note id in place of the
        // first, since ids exist only once the note is added.
        std::set<std::pair<int, int>> segments;
        std::vector<int> points;
        bool chopped;
        ChopRange expected;
        bool banner;
    };

    // Segment n joins points n and n + 1, so segments 1 and 2 form one run over points 1 to 3, and
    // segment 4 starts another run. An anchor of -1 in the expected range means that the end isn't
    // tied to a point.
    const std::vector<Case> cases {
        { "explicit points 2..5 over a chopped note", 2, 5, {}, {}, true, { 0.2, 0.5, 2, 5 }, false },
        { "Edit Chop keeps the block's range", -1, -1, {}, {}, true, { 0.1, 0.3, 1, 3 }, false },
        { "two runs of segments: the first", -1, -1, { { 0, 1 }, { 0, 2 }, { 0, 4 } }, {}, false, { 0.1, 0.3, 1, 3 }, true },
        { "points 4, 1, 3 give 1..4", -1, -1, {}, { 4, 1, 3 }, false, { 0.1, 0.4, 1, 4 }, false },
        { "an end at its start: the whole note", 3, 3, {}, {}, false, { 0.0, 1.0, -1, -1 }, false },
    };

    for (const auto& c : cases)
    {
        // The cases share one roll, so notes and the banner flag are reset here; a banner left by
        // the segments case would fail the next one.
        store().clearNotes();
        roll.notices.bannerActive = false;
        const int id = addNote (60, 0.0, 2.0, sevenPoints());

        if (c.chopped)
        {
            // The chop is written straight to the store, so the roll's note cache has to be synced
            // before the session opens.
            auto note = storedNote (store(), id);
            note.hasChop = true;
            note.chop = old;
            store().replaceNote (id, note);
            roll.syncNoteCache();
        }

        roll.selection.selectedNoteIds = { id };
        roll.selection.selectedSegments.clear();
        for (const auto& s : c.segments)
            roll.selection.selectedSegments.insert ({ id, s.second });
        roll.selection.selectedPoints.clear();
        for (int p : c.points)
            roll.selection.selectedPoints.insert (id, p);

        roll.openChopSession (c.from, c.to);
        ASSERT_NE (dialog(), nullptr) << c.what;

        const auto chop = chopOf (id);
        EXPECT_TRUE (storedNote (store(), id).hasChop) << c.what << ": the first preview is written at once";
        EXPECT_DOUBLE_EQ (chop.rangeStart, c.expected.start) << c.what;
        EXPECT_DOUBLE_EQ (chop.rangeEnd, c.expected.end) << c.what;
        EXPECT_EQ (chop.rangeStartAnchor, c.expected.from) << c.what;
        EXPECT_EQ (chop.rangeEndAnchor, c.expected.to) << c.what;
        EXPECT_EQ (chop.sliceCount, c.chopped ? 8 : 4) << c.what << ": a chopped note loads its settings";
        EXPECT_EQ (roll.notices.bannerActive, c.banner) << c.what;

        if (c.banner)
        {
            EXPECT_EQ (roll.notices.bannerLine1, "Chop applies to the first selected segment");
            EXPECT_EQ (roll.notices.bannerLine2, "Select a single segment range for full control");
        }

        if (c.chopped)
        {
            EXPECT_EQ (dialog()->gapValue.getText(), "25%");
            EXPECT_EQ (dialog()->slicesValue.getText(), "8");
        }

        dialog()->onCancel();
        runPosted();
        EXPECT_EQ (dialog(), nullptr);
    }

    // Two notes, whatever is selected on their curves: both chopped whole, alike.
    store().clearNotes();
    // Points 2 and 5 on the first note would give 0.2 to 0.5 if it were selected alone. With two
    // notes they are ignored, and four slices over the whole note need five boundary positions.
    const int a = addNote (60, 0.0, 2.0, sevenPoints());
    const int b = addNote (64, 4.0, 1.0);
    roll.selection.selectedNoteIds = { a, b };
    roll.selection.selectedPoints.insert (a, 2);
    roll.selection.selectedPoints.insert (a, 5);
    roll.openChopSession (-1, -1);

    for (int id : { a, b })
    {
        EXPECT_DOUBLE_EQ (chopOf (id).rangeStart, 0.0);
        EXPECT_DOUBLE_EQ (chopOf (id).rangeEnd, 1.0);
        EXPECT_EQ (chopOf (id).slicePositions.size(), 5u);
    }

    EXPECT_DOUBLE_EQ (dialog()->noteLengthBeats, 2.0);
    EXPECT_DOUBLE_EQ (dialog()->bpm, processor.tempoBpm.load());
}

TEST_F (PianoRollEditorChopSession, PreviewsReachLinkedCopiesAndCancelPutsEveryBlockBack)
{
    ChopSettings old;
    old.sliceCount = 3;
    old.slicePositions = { 0.0, 0.5, 1.0 };

    const int plain = addNote (60, 0.0, 1.0);
    const int chopped = addNote (62, 2.0, 1.0);
    const int partner = addNote (67, 6.0, 1.0);
    // The group must exist before the note is read below, because the copy takes its linkGroup
    // from that read. Propagating last gives the partner the three-slice chop that the cancel has
    // to bring back.
    store().ensureLinkGroup (chopped);
    {
        auto note = storedNote (store(), chopped);
        note.hasChop = true;
        note.chop = old;
        store().replaceNote (chopped, note);
        auto copy = storedNote (store(), partner);
        copy.linkGroup = note.linkGroup;
        store().replaceNote (partner, copy);
        store().propagateToLinkGroup (chopped);
    }
    roll.syncNoteCache();

    roll.selection.selectedNoteIds = { plain, chopped };
    roll.openChopSession (-1, -1);
    setSlices (6);

    EXPECT_EQ (chopOf (plain).sliceCount, 6);
    EXPECT_EQ (chopOf (chopped).sliceCount, 6);
    EXPECT_EQ (chopOf (partner).sliceCount, 6) << "the linked copy plays the preview too";
    EXPECT_EQ (storedNote (store(), partner).startBeat, 6.0) << "and keeps its own place";

    // The blocks are restored inside onCancel, before any posted call runs. The note without a
    // chop loses the preview, while the linked pair returns to 3 slices from 6.
    dialog()->onCancel();
    EXPECT_FALSE (storedNote (store(), plain).hasChop);
    EXPECT_EQ (chopOf (chopped).sliceCount, 3);
    EXPECT_TRUE (storedNote (store(), partner).hasChop);
    EXPECT_EQ (chopOf (partner).sliceCount, 3) << "a cancelled chop must not go on sounding in the copy";

    runPosted();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (roll.sessions.chop.savedNotes.empty());

    EXPECT_FALSE (store().canUndo()) << "a cancelled chop leaves no undo step";
}

TEST_F (PianoRollEditorChopSession, EachPreviewStepAndTheCancelPublishOnceForTheWholeSelection)
{
    // Playback must hear a step whole: never some notes chopped anew and others not yet.
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (62, 2.0, 1.0);
    const int partner = addNote (67, 6.0, 1.0);
    store().ensureLinkGroup (b);
    {
        auto copy = storedNote (store(), partner);
        // Joining the group is enough here: neither note is chopped yet, so there is nothing to
        // propagate.
        copy.linkGroup = storedNote (store(), b).linkGroup;
        store().replaceNote (partner, copy);
    }
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { a, b };
    roll.openChopSession (-1, -1);

    for (const int slices : { 6, 9 })
    {
        // The version is read anew before each step, so the opening's own writes don't count. One
        // step changes three notes, two selected and one linked, yet may raise the version by just
        // 1.
        const auto version = store().getVersion();
        setSlices (slices);
        EXPECT_EQ (store().getVersion(), version + 1) << slices << " slices";
        EXPECT_EQ (chopOf (a).sliceCount, slices);
        EXPECT_EQ (chopOf (partner).sliceCount, slices);
    }

    const auto version = store().getVersion();
    dialog()->onCancel();
    EXPECT_EQ (store().getVersion(), version + 1);
    EXPECT_FALSE (storedNote (store(), a).hasChop);
    EXPECT_FALSE (storedNote (store(), partner).hasChop);
    runPosted();
}

TEST_F (PianoRollEditorChopSession, SaveRemembersTheSettingsForTheQuickChop)
{
    const int id = addNote (60, 0.0, 1.0);
    roll.selection.selectedNoteIds = { id };
    roll.openChopSession (-1, -1);
    // The gap is set silently and reaches the note through the updatePreview in setSlices, so the
    // slice count has to be changed last.
    dialog()->gapSlider.setValue (20.0, juce::dontSendNotification);
    dialog()->velocityCanvas.setPoints (curve ({ { 0, 0.5 }, { 1, 0.5 } }));
    setSlices (2);

    dialog()->onSave();
    runPosted();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (storedNote (store(), id).hasChop) << "Save keeps the live chop on the note";
    EXPECT_EQ (chopOf (id).sliceCount, 2);

    // Destroying the roll now must not take the saved chop back.
    EXPECT_TRUE (roll.sessions.reverts.empty());

    // Two slices of a one-beat note take 0.5 beats each. The 20 % gap removes 0.1, leaving 0.4,
    // and the second piece still starts at 0.5.
    roll.quickChop();
    const auto pieces = notes();
    ASSERT_EQ (pieces.size(), 2u);
    EXPECT_NEAR (pieces[0].lengthBeats, 0.4, 1e-6) << "two slices with a 20 % gap";
    EXPECT_NEAR (pieces[1].startBeat, 0.5, 1e-6);
    EXPECT_EQ (pieces[0].velocity, 50) << "the saved velocity curve";
}

TEST_F (PianoRollEditorChopSession, BakeThinsTheSlicesCurvesAndSelectsThem)
{
    // A wobbling pitch curve and pressure curve, dense enough that every slice gets many points.
    CurvePointList pitch, pressure;
    // Even points lie on the base value and odd ones above it. Pitch wobbles by 0.005 before the
    // middle and by 0.5 after it, so with two slices each half tests one side of the thinning
    // tolerance.
    for (int i = 0; i <= 120; ++i)
    {
        const double t = i / 120.0;
        pitch.emplace_back (t, (i % 2 == 0) ? 0.0 : (i < 60 ? 0.005 : 0.5));
        pressure.emplace_back (t, 0.5 + ((i % 2 == 0) ? 0.0 : 0.004));
    }

    const int id = addNote (60, 0.0, 2.0, pitch);
    store().setPressurePoints (id, pressure);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { id };
    roll.openChopSession (-1, -1);
    // Without a gap the two slices meet at the middle of the note, so the small and the large
    // wobbles fall in separate slices.
    dialog()->gapSlider.setValue (0.0, juce::dontSendNotification);
    setSlices (2);
    dialog()->onBake();

    const auto baked = notes();
    ASSERT_EQ (baked.size(), 2u);

    std::set<int> ids;
    for (const auto& n : baked)
    {
        ids.insert (n.id);
        EXPECT_FALSE (n.hasChop);
        ASSERT_GE (n.pitchPoints.size(), 2u);
        EXPECT_EQ (n.pitchPoints.front().time, 0.0) << "the ends are kept";
        EXPECT_EQ (n.pitchPoints.back().time, 1.0);
        EXPECT_LE (n.pressurePoints.size(), 16u) << "wobbles of 0.004 are within the tolerance";
    }

    EXPECT_EQ (baked[0].pitchPoints.size(), 2u) << "wobbles of 0.005 semitones are dropped";
    EXPECT_GT (baked[1].pitchPoints.size(), 12u) << "wobbles of half a semitone are kept";
    // The selection must hold exactly the new ids. The set is ordered, so its first element, the
    // expected focus, is the lowest id.
    EXPECT_EQ (roll.selection.selectedNoteIds, ids);
    EXPECT_EQ (roll.selection.focusNoteId, *ids.begin());

    runPosted();
    EXPECT_EQ (dialog(), nullptr);
    EXPECT_TRUE (roll.tools.hasLastChopSettings);
    EXPECT_EQ (roll.tools.lastChopSlices, 2);
}

TEST_F (PianoRollEditorChopSession, TheRollsOpenerChopsAtOnceAndCancelTakesItBack)
{
    const int id = addNote (60, 0.0, 1.0);
    roll.selection.selectedNoteIds = { id };
    roll.openChopDialog (-1, -1);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_TRUE (dialog()->isVisible());
    EXPECT_EQ (roll.lastChopDialogOpening.count, 1);

    const auto note = storedNote (store(), id);
    ASSERT_TRUE (note.hasChop);
    EXPECT_EQ (note.chop.mode, 0);
    EXPECT_EQ (note.chop.sliceCount, 4);
    EXPECT_DOUBLE_EQ (note.chop.gap, 0.1);
    EXPECT_EQ (note.chop.slicePositions.size(), 5u);

    // Goes through the button's own release handler, at its centre so that the release lands
    // inside the bounds, where the other tests call onCancel directly.
    dialog()->cancelButton.pointerReleased (dialog()->cancelButton.getLocalBounds().getCentre().toFloat());
    EXPECT_FALSE (storedNote (store(), id).hasChop);
    runPosted();
    EXPECT_EQ (dialog(), nullptr);
}

TEST_F (PianoRollEditorChopSession, ARhythmChopOpensAgainInTheRhythmModeWithTheFirstPattern)
{
    const int id = addNote (60, 0.0, 4.0);
    roll.selection.selectedNoteIds = { id };
    roll.openChopSession (-1, -1);
    dialog()->chooseRhythm (4); // "Clave"
    // The synchronous notification lets the dialog react to the typed rate before the next line
    // reads the ranges.
    dialog()->rateValue.setText ("2", juce::sendNotificationSync);
    EXPECT_EQ (chopOf (id).rhythmRanges.size(), 10u);
    dialog()->onSave();
    runPosted();

    // The stored chop brings back the mode and the rate but not the chosen pattern: the selection
    // falls to index 0, and the opening preview replaces the ten ranges with sixteen.
    roll.openChopSession (-1, -1);
    ASSERT_NE (dialog(), nullptr);
    EXPECT_EQ (dialog()->mode, 1);
    EXPECT_TRUE (dialog()->rhythmViewport.isVisible());
    EXPECT_EQ (dialog()->selectedRhythm, 0);
    EXPECT_EQ (dialog()->rhythmNames[0], "Dotted 8th");
    EXPECT_DOUBLE_EQ (dialog()->rate, 2.0);
    EXPECT_EQ (dialog()->rateValue.getText(), "2.0x");

    // Re-chopped at once with "Dotted 8th" at Rate 2: its eight hits twice.
    const auto chop = chopOf (id);
    EXPECT_EQ (chop.mode, 1);
    ASSERT_EQ (chop.rhythmRanges.size(), 16u);
    // Ranges are fractions of the note. Two passes of a pattern of length 4 make 8, so the second
    // hit, from 0.75 to 0.9625, runs from about 0.0938 to 0.1203.
    EXPECT_NEAR (chop.rhythmRanges[1].start, 0.75 / 8.0, 1e-6);
    EXPECT_NEAR (chop.rhythmRanges[1].end, 0.9625 / 8.0, 1e-6);
    EXPECT_DOUBLE_EQ (chop.rhythmLength, 4.0);
    EXPECT_DOUBLE_EQ (chop.rhythmRate, 2.0);
}

TEST_F (PianoRollEditorChopSession, ARollClosedWithTheDialogOpenLeavesNoPreview)
{
    // The store is declared outside the inner block so that it outlives the roll and can be read
    // after the roll is destroyed.
    NoteStore ownStore;
    const int id = ownStore.createNote (60, 0.0, 1.0);
    {
        FakeRollClocks ownClocks;
        PianoRollEditor other (ownStore, ownClocks);
        other.setSize (800, 600);
        // Posted calls are dropped, so no deferred work can take the preview back. That leaves it
        // to the roll's destruction at the end of the block, with the clocks, declared earlier,
        // still alive.
        other.postAsync = [] (std::function<void()>) {};
        other.syncNoteCache();
        other.selection.selectedNoteIds = { id };
        other.openChopSession (-1, -1);
        ASSERT_TRUE (storedNote (ownStore, id).hasChop);
    }

    EXPECT_FALSE (storedNote (ownStore, id).hasChop);
}
} // namespace nvtest
