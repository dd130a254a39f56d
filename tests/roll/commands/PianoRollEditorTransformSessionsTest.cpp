/*
 * The tests open a transform dialog on the roll, change its state, fire its callbacks and compare
 * the store before and after. Quantize and tuning leave their notes in the store and record one
 * undo entry when applied. The arpeggiator and unison take their sources out under one entry at
 * opening, swap previews in and out without further entries, and cancel by bringing the sources
 * back. Knob notifications and the deletion of closed dialogs wait for the message loop, so
 * dispatchPendingMessages decides when a first preview arrives. A dialog pointer is fetched again
 * after each opening.
 */
#include "model/NoteStore.h"
#include "roll/commands/NoteFacts.h"
#include "roll/commands/RollQuantizeEngine.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/PitchText.h"
#include "roll/view/RollSubsystems.h"
#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "transforms/ArpDialog.h"
#include "transforms/QuantizeDialog.h"
#include "transforms/TuneDialog.h"
#include "transforms/UnisonDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The quantize, arpeggiator, unison and tuning sessions and the Set Pitch card, driven through
// the dialogs' state and callbacks as their controls would (the dialogs have no painter yet).

namespace nvtest
{
namespace
{
/** Tunings and arpeggios of the test's choosing; the arpeggio splits every source in two halves
    and remembers the step it was asked for. */
class FakeSubsystems : public RollSubsystems
{
public:
    // Handed out as a copy on each request, so a test fills it before opening the dialog or
    // reapplying a tuning.
    std::vector<Tuning> tunings;
    // Grows by one entry for each arpeggiate call and is never cleared, so back() is the step of
    // the latest preview.
    std::vector<double> steps;

    std::vector<Tuning> listTunings() override { return tunings; }

    std::vector<Note> arpeggiate (const std::vector<Note>& notes, double stepBeats, int, double, int, int) override
    {
        steps.push_back (stepBeats);
        std::vector<Note> out;

        // Each note is a copy, so the sources passed in stay as they are.
        for (auto note : notes)
        {
            // The length is halved first because the second half starts one new length later: a
            // note at 0 of length 1 becomes 0 to 0.5 and 0.5 to 1. Three sources therefore give
            // six notes.
            note.lengthBeats *= 0.5;
            out.push_back (note);
            note.startBeat += note.lengthBeats;
            out.push_back (note);
        }

        return out;
    }
};

/** Cents per degree: degree k lies k x step cents off. */
Tuning steppedTuning (int intervals, double step, bool rootDependent = false)
{
    Tuning tuning;
    tuning.rootDependent = rootDependent;
    tuning.numIntervals = intervals;

    // There are at least 12 offsets even when fewer intervals are asked for. With a step of 10,
    // degree 5 is 50 cents off, or 0.5 semitone.
    for (int k = 0; k < std::max (intervals, 12); ++k)
        tuning.centOffsets.push_back (k * step);

    return tuning;
}
} // namespace

// Holds one note store for the whole test and a roll that can be destroyed and rebuilt on it.
// Dialogs are reached through the roll's slots, and delayed calls are caught instead of run.
class RollTransformSessions : public ::testing::Test
{
public:
    RollTransformSessions() { makeRoll(); }

    void makeRoll()
    {
        // When a rig already exists, the new one is built before the assignment destroys the old
        // one, so for a moment two rolls share the store.
        rig = std::make_unique<RollTestRig> (store);
        roll().subsystems = &fake;
        roll().sessions.openUnpaintedDialogs = true;
        // Delayed calls are recorded with their delay in milliseconds and run only when a test
        // calls them, so no test waits on real time.
        roll().scheduleAfter = [this] (int ms, std::function<void()> call) { scheduled.emplace_back (ms, std::move (call)); };
    }

    // The roll goes first and the queue is emptied after it, so that closed dialogs are deleted
    // while the store and the fake still exist.
    ~RollTransformSessions() override
    {
        rig.reset();
        dispatchPendingMessages();
    }

    PianoRollEditor& roll() { return rig->roll; }

    // Notes are created straight in the store, so the cache is synced before they are selected. A
    // focus of -1 means that no note has it.
    void select (std::set<int> ids, int focus = -1)
    {
        roll().syncNoteCache();
        roll().selection.selectedNoteIds = std::move (ids);
        roll().selection.focusNoteId = focus;
    }

    // A comparable picture of the store: id, pitch, start and length of each note. Pitch curves
    // are left out, so tests about those read the stored note instead.
    std::vector<NoteFacts> facts() const
    {
        std::vector<NoteFacts> out;
        for (const auto& n : store.copyNotes())
            out.push_back ({ n.id, n.noteNumber, n.startBeat, n.lengthBeats });
        return out;
    }

    double startOf (int id) const { return storedNote (store, id).startBeat; }

    template <typename Dialog>
    Dialog* dialog (TransformDialogKind kind)
    {
        // Null when the slot is empty or holds another type, which is how the tests see that a
        // dialog has closed.
        return dynamic_cast<Dialog*> (roll().getDialogSlot (kind).get());
    }

    /** Undoes once and tells whether anything was there to undo. */
    bool undoOnce()
    {
        // Has to be read before the undo, which may use up the last entry.
        const bool could = store.canUndo();
        store.undo();
        return could;
    }

    // Declared before the rig, as is the fake, because the roll refers to both and members are
    // destroyed in reverse order.
    NoteStore store;
    FakeSubsystems fake;
    std::unique_ptr<RollTestRig> rig;
    std::vector<std::pair<int, std::function<void()>>> scheduled;
};

//==================================================================================================
// Quantize

TEST_F (RollTransformSessions, QOpensTheDialogUntilAQuantizeIsAppliedThenRepeatsItsSettings)
{
    // At the default strength of 0.8 the note covers four fifths of its way to beat 1: 1.05 - 0.8
    // x 0.05 = 1.01.
    const int a = store.createNote (60, 1.05, 0.5);
    const int b = store.createNote (64, 3.2, 0.5);
    select ({ a });

    // No quantize has been applied yet, so there are no settings to repeat and the shortcut opens
    // the dialog.
    roll().quickQuantizeSelection();
    auto* quantize = dialog<QuantizeDialog> (TransformDialogKind::quantize);
    ASSERT_NE (quantize, nullptr);
    EXPECT_FALSE (store.canUndo()) << "opening and previewing record nothing";
    EXPECT_NEAR (startOf (a), 1.01, 1e-9) << "the opening previews at once (strength 0.8)";

    quantize->settings.startStrength = 1.0f;
    quantize->settings.tuplet = 1;
    // Changing the settings moves nothing by itself; this sends them to the roll as a preview.
    quantize->pushPreview();
    const auto previewed = startOf (a);
    quantize->onApply();

    EXPECT_EQ (dialog<QuantizeDialog> (TransformDialogKind::quantize), nullptr);
    EXPECT_EQ (startOf (a), previewed) << "the apply keeps the last preview";
    ASSERT_TRUE (roll().sessions.hasLastQuantizeSettings);
    EXPECT_EQ (roll().sessions.lastQuantizeSettings.tuplet, 1);
    ASSERT_TRUE (undoOnce());
    EXPECT_NEAR (startOf (a), 1.05, 1e-12) << "the one entry holds the notes of before the session";
    EXPECT_FALSE (store.canUndo());
    // Puts the quantized note back, so that the check after the second undo can show that only the
    // other note returned.
    store.redo();

    // Q again: those settings at once, one entry, no dialog.
    select ({ b });
    roll().quickQuantizeSelection();
    EXPECT_EQ (dialog<QuantizeDialog> (TransformDialogKind::quantize), nullptr);
    // The triplet grid has a line every sixth of a beat here, so 3.2 goes all the way to 3.1667,
    // its nearest line.
    EXPECT_NEAR (startOf (b), 3.0 + 1.0 / 6.0, 1e-9) << "full strength on the triplet grid";
    ASSERT_TRUE (undoOnce());
    EXPECT_NEAR (startOf (b), 3.2, 1e-12);
    EXPECT_EQ (startOf (a), previewed);

    // A new dialog starts from the applied settings.
    roll().openQuantizeDialog();
    quantize = dialog<QuantizeDialog> (TransformDialogKind::quantize);
    ASSERT_NE (quantize, nullptr);
    EXPECT_EQ (quantize->settings.tuplet, 1);
    EXPECT_EQ (quantize->settings.startStrength, 1.0f);
}

TEST_F (RollTransformSessions, QuantizeCancelAfterPreviewsLeavesTheNotesAndRecordsNothing)
{
    const int a = store.createNote (60, 1.1, 0.5);
    const int b = store.createNote (64, 3.2, 0.7);
    const auto before = facts();
    select ({ a, b });

    roll().openQuantizeDialog();
    auto* quantize = dialog<QuantizeDialog> (TransformDialogKind::quantize);
    ASSERT_NE (quantize, nullptr);

    // The strength goes down and up again, so the cancel has to return to the notes saved at
    // opening and not to those of the preview before.
    for (const float strength : { 1.0f, 0.5f, 0.9f })
    {
        quantize->settings.startStrength = strength;
        quantize->settings.endStrength = strength;
        quantize->pushPreview();
    }

    // Without a visible change here, the comparison after the cancel would pass even if cancelling
    // did nothing.
    ASSERT_NE (facts(), before);
    quantize->onCancel();

    EXPECT_EQ (facts(), before);
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (roll().selection.selectedNoteIds, (std::set<int> { a, b }));
    EXPECT_EQ (dialog<QuantizeDialog> (TransformDialogKind::quantize), nullptr);
}

TEST_F (RollTransformSessions, OpeningQuantizeWhileOpenStartsFromTheNotesAsTheyWere)
{
    const int a = store.createNote (60, 1.1, 0.5);
    const auto before = facts();
    select ({ a });

    roll().openQuantizeDialog();
    // Moves the note away from 1.1, so a second session that saved the store's current notes would
    // be found out.
    dialog<QuantizeDialog> (TransformDialogKind::quantize)->settings.startStrength = 1.0f;
    dialog<QuantizeDialog> (TransformDialogKind::quantize)->pushPreview();
    ASSERT_NE (startOf (a), 1.1);

    roll().openQuantizeDialog();
    ASSERT_EQ (roll().sessions.quantizeSavedNotes.size(), 1u);
    EXPECT_EQ (roll().sessions.quantizeSavedNotes.front().startBeat, 1.1) << "saved from the first session's originals";

    // The second opening replaced the dialog, so it is fetched anew before it is cancelled.
    dialog<QuantizeDialog> (TransformDialogKind::quantize)->onCancel();
    EXPECT_EQ (facts(), before);
}

TEST_F (RollTransformSessions, AQuantizePreviewPublishesOnce)
{
    const int a = store.createNote (60, 1.1, 0.5);
    const int b = store.createNote (64, 3.2, 0.5);
    select ({ a, b });
    roll().openQuantizeDialog();
    auto* quantize = dialog<QuantizeDialog> (TransformDialogKind::quantize);
    // Differs from the strength of the opening preview, so the preview below has new positions to
    // write.
    quantize->settings.startStrength = 0.3f;

    const auto version = store.getVersion();
    quantize->pushPreview();

    // Two notes are written but the version rises by one, so a reader of the store does not see
    // one note moved and the other not.
    EXPECT_EQ (store.getVersion(), version + 1);
}

/** An engine whose shifts are fixed per note id; the result keeps the input order. */
class FixedShiftEngine
{
public:
    // The engine is reached through a reference shared by the whole program. The initializer keeps
    // the current one before the body puts the fake in its place.
    explicit FixedShiftEngine (std::map<int, double> shiftsById) : saved (rollQuantizeEngine())
    {
        // The map is captured by value, because the function is called long after the
        // constructor's argument is gone.
        rollQuantizeEngine() = [shiftsById] (std::vector<Note> notes, const QuantizeSettings&, double)
        {
            QuantizeResult result;

            for (auto& note : notes)
            {
                // at() throws for an id without a shift, so the map must name each note that is
                // quantized.
                const double shift = shiftsById.at (note.id);
                note.startBeat += shift;
                // One shift per note in the order of the notes, so index i of both lists speaks of
                // the same note.
                result.startShifts.push_back (shift);
            }

            result.notes = std::move (notes);
            return result;
        };
    }

    // Puts the earlier engine back at the end of the scope, or later tests in the same run would
    // get fixed shifts.
    ~FixedShiftEngine() { rollQuantizeEngine() = saved; }

private:
    RollQuantizeEngine saved;
};

TEST_F (RollTransformSessions, ALockedCcLanesPointsFollowTheirNotesOnlyWhenAQuantizeIsApplied)
{
    const int lane = store.addCcLane (1, "Mod");
    // The points follow only with this flag set, and the two lines below show the lane they belong
    // to.
    roll().view.ccPointsFollowNotes = true;
    roll().view.expressionLaneKind = 4;
    roll().view.expressionLaneIndex = lane;

    const int first = store.createNote (60, 1.0, 1.0);
    const int overlapping = store.createNote (62, 1.5, 1.0);
    const int still = store.createNote (64, 4.0, 1.0);
    const int later = store.createNote (65, 4.5, 1.0);
    const int early = store.createNote (67, 0.2, 0.5);
    const int ending = store.createNote (69, 6.0, 1.0);
    // Notes and shifts are paired so that each case below meets one rule. The shift of 1e-10 is
    // too small to count as a move, and -0.5 takes a note at 0.2 below beat 0.
    const FixedShiftEngine engine ({ { first, -0.25 }, { overlapping, 0.5 }, { still, 1e-10 }, { later, 0.25 },
                                     { early, -0.5 }, { ending, 0.5 } });

    struct Case { double before, after; const char* why; };
    // At 1.8 two notes overlap, one shifted by -0.25 and one by 0.5, and the point goes to 1.55
    // with the first. At 4.6 the first note does not move, so the second gives 0.25. The point at
    // 0.4 would land on -0.1 and stops at 0.
    const Case cases[] = {
        { 1.8, 1.55, "under two notes: the first result's shift" },
        { 4.6, 4.85, "a note that does not move claims nothing; the later note takes it" },
        { 0.4, 0.0,  "moved before beat 0: at 0" },
        { 7.0, 7.5,  "at a note's very end" },
        { 9.0, 9.0,  "under no note" },
    };

    for (const auto& c : cases)
        store.insertCcLanePoint (lane, c.before, 0.5);

    const auto laneTimes = [this, lane]
    {
        std::vector<double> times;
        for (const auto& l : store.copyCcLanes())
            if (l.id == lane)
                for (const auto& p : l.points)
                    times.push_back (p.time);
        // Sorted here and in the expected list, because moving the points could change their order
        // in the lane.
        std::sort (times.begin(), times.end());
        return times;
    };

    const auto untouched = laneTimes();
    select ({ first, overlapping, still, later, early, ending });
    roll().openQuantizeDialog();
    dialog<QuantizeDialog> (TransformDialogKind::quantize)->pushPreview();
    EXPECT_EQ (laneTimes(), untouched) << "previews move no point";
    dialog<QuantizeDialog> (TransformDialogKind::quantize)->onCancel();

    // Called directly with the store's notes. The empty settings do not matter, since the fake
    // engine ignores them.
    roll().applyQuantize (store.copyNotes(), {});

    std::vector<double> expected;
    for (const auto& c : cases)
        expected.push_back (c.after);
    std::sort (expected.begin(), expected.end());

    const auto moved = laneTimes();
    ASSERT_EQ (moved.size(), expected.size());
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_NEAR (moved[i], expected[i], 1e-9) << i;

    roll().view.ccPointsFollowNotes = false;
    const auto unlocked = laneTimes();
    // The notes are shifted a second time, so the lane stays because of the flag and not for lack
    // of movement.
    roll().applyQuantize (store.copyNotes(), {});
    EXPECT_EQ (laneTimes(), unlocked) << "without the lock the lane stays";
}

//==================================================================================================
// Arpeggiator

TEST_F (RollTransformSessions, TheArpeggiatorTakesItsSourcesOutUnderOneEntryBeforeAnyPreview)
{
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (64, 0.0, 1.0);
    const int c = store.createNote (67, 0.0, 1.0);
    select ({ a, b, c });

    roll().openArpDialog();
    auto* arp = dialog<ArpDialog> (TransformDialogKind::arpeggiator);
    ASSERT_NE (arp, nullptr);
    EXPECT_EQ (store.getNoteCount(), 0) << "all three out at once";
    // The entry is made at opening, before any preview exists, so a single undo brings the three
    // sources back. The redo that follows takes them out again for the rest of the test.
    EXPECT_TRUE (undoOnce());
    EXPECT_EQ (store.getNoteCount(), 3) << "the one entry holds them";
    store.redo();

    EXPECT_EQ (arp->rateValue.getText(), "1/8");
    EXPECT_EQ (arp->gateValue.getText(), "80%");
    EXPECT_EQ (arp->noteType, 0);
    EXPECT_EQ (arp->pattern, 0);
    EXPECT_EQ (arp->seed, 42);
    EXPECT_EQ (arp->sourceNotes.size(), 3u);

    // The knobs report their first values through the message loop, so until now the store was
    // empty. Three sources split in halves then make six notes.
    dispatchPendingMessages();
    EXPECT_EQ (store.getNoteCount(), 6) << "the knobs' first notifications preview";
    EXPECT_EQ (roll().selection.selectedNoteIds.size(), 6u);
    EXPECT_EQ (roll().selection.focusNoteId, roll().sessions.arpeggiator.previewIds.front());
}

TEST_F (RollTransformSessions, TheArpeggiatorsOpeningEachPreviewAndTheCancelPublishOnce)
{
    // Playback must hear one preview or the next, never the old one half erased or the new one
    // half built.
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (64, 0.0, 1.0);
    const int c = store.createNote (67, 0.0, 1.0);
    select ({ a, b, c });

    // The store's version rises once per published change, so differences in it count what a
    // reader could see.
    auto version = store.getVersion();
    roll().openArpDialog();
    auto* arp = dialog<ArpDialog> (TransformDialogKind::arpeggiator);
    ASSERT_NE (arp, nullptr);
    EXPECT_EQ (store.getVersion(), version + 1) << "the sources go out together";
    dispatchPendingMessages();

    for (const double rate : { 5.0, 2.0 })
    {
        version = store.getVersion();
        // The synchronous notification runs the preview inside setValue, so the version can be
        // compared on the next line.
        arp->rateKnob.setValue (rate, juce::sendNotificationSync);
        EXPECT_EQ (store.getVersion(), version + 1) << "rate " << rate;
        EXPECT_EQ (store.getNoteCount(), 6);
    }

    version = store.getVersion();
    arp->onCancel();
    // Two steps are accepted here, because at each of them the store holds a whole state: no notes
    // at all, then the three sources.
    EXPECT_EQ (store.getVersion(), version + 2) << "the preview out, then the sources back by undo";
    EXPECT_EQ (store.getNoteCount(), 3);
}

TEST_F (RollTransformSessions, OneBarOfTheRateKnobFollowsTheTimeSignature)
{
    struct Case { int numerator, denominator; double beats; };

    // A bar is numerator x 4 / denominator beats, so 6/8 gives 3. A denominator of 0 cannot be
    // divided by, and the bar then counts as 4 beats.
    for (const auto& c : { Case { 3, 4, 3.0 }, Case { 6, 8, 3.0 }, Case { 4, 4, 4.0 }, Case { 5, 0, 4.0 } })
    {
        const int a = store.createNote (60, 0.0, 1.0);
        select ({ a });
        roll().timeline.timeSigNumerator = c.numerator;
        roll().timeline.timeSigDenominator = c.denominator;
        roll().openArpDialog();
        auto* arp = dialog<ArpDialog> (TransformDialogKind::arpeggiator);
        ASSERT_NE (arp, nullptr);

        // The knob's value 0 is the one-bar step, whose length comes from the time signature set
        // above.
        arp->rateKnob.setValue (0.0, juce::sendNotificationSync);

        EXPECT_EQ (fake.steps.back(), c.beats) << c.numerator << "/" << c.denominator;
        EXPECT_EQ (arp->rateValue.getText(), "1 Bar");
        // Closes the session before the next case opens its own. The notes kept from it do no
        // harm, since each case selects only its new note.
        arp->onApply();
    }
}

TEST_F (RollTransformSessions, ArpApplyKeepsTheLastPreviewAndOneUndoBringsTheSourcesBack)
{
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (64, 2.0, 1.0);
    const auto before = facts();
    select ({ a, b });
    roll().openArpDialog();
    auto* arp = dialog<ArpDialog> (TransformDialogKind::arpeggiator);
    dispatchPendingMessages();
    arp->gateKnob.setValue (50.0, juce::sendNotificationSync);
    // Copied before the apply, which empties the session's list.
    const auto lastPreview = roll().sessions.arpeggiator.previewIds;
    const auto previewFacts = facts();

    arp->onApply();

    EXPECT_EQ (facts(), previewFacts);
    EXPECT_EQ (roll().selection.selectedNoteIds, std::set<int> (lastPreview.begin(), lastPreview.end()));
    EXPECT_EQ (roll().selection.focusNoteId, lastPreview.front());
    EXPECT_TRUE (roll().sessions.arpeggiator.previewIds.empty());
    // The previews have no entry of their own, so this one undo takes them out and returns the
    // sources.
    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (facts(), before);
}

TEST_F (RollTransformSessions, ArpCancelGivesTheVerySourcesBackSelectedAndRedoShowsNeither)
{
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (64, 2.0, 1.0);
    const int c = store.createNote (67, 4.0, 1.0);
    const auto before = facts();
    select ({ c, b, a });
    roll().openArpDialog();
    dispatchPendingMessages();
    dialog<ArpDialog> (TransformDialogKind::arpeggiator)->rateKnob.setValue (5.0, juce::sendNotificationSync);

    dialog<ArpDialog> (TransformDialogKind::arpeggiator)->onCancel();

    EXPECT_EQ (facts(), before) << "ids kept";
    EXPECT_EQ (roll().selection.selectedNoteIds, (std::set<int> { a, b, c }));
    // No focus was given at opening; the cancel focuses the first of the sources, which is also
    // the one with the smallest id.
    EXPECT_EQ (roll().selection.focusNoteId, a);
    EXPECT_EQ (dialog<ArpDialog> (TransformDialogKind::arpeggiator), nullptr);
    store.redo();
    // The redo repeats the removal made at opening. The previews are not part of that entry, so
    // the store ends up empty.
    EXPECT_EQ (store.getNoteCount(), 0) << "no sources, no preview";
}

TEST_F (RollTransformSessions, AnArpeggiatorClosedBeforeItsFirstPreviewAnnouncesNothingAfterwards)
{
    // The dialog announces its first preview on the next turn of the message loop, and a closed
    // dialog is deleted on a later one: closed in between, with the roll kept or gone, nothing of
    // it may come back.
    for (const bool rollGoes : { false, true })
    {
        SCOPED_TRACE (rollGoes ? "the roll gone" : "the roll kept");
        const int a = store.createNote (60, 0.0, 1.0);
        const int b = store.createNote (64, 2.0, 1.0);
        const auto before = facts();
        select ({ a, b });
        roll().openArpDialog();
        ASSERT_NE (dialog<ArpDialog> (TransformDialogKind::arpeggiator), nullptr);

        // Cancelled while the first notification is still queued, so the dispatch below meets both
        // that message and the dialog's deletion.
        roll().cancelTransformSession (TransformDialogKind::arpeggiator);

        if (rollGoes)
            rig.reset();

        dispatchPendingMessages();
        EXPECT_EQ (facts(), before);

        // Both passes end with a new roll and an empty store, so the second does not depend on
        // what the first left.
        makeRoll();
        store.replaceAllNotes ({});
    }
}

//==================================================================================================
// Unison

TEST_F (RollTransformSessions, UnisonWorksOnTheFocusedNoteElseTheSmallestSelected)
{
    // The notes get the ids 1 to 12 in a new store, which is what the literal ids below rely on.
    for (int i = 1; i <= 12; ++i)
        store.createNote (40 + i, i, 0.5);

    const auto before = facts();
    select ({ 12, 5, 9 });
    roll().openUnisonDialog();
    auto* unison = dialog<UnisonDialog> (TransformDialogKind::unison);
    ASSERT_NE (unison, nullptr);
    EXPECT_EQ (unison->sourceNote.id, 5);
    EXPECT_EQ (roll().sessions.unison.targetNoteId, 5);
    // Only the note that is worked on leaves the store; the other selected notes stay, so 12
    // becomes 11.
    EXPECT_EQ (store.getNoteCount(), 11);

    // Stands in for the knobs and hands the roll a stack of three, which gives 11 + 3 = 14 notes.
    unison->onPreview (std::vector<Note> (3, unison->sourceNote));
    EXPECT_EQ (store.getNoteCount(), 14);
    unison->onCancel();

    EXPECT_EQ (facts(), before);
    EXPECT_EQ (roll().selection.selectedNoteIds, std::set<int> { 5 });
    EXPECT_EQ (roll().selection.focusNoteId, 5);

    // The focus wins over the order of the ids: 9 is taken although 5 is selected too.
    select ({ 12, 5, 9 }, 9);
    roll().openUnisonDialog();
    EXPECT_EQ (dialog<UnisonDialog> (TransformDialogKind::unison)->sourceNote.id, 9);
}

TEST_F (RollTransformSessions, UnisonStacksLiveAndAnEmptyStackWaitsForCancelOrAWiderDetune)
{
    const int a = store.createNote (60, 1.0, 2.0);
    const auto before = facts();
    select ({ a }, a);

    roll().openUnisonDialog();
    auto* unison = dialog<UnisonDialog> (TransformDialogKind::unison);
    ASSERT_NE (unison, nullptr);
    EXPECT_EQ (store.getNoteCount(), 0);

    dispatchPendingMessages();
    EXPECT_EQ (store.getNoteCount(), 3) << "the first stack comes by itself";
    EXPECT_EQ (roll().selection.selectedNoteIds.size(), 3u);

    unison->detuneKnob.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (store.getNoteCount(), 0) << "an empty stack while the detune is 0";
    // Goes through the button and not through onApply, because it is the button that holds back
    // while the stack is empty.
    unison->applyButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (dialog<UnisonDialog> (TransformDialogKind::unison), unison) << "Apply waits: it would leave no note";

    unison->cancelButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (dialog<UnisonDialog> (TransformDialogKind::unison), nullptr);
    EXPECT_EQ (facts(), before) << "the note is back";

    // The cancel gave the note back with its id, so the same id can be selected for a second
    // session.
    select ({ a }, a);
    roll().openUnisonDialog();
    dispatchPendingMessages();
    unison = dialog<UnisonDialog> (TransformDialogKind::unison);
    ASSERT_NE (unison, nullptr);
    unison->voicesKnob.setValue (2.0, juce::sendNotificationSync);
    unison->applyButton.pointerReleased ({ 4.0f, 4.0f });
    EXPECT_EQ (dialog<UnisonDialog> (TransformDialogKind::unison), nullptr);

    std::vector<double> firstValues;
    for (const auto& n : store.copyNotes())
        firstValues.push_back (n.pitchPoints.front().value);
    std::sort (firstValues.begin(), firstValues.end());
    // Two voices lie the same distance below and above the note. The values are sorted first, so
    // the order of the voices does not matter.
    EXPECT_EQ (firstValues, (std::vector<double> { -2.0, 2.0 }));
    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (facts(), before) << "one step takes the stack back";
}

/** Both sessions whose sources leave the store: an edit made while the dialog is open keeps its
    entry, and the cancel still gives the sources back. */
TEST_F (RollTransformSessions, ACancelAfterAnEditMadeWhileOpenPopsNothingAndGivesTheSourcesBack)
{
    for (const auto kind : { TransformDialogKind::arpeggiator, TransformDialogKind::unison })
    {
        // Both kinds run on one store, so its notes and its undo history are emptied before each
        // pass.
        store.clearNotes();
        store.clearUndoHistory();
        const int other = store.createNote (50, 8.0, 1.0);
        store.pushUndo();
        // This entry lies below the one made at opening. A cancel that undid once too often would
        // take the note from 52 back to 50.
        store.moveNote (other, 52, 8.0); // an earlier edit with its own entry
        const int a = store.createNote (60, 0.0, 1.0);
        const int b = store.createNote (64, 2.0, 1.0);
        select ({ a, b }, a);

        if (kind == TransformDialogKind::arpeggiator)
            roll().openArpDialog();
        else
            roll().openUnisonDialog();

        dispatchPendingMessages();
        // The arpeggiator has its previews from the dispatch above; for unison a stack of two is
        // pushed by hand.
        if (auto* unison = dialog<UnisonDialog> (kind))
            unison->onPreview (std::vector<Note> (2, unison->sourceNote));

        // The musician moves a note while the dialog is open.
        store.pushUndo();
        // The move puts a newer entry on top of the opening's, so the cancel cannot simply undo to
        // get the sources back.
        store.moveNote (other, 55, 9.0);

        if (kind == TransformDialogKind::arpeggiator)
            roll().cancelArp();
        else
            roll().cancelUnison();

        const auto notes = store.copyNotes();
        // The arpeggiator takes both selected notes, while unison takes only the focused one at
        // pitch 60.
        const auto& expected = kind == TransformDialogKind::arpeggiator ? std::vector<int> { 60, 64 } : std::vector<int> { 60 };
        std::vector<int> pitches;
        std::set<int> ids;

        for (const auto& n : notes)
            if (n.id != other && n.id != (kind == TransformDialogKind::unison ? b : -1))
            {
                pitches.push_back (n.noteNumber);
                ids.insert (n.id);
            }

        std::sort (pitches.begin(), pitches.end());
        EXPECT_EQ (pitches, expected) << "sources back, previews gone";
        EXPECT_EQ (roll().selection.selectedNoteIds, ids) << "and selected";
        EXPECT_EQ (storedNote (store, other).noteNumber, 55) << "the move stays";

        // With the move and the opening undone, pitch 52 shows that the entry from before the
        // session is still there.
        ASSERT_TRUE (undoOnce()); // the move's own entry
        ASSERT_TRUE (undoOnce()); // the opening's entry
        EXPECT_EQ (storedNote (store, other).noteNumber, 52) << "nothing earlier was popped";
    }
}

//==================================================================================================
// Tuning

TEST_F (RollTransformSessions, TheTuneDialogRetunesNotesWholeAndOfAThirdNoteOnlyTheSelectedPoint)
{
    // The first tuning changes nothing and the second adds 10 cents per degree above its root, so
    // the chosen root can be read from the result.
    fake.tunings = { steppedTuning (12, 0.0), steppedTuning (12, 10.0, true) };
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (62, 0.0, 1.0);
    const int c = store.createNote (67, 2.0, 1.0);
    store.setPitchPoints (c, { { 0.0, 0.3 }, { 0.5, 0.3 }, { 1.0, 0.3 } });
    select ({ a, b });
    // The third note is not selected itself, so it joins the session through this one point.
    roll().selection.selectedPoints.insert (c, 1);

    roll().openTuneDialog();
    auto* tune = dialog<TuneDialog> (TransformDialogKind::tuning);
    ASSERT_NE (tune, nullptr);
    EXPECT_EQ (tune->getNotes().size(), 3u);
    EXPECT_EQ (tune->getRoot(), 0) << "the lowest pitch class of the targets (C)";
    EXPECT_FALSE (store.canUndo());

    // Points selected after opening are not taken.
    roll().selection.selectedPoints.insert (c, 2);
    tune->selectedTuning = 1;
    tune->autoRoot = false;
    // The box's ids start at 1, so id 3 is root index 2, the D that the remembered tuning shows
    // further down.
    tune->rootCombo.setSelectedId (3, juce::dontSendNotification);
    tune->onApply();

    EXPECT_EQ (dialog<TuneDialog> (TransformDialogKind::tuning), nullptr);
    const auto third = storedNote (store, c).pitchPoints;
    // The tuning replaces the earlier bend of 0.3 instead of adding to it: 67 - 62 = 5 degrees, 5
    // x 10 = 50 cents.
    EXPECT_NEAR (third[1].value, 0.5, 1e-9) << "67 is degree 5 above the root D: 50 cents";
    EXPECT_EQ (third[0].value, 0.3);
    EXPECT_EQ (third[2].value, 0.3);
    EXPECT_NE (storedNote (store, b).pitchPoints.size() + storedNote (store, a).pitchPoints.size(), 0u) << "the notes retuned";

    const auto& last = roll().sessions.lastTuning;
    EXPECT_TRUE (last.applied);
    EXPECT_EQ (last.tuningIndex, 1);
    EXPECT_EQ (last.rootIndex, 2);
    EXPECT_TRUE (last.fixedRoot);
    // Two whole notes and a single point were changed, yet one undo takes them all back.
    ASSERT_TRUE (undoOnce());
    EXPECT_FALSE (store.canUndo()) << "one entry";
    EXPECT_EQ (storedNote (store, c).pitchPoints[1].value, 0.3);

    // A cancel changes nothing, the remembered tuning included.
    roll().openTuneDialog();
    dialog<TuneDialog> (TransformDialogKind::tuning)->selectedTuning = 0;
    dialog<TuneDialog> (TransformDialogKind::tuning)->onCancel();
    EXPECT_EQ (roll().sessions.lastTuning.tuningIndex, 1);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollTransformSessions, TunePointsTakesThePointsSelectedAtOpeningAndRemembersTheTuning)
{
    fake.tunings = { steppedTuning (12, 10.0) };
    const int a = store.createNote (60, 0.0, 1.0);
    // On a note at 60 these values sound at 60.4, 61.2 and 59.7. The nearest pitches of the first
    // two are 60 and 61, which the dialog lists.
    store.setPitchPoints (a, { { 0.0, 0.4 }, { 0.5, 1.2 }, { 1.0, -0.3 } });
    roll().syncNoteCache();
    roll().selection.selectedPoints.insert (a, 0);
    roll().selection.selectedPoints.insert (a, 1);

    // The Tune dialog is painted: it opens in the app, not only where unpainted dialogs may.
    roll().sessions.openUnpaintedDialogs = false;
    roll().openTunePointsDialog();
    auto* tune = dialog<TuneDialog> (TransformDialogKind::tuning);
    ASSERT_NE (tune, nullptr);
    EXPECT_FALSE (tune->autoRoot) << "points take the Root box's root: the preview shows that one";
    ASSERT_EQ (tune->getNotes().size(), 2u);
    EXPECT_EQ (tune->getNotes()[0].noteNumber, 60);
    EXPECT_EQ (tune->getNotes()[1].noteNumber, 61);
    // A point appears at its place in the song: half of a one-beat note that starts at 0 is beat
    // 0.5.
    EXPECT_EQ (tune->getNotes()[1].startBeat, 0.5);

    // Selected while the dialog is open, so it must keep its value through the apply.
    roll().selection.selectedPoints.insert (a, 2);
    tune->onApply();

    const auto points = storedNote (store, a).pitchPoints;
    // The nearest pitch 60 is degree 0, whose offset is 0, so the bend of 0.4 disappears.
    EXPECT_NEAR (points[0].value, 0.0, 1e-9);
    EXPECT_NEAR (points[1].value, 1.0 + 0.1, 1e-9) << "61 is degree 1 from C: 10 cents";
    EXPECT_EQ (points[2].value, -0.3) << "selected after opening";
    EXPECT_TRUE (roll().sessions.lastTuning.applied);
    ASSERT_TRUE (undoOnce());
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollTransformSessions, TheLastTuningIsAppliedAgainOnlyWhileItIsInTheList)
{
    fake.tunings = { steppedTuning (12, 10.0) };
    const int a = store.createNote (62, 0.0, 1.0);
    select ({ a });

    roll().reapplyLastTuning();
    EXPECT_FALSE (store.canUndo()) << "nothing remembered";

    // The list holds one tuning, so index 1 is just past its end and the call must change nothing.
    roll().sessions.lastTuning = { true, 1, 0, 440.0, true };
    roll().reapplyLastTuning();
    EXPECT_FALSE (store.canUndo()) << "an index past the list";

    roll().sessions.lastTuning.tuningIndex = 0;
    roll().reapplyLastTuning();
    EXPECT_TRUE (store.canUndo());
    ASSERT_FALSE (storedNote (store, a).pitchPoints.empty());
    // 62 - 60 = 2 degrees of 10 cents each are 20 cents, which is 0.2 semitone.
    EXPECT_NEAR (storedNote (store, a).pitchOffsetAt (0.5), 0.2, 1e-9) << "D is degree 2 from C";
}

//==================================================================================================
// Set Pitch

TEST_F (RollTransformSessions, SetPitchShowsThePitchOfWhatItSets)
{
    const int plain = store.createNote (62, 0.0, 1.0);
    const int bent = store.createNote (64, 2.0, 1.0);
    store.setPitchPoints (bent, { { 0.0, 0.25 }, { 1.0, 0.25 } });
    roll().syncNoteCache();

    // A point is named by its note id and its index in that note's curve.
    struct Case { std::set<std::pair<int, int>> points; std::set<int> notes; juce::String text, hz; };
    // With nothing to set, the card shows pitch 60, written C5 here. The bent point is 64.25, so
    // 440 x 2^((64.25 - 69) / 12) gives 334.42 Hz. Of the two notes the card shows the one at 62.
    const Case cases[] = {
        { {}, {}, "C5", "261.63" },
        { { { bent, 0 } }, {}, formatPitchWithCents (64, 0.25), "334.42" },
        { {}, { bent, plain }, "D5", "293.66" },
    };

    for (const auto& c : cases)
    {
        roll().openSetPitchPanel (c.points, c.notes);
        ASSERT_TRUE (roll().panels.setPitchPanelOpen);
        EXPECT_EQ (roll().cards.setPitchNoteEditor->getText(), c.text);
        EXPECT_EQ (roll().cards.setPitchFrequencyEditor->getText(), c.hz);
        EXPECT_EQ (roll().cards.setPitchReferenceEditor->getText(), "440.0");
        roll().closeSetPitchEditors();
    }

    EXPECT_EQ (formatPitchWithCents (64, 0.25), juce::String ("E5 +25") + juce::String::charToString (0x00A2));
    // A bend of -0.4 cents rounds to 0, and then no cents are written.
    EXPECT_EQ (formatPitchWithCents (60, -0.004), "C5");
}

TEST_F (RollTransformSessions, ReturnInSetPitchAppliesUnderOneEntryAndTheNoteFieldTakesTheFocusLater)
{
    const int a = store.createNote (62, 0.0, 1.0);
    roll().syncNoteCache();
    roll().openSetPitchPanel ({}, { a });

    // The focus is asked for 50 ms after the opening. The call is kept here and run below, once
    // the panel has closed.
    ASSERT_EQ (scheduled.size(), 1u);
    EXPECT_EQ (scheduled.front().first, 50);

    // The text is set without a notification, so nothing happens until Return is pressed.
    roll().cards.setPitchNoteEditor->setText ("E5", false);
    roll().cards.setPitchNoteEditor->onReturnKey();

    EXPECT_EQ (storedNote (store, a).noteNumber, 64);
    EXPECT_FALSE (roll().panels.setPitchPanelOpen);
    ASSERT_TRUE (undoOnce());
    EXPECT_FALSE (store.canUndo());

    scheduled.front().second(); // the panel closed meanwhile: nothing to focus, nothing breaks

    // Frequency mode with a new reference: the reference is kept for the next opening.
    roll().openSetPitchPanel ({}, { a });
    // In this mode the frequency field decides. With the reference also at 442 Hz, 442 Hz is
    // exactly pitch 69.
    roll().cards.setPitchInputMode = 1;
    roll().cards.setPitchReferenceEditor->setText ("442", false);
    roll().cards.setPitchFrequencyEditor->setText ("442", false);
    roll().cards.setPitchFrequencyEditor->onReturnKey();
    EXPECT_EQ (storedNote (store, a).noteNumber, 69);
    EXPECT_EQ (roll().scale.tuneSnapHz, 442.0);

    // A text that is no pitch closes without a change.
    roll().openSetPitchPanel ({}, { a });
    roll().cards.setPitchNoteEditor->setText ("hello", false);
    // Drops the entry of the frequency change, so that canUndo speaks of the unreadable text
    // alone.
    store.clearUndoHistory();
    roll().applySetPitch();
    EXPECT_FALSE (store.canUndo());
    EXPECT_FALSE (roll().panels.setPitchPanelOpen);
}
} // namespace nvtest
