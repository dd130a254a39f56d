/*
 * Runs the session frame shared by the roll's transform dialogs, with a plain component standing
 * in for each dialog. An opener fills a SessionOpening with steps that check the precondition,
 * save the target notes, record an undo entry where the session needs one, make the dialog and
 * install its callbacks, then hands it to openTransformSession. Previews work from the saved notes
 * and write to the store; apply, cancel, a second opener or the roll's destruction ends the
 * session. The tests then compare the notes, selection, undo list and number of living dialogs
 * with what they were.
 */
#include "model/NoteStore.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "roll/commands/NoteFacts.h"
#include "roll/view/PianoRollEditor.h"
#include "roll/view/RollTestRig.h"
#include "support/FakeRollClocks.h"
#include "support/MessageQueue.h"
#include "transforms/DismissTransformDialog.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// The frame every transform dialog session shares, driven through stand-in dialogs whose
// callbacks the tests fire as the dialogs' controls would: opening, previews with fresh ids,
// saved notes written back by id, the posted deletion, and the roll's teardown with sessions open.

namespace nvtest
{
namespace
{
/** A transform dialog as the frame sees it: a preview and two terminal callbacks, fired by the
    tests. It counts the instances alive and, when a terminal callback returns, touches itself as
    a real button handler would. */
struct StandInDialog : public juce::Component
{
    StandInDialog()  { ++alive; }
    ~StandInDialog() override { --alive; }

    std::function<void()> onPreview, onApply, onCancel;
    int callbacksRun = 0;

    // Runs a callback the way a button inside the dialog would, then goes on using the dialog. If
    // a terminal callback deleted the dialog directly, the lines after the call would touch freed
    // memory, which is why the frame has to post the deletion. An empty callback is skipped but
    // still counted in callbacksRun.
    void press (const std::function<void()>& callback)
    {
        if (callback)
            callback();

        // Still inside the dialog's own handler: it must be alive here.
        ++callbacksRun;
        repaint();
    }

    // Shared by all instances, so the fixture's constructor sets it to 0 before each test.
    static inline int alive = 0;
};

/** A snapshot of what a note is, for comparing the store before and after. */
} // namespace

class PianoRollEditorDialogSessions : public ::testing::Test
{
public:
    PianoRollEditorDialogSessions()
    {
        StandInDialog::alive = 0;
        makeRoll();
    }

    ~PianoRollEditorDialogSessions() override
    {
        // The roll works on the processor's note store and reports repaints into this fixture, so
        // it goes while both still exist. The dispatch afterwards runs the deletions it or a
        // session posted, so no dialog is left over for the next test.
        roll.reset();
        dispatchPendingMessages();
    }

    void makeRoll()
    {
        // The roll refers to the processor's own store, so what a test does through store() and
        // what a session does through the roll meet in the same notes.
        roll = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
        roll->processor = &processor;
        roll->setSize (1000, 700);
        roll->onRepaintRequest = [this] (juce::Rectangle<int>) { ++repaints; };
    }

    NoteStore& store() { return processor.noteStore; }

    // Reduces the notes to id, pitch, start and length, in the store's order, so one comparison
    // shows whether a session left these as they were.
    std::vector<NoteFacts> facts() const
    {
        std::vector<NoteFacts> out;
        for (const auto& n : processor.noteStore.copyNotes())
            out.push_back ({ n.id, n.noteNumber, n.startBeat, n.lengthBeats });
        return out;
    }

    // Gives nullptr when the slot is empty. The slot keeps ownership, so the pointer is good only
    // until the dialog is deleted.
    StandInDialog* dialogOf (TransformDialogKind kind)
    {
        return dynamic_cast<StandInDialog*> (roll->getDialogSlot (kind).get());
    }

    //==============================================================================================
    // Stand-in openers: the least each session does, through the frame.

    /** Sources taken out at opening under one undo entry; each preview makes two halves of every
        source; cancel undoes. */
    bool openArpeggiator()
    {
        // r and arp are references to the roll and its session, so the lambdas that capture them
        // by reference stay valid after this function returns, for as long as the roll lives.
        auto& r = *roll;
        auto& arp = r.sessions.arpeggiator;
        PianoRollEditor::SessionOpening steps;
        steps.kind = TransformDialogKind::arpeggiator;
        steps.precondition = [&r] { return ! r.selection.selectedNoteIds.empty(); };
        steps.gatherTargets = [this, &r, &arp]
        {
            // Also empties previewIds, so a new session does not take the notes of an earlier
            // preview for its own.
            arp = {};
            arp.sourceIds = r.selection.selectedNoteIds;

            // The sources are copied here, before recordUndoAtOpening removes them from the store;
            // the previews are built from these copies.
            for (const auto& n : store().copyNotes())
                if (arp.sourceIds.count (n.id) > 0)
                    arp.savedNotes.push_back (n);
        };
        steps.recordUndoAtOpening = [this, &arp]
        {
            // The entry is pushed before the removal, so it still holds the sources and undoing it
            // brings them back.
            store().pushUndo();
            for (const int id : arp.sourceIds)
                store().removeNote (id);
        };
        steps.makeDialog = [] { return std::make_unique<StandInDialog>(); };
        steps.installCallbacks = [this, &r, &arp] (juce::Component& c)
        {
            auto& d = dynamic_cast<StandInDialog&> (c);
            d.onPreview = [this, &r, &arp]
            {
                std::vector<Note> result;
                // Starts from the saved notes every time, so repeated previews do not halve what
                // is already halved. A note at 0.0 with length 1.0 becomes two of length 0.5, at
                // 0.0 and 0.5. Both copies still carry the source's id; replacePreviewNotes gives
                // them fresh ones.
                for (auto n : arp.savedNotes)
                {
                    n.lengthBeats *= 0.5;
                    result.push_back (n);
                    n.startBeat += n.lengthBeats;
                    result.push_back (n);
                }
                r.replacePreviewNotes (arp.previewIds, arpMakesNothing ? std::vector<Note> {} : result);
            };
            d.onCancel = [&r] { r.cancelTransformSession (TransformDialogKind::arpeggiator); };
            d.onApply = [&r] { r.finishTransformSession (TransformDialogKind::arpeggiator, true); };
        };
        return r.openTransformSession (steps);
    }

    /** The selected notes saved; each preview moves them to the next whole beat in one batch. */
    bool openQuantize()
    {
        auto& r = *roll;
        PianoRollEditor::SessionOpening steps;
        steps.kind = TransformDialogKind::quantize;
        steps.precondition = [&r] { return ! r.selection.selectedNoteIds.empty(); };
        // Writes the originals back before an open dialog is replaced. Otherwise the new session
        // would save the previewed positions as if they were the originals.
        steps.beforeReplacingOpenDialog = [&r] { r.restoreQuantizeOriginals(); };
        steps.gatherTargets = [this, &r]
        {
            r.sessions.quantizeSavedNotes.clear();
            for (const auto& n : store().copyNotes())
                if (r.selection.selectedNoteIds.count (n.id) > 0)
                    r.sessions.quantizeSavedNotes.push_back (n);
        };
        steps.makeDialog = [] { return std::make_unique<StandInDialog>(); };
        steps.installCallbacks = [this, &r] (juce::Component& c)
        {
            auto& d = dynamic_cast<StandInDialog&> (c);
            d.onPreview = [this, &r]
            {
                store().beginBatch();
                for (auto n : r.sessions.quantizeSavedNotes)
                {
                    // The added 0.01 moves a note that is already on a beat as well: 0.3 goes to
                    // 1, and 4.0 goes to ceil (4.01) = 5.
                    n.startBeat = std::ceil (n.startBeat + 0.01);
                    // The id is kept, so the originals can be written back over the same notes; no
                    // undo entry is needed for that.
                    store().replaceNote (n.id, n);
                }
                store().endBatch();
            };
            d.onCancel = [&r] { r.cancelTransformSession (TransformDialogKind::quantize); };
        };
        // Looks the dialog up in its slot, so this step can run only after the frame has put the
        // dialog there.
        steps.firstPreview = [this] { dialogOf (TransformDialogKind::quantize)->onPreview(); };
        return r.openTransformSession (steps);
    }

    /** Every note saved with the live groove; each preview swings the live groove and moves every
        note a little later. */
    bool openGroove()
    {
        auto& r = *roll;
        PianoRollEditor::SessionOpening steps;
        steps.kind = TransformDialogKind::groove;
        steps.gatherTargets = [this, &r]
        {
            // Takes all notes, not just the selected ones, and the live groove with them, since a
            // preview changes both.
            r.sessions.groove.savedNotes = store().copyNotes();
            r.sessions.groove.savedGroove = r.tools.grooveSettings;
        };
        steps.makeDialog = [] { return std::make_unique<StandInDialog>(); };
        // This session names its dialog's place itself; the other openers here leave bounds unset.
        steps.bounds = { 200, 150, 600, 400 };
        steps.installCallbacks = [this, &r] (juce::Component& c)
        {
            dynamic_cast<StandInDialog&> (c).onPreview = [this, &r]
            {
                GrooveSettings swung;
                swung.enabled = true;
                swung.swing = 0.4f;
                r.applyGrooveSettings (swung);

                for (auto n : r.sessions.groove.savedNotes)
                {
                    // Added to the saved start, so a second preview gives the same positions and
                    // does not move the notes another 0.125.
                    n.startBeat += 0.125;
                    store().replaceNote (n.id, n);
                }
            };
        };
        return r.openTransformSession (steps);
    }

    /** The focused note taken out under one undo entry; each preview makes three detuned voices. */
    bool openUnison()
    {
        auto& r = *roll;
        PianoRollEditor::SessionOpening steps;
        steps.kind = TransformDialogKind::unison;
        steps.precondition = [&r] { return r.selection.focusNoteId >= 0; };
        steps.gatherTargets = [&r] { r.sessions.unison = { r.selection.focusNoteId, {} }; };
        steps.recordUndoAtOpening = [this, &r]
        {
            // The order matters: the entry must hold the source, and the source must be copied
            // before it is removed, because the voices are made from that copy.
            store().pushUndo();
            r.dialogs.unisonSourceNote = storedNote (store(), r.sessions.unison.targetNoteId);
            store().removeNote (r.sessions.unison.targetNoteId);
        };
        steps.makeDialog = [] { return std::make_unique<StandInDialog>(); };
        steps.installCallbacks = [&r] (juce::Component& c)
        {
            dynamic_cast<StandInDialog&> (c).onPreview = [&r]
            {
                // Three copies of the source, detuned by -0.1, not at all and by +0.1.
                std::vector<Note> voices (3, r.dialogs.unisonSourceNote);
                voices[0].microPitch = -0.1;
                voices[2].microPitch = 0.1;
                r.replacePreviewNotes (r.sessions.unison.previewIds, voices);
            };
        };
        return r.openTransformSession (steps);
    }

    // Declared first so that the UI scale is fixed before the roll is built; the dialog bounds
    // checked below are for this scale.
    ScopedUiScale scale { 100 };
    NorvalentoAudioProcessor processor;
    FakeRollClocks clocks;
    std::unique_ptr<PianoRollEditor> roll;
    int repaints = 0;
    bool arpMakesNothing = false;
};

TEST_F (PianoRollEditorDialogSessions, AnOpenerShowsItsDialogInItsSlotAtItsPlaceAndNeedsItsPrecondition)
{
    EXPECT_FALSE (openArpeggiator()) << "nothing selected";
    EXPECT_EQ (roll->dialogs.arpDialog, nullptr);

    roll->selection.selectedNoteIds = { store().createNote (60, 1.0, 1.0) };
    ASSERT_TRUE (openArpeggiator());
    auto* dialog = dialogOf (TransformDialogKind::arpeggiator);
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), roll.get());
    EXPECT_TRUE (dialog->isVisible());
    // In a roll 700 high, a dialog 360 high at y 170 has 170 above and below it.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (436, 170, 460, 360));
    EXPECT_EQ (store().getNoteCount(), 0) << "the source leaves the store under the opening's undo entry";
    EXPECT_TRUE (store().canUndo());
}

TEST_F (PianoRollEditorDialogSessions, PreviewIdsOnlyGrowAndBecomeTheSelection)
{
    const int a = store().createNote (60, 0.0, 1.0);
    const int b = store().createNote (64, 2.0, 1.0);
    roll->selection.selectedNoteIds = { a, b };
    ASSERT_TRUE (openArpeggiator());
    auto* dialog = dialogOf (TransformDialogKind::arpeggiator);

    // b was created after a and has the higher id, so the first preview has to start above it.
    int highest = b;

    for (int i = 0; i < 3; ++i)
    {
        dialog->press (dialog->onPreview);
        const auto& ids = roll->sessions.arpeggiator.previewIds;
        // Two sources with two halves each.
        ASSERT_EQ (ids.size(), 4u);
        // Comparing the lowest new id with the highest earlier one shows that the whole batch is
        // new, not just its last note.
        EXPECT_GT (*std::min_element (ids.begin(), ids.end()), highest) << "no id is given twice";
        highest = *std::max_element (ids.begin(), ids.end());
        EXPECT_EQ (roll->selection.selectedNoteIds, std::set<int> (ids.begin(), ids.end()));
        EXPECT_EQ (roll->selection.focusNoteId, ids.front());
        EXPECT_EQ (store().getNoteCount(), 4) << "the previous preview is gone";
    }

    // A preview that makes nothing leaves nothing selected; the focus stays where it was.
    arpMakesNothing = true;
    // The focused id belongs to a preview note that the empty preview then removes, so the focus
    // is left on a note that has gone.
    const int focus = roll->selection.focusNoteId;
    dialog->press (dialog->onPreview);
    EXPECT_TRUE (roll->selection.selectedNoteIds.empty());
    EXPECT_EQ (roll->selection.focusNoteId, focus);
    EXPECT_EQ (store().getNoteCount(), 0);
}

TEST_F (PianoRollEditorDialogSessions, CancelSkipsAPreviewNoteDeletedByHandAndBringsTheSourcesBack)
{
    const int a = store().createNote (60, 0.0, 1.0);
    const int b = store().createNote (64, 2.0, 1.0);
    const auto before = facts();
    roll->selection.selectedNoteIds = { a, b };
    ASSERT_TRUE (openArpeggiator());
    auto* dialog = dialogOf (TransformDialogKind::arpeggiator);
    dialog->press (dialog->onPreview);
    const auto previews = roll->sessions.arpeggiator.previewIds;
    // Leaves a stale id in previewIds, which cancel has to pass over while it removes the other
    // three.
    store().removeNote (previews[1]);

    dialog->press (dialog->onCancel);

    EXPECT_EQ (facts(), before);
    EXPECT_EQ (roll->selection.selectedNoteIds, (std::set<int> { a, b }));
    EXPECT_EQ (roll->selection.focusNoteId, a);
    EXPECT_NE (roll->findCachedNote (a), nullptr) << "the roll follows the store after a cancel";
    EXPECT_TRUE (roll->sessions.arpeggiator.previewIds.empty());
    EXPECT_GT (store().createNote (70, 8.0, 1.0), previews.back()) << "preview ids are not reused";
}

TEST_F (PianoRollEditorDialogSessions, WritingSavedNotesBackSkipsAVanishedIdAndKeepsTheList)
{
    const int a = store().createNote (60, 0.3, 1.0);
    const int b = store().createNote (64, 2.3, 1.0);
    roll->selection.selectedNoteIds = { a, b };
    ASSERT_TRUE (openQuantize());
    // 0.3 becomes ceil (0.31) = 1 with no callback fired by the test.
    EXPECT_EQ (storedNote (store(), a).startBeat, 1.0) << "the opener previews at once";

    store().removeNote (b);
    roll->restoreQuantizeOriginals();

    // b is not created again: writing back replaces notes that still exist and adds none.
    EXPECT_EQ (facts(), (std::vector<NoteFacts> { { a, 60, 0.3, 1.0 } }));
    EXPECT_EQ (roll->sessions.quantizeSavedNotes.size(), 2u);
}

TEST_F (PianoRollEditorDialogSessions, ASecondOpenerDeletesTheFirstDialogWithoutItsCallbacks)
{
    roll->selection.selectedNoteIds = { store().createNote (60, 0.0, 2.0) };
    ASSERT_TRUE (openArpeggiator());
    auto* first = dialogOf (TransformDialogKind::arpeggiator);
    bool firstCancelled = false;
    first->press (first->onPreview);
    // Both terminal callbacks now only set the flag, so the frame calling either of them while
    // replacing the dialog would be noticed.
    first->onCancel = [&firstCancelled] { firstCancelled = true; };
    first->onApply = first->onCancel;
    // A copy, because the next opener resets the session that holds the ids.
    const auto firstPreview = roll->sessions.arpeggiator.previewIds;

    ASSERT_TRUE (openArpeggiator());

    // Nothing is running inside the first dialog now, so it is deleted directly and not through a
    // posted message. The pointer first must not be used from here on.
    EXPECT_EQ (StandInDialog::alive, 1) << "the first dialog went at once";
    EXPECT_FALSE (firstCancelled);
    EXPECT_EQ (roll->getNumChildComponents(), 1);
    // The first preview stayed as ordinary notes and, being selected, is the new session's source.
    EXPECT_EQ (roll->sessions.arpeggiator.sourceIds, std::set<int> (firstPreview.begin(), firstPreview.end()));
}

TEST_F (PianoRollEditorDialogSessions, ATerminalCallbacksDialogGoesOnTheNextTurnOfTheMessageLoop)
{
    roll->selection.selectedNoteIds = { store().createNote (60, 0.0, 2.0) };
    ASSERT_TRUE (openArpeggiator());
    auto* dialog = dialogOf (TransformDialogKind::arpeggiator);
    dialog->press (dialog->onPreview);

    dialog->press (dialog->onApply);

    EXPECT_EQ (roll->dialogs.arpDialog, nullptr);
    EXPECT_EQ (roll->getNumChildComponents(), 0);
    // Out of its slot and out of the roll, but still alive until the message loop turns, so dialog
    // may still be read below.
    EXPECT_EQ (StandInDialog::alive, 1);
    // One for the preview and one for the apply; the second was counted after the session had
    // ended.
    EXPECT_EQ (dialog->callbacksRun, 2);
    EXPECT_EQ (store().getNoteCount(), 2) << "apply keeps the preview";

    dispatchPendingMessages();
    EXPECT_EQ (StandInDialog::alive, 0);
}

TEST_F (PianoRollEditorDialogSessions, DismissingAnEmptySlotDoesNothing)
{
    dismissArpDialog (roll->dialogs.arpDialog);
    dismissQuantizeDialog (roll->dialogs.quantizeDialog);
    roll->finishTransformSession (TransformDialogKind::groove, false);

    EXPECT_EQ (roll->getNumChildComponents(), 0);
    EXPECT_EQ (roll->dialogs.arpDialog, nullptr);
    EXPECT_TRUE (roll->sessions.reverts.empty());
}

TEST_F (PianoRollEditorDialogSessions, ARollClosedWithSessionsOpenLeavesTheStoreAsBeforeThey)
{
    const int a = store().createNote (60, 0.3, 1.0);
    const int b = store().createNote (64, 2.3, 1.0);
    const int c = store().createNote (67, 5.0, 2.0);
    GrooveSettings live;
    live.enabled = true;
    live.swing = 0.1f;
    roll->applyGrooveSettings (live);
    const auto before = facts();

    roll->selection.selectedNoteIds = { a, b };
    ASSERT_TRUE (openQuantize());
    // Groove opens over the quantized notes, so it saves a at 1.0 and b at 3.0, not at 0.3 and
    // 2.3. Its preview then moves a, b and c to 1.125, 3.125 and 5.125, and the arpeggiator takes
    // c out at 5.125.
    ASSERT_TRUE (openGroove());
    dialogOf (TransformDialogKind::groove)->onPreview();
    roll->selection.selectedNoteIds = { c };
    ASSERT_TRUE (openArpeggiator());
    dialogOf (TransformDialogKind::arpeggiator)->onPreview();
    ASSERT_NE (facts(), before);
    ASSERT_EQ (store().grooveSwing, 0.4f);

    const int repaintsBefore = repaints;
    roll.reset();

    // This holds only if the newest session is reverted first: the arpeggiator gives c back at
    // 5.125, groove returns c to 5.0 and a and b to 1.0 and 3.0, and quantize returns those two to
    // 0.3 and 2.3. In the opposite order a and b would end on the quantized beats.
    EXPECT_EQ (facts(), before);
    EXPECT_EQ (store().grooveSwing, 0.1f);
    EXPECT_TRUE (store().grooveActive);
    EXPECT_EQ (repaints, repaintsBefore) << "a roll that goes paints nothing more";
    dispatchPendingMessages();
    EXPECT_EQ (StandInDialog::alive, 0);
}

TEST_F (PianoRollEditorDialogSessions, AnEndedSessionIsNotWrittenBackWhenTheRollGoes)
{
    const int a = store().createNote (60, 0.3, 1.0);
    roll->selection.selectedNoteIds = { a };
    ASSERT_TRUE (openQuantize());
    auto* dialog = dialogOf (TransformDialogKind::quantize);
    // Ending the session must also drop its pending revert; if that stayed, destroying the roll
    // would put a back at pitch 60 and beat 0.3, over the edit made by hand.
    dialog->press (dialog->onCancel);

    store().moveNote (a, 62, 3.0);   // edited by hand after the session
    roll.reset();

    EXPECT_EQ (facts(), (std::vector<NoteFacts> { { a, 62, 3.0, 1.0 } }));
}
TEST_F (PianoRollEditorDialogSessions, EachCancelLeavesTheUndoListAndTheSelectionItsSessionsWay)
{
    const int a = store().createNote (60, 0.3, 1.0);
    const int other = store().createNote (72, 4.0, 1.0);
    const auto before = facts();

    // Unison: the source back under its id, selected and focused; the undo went to the redo list.
    roll->selection.focusNoteId = a;
    // The selection is deliberately not the focused note: unison works on the focus, and its
    // cancel selects the source in place of what was selected before.
    roll->selection.selectedNoteIds = { other };
    ASSERT_TRUE (openUnison());
    dialogOf (TransformDialogKind::unison)->onPreview();
    // The other note and three voices; the source itself is out.
    EXPECT_EQ (store().getNoteCount(), 4);
    roll->cancelTransformSession (TransformDialogKind::unison);
    EXPECT_EQ (facts(), before);
    EXPECT_EQ (roll->selection.selectedNoteIds, std::set<int> { a });
    EXPECT_EQ (roll->selection.focusNoteId, a);
    EXPECT_FALSE (store().canUndo());
    EXPECT_TRUE (store().canRedo());

    // Quantize: the notes written back, no undo entry, the selection as it was.
    store().clearUndoHistory();
    roll->selection.selectedNoteIds = { a, other };
    ASSERT_TRUE (openQuantize());
    roll->cancelTransformSession (TransformDialogKind::quantize);
    EXPECT_EQ (facts(), before);
    EXPECT_EQ (roll->selection.selectedNoteIds, (std::set<int> { a, other }));
    EXPECT_FALSE (store().canUndo());

    // Groove: the notes and the live groove as they were.
    ASSERT_TRUE (openGroove());
    dialogOf (TransformDialogKind::groove)->onPreview();
    EXPECT_TRUE (roll->tools.grooveSettings.isActive());
    roll->cancelTransformSession (TransformDialogKind::groove);
    EXPECT_EQ (facts(), before);
    EXPECT_FALSE (roll->tools.grooveSettings.isActive());
    EXPECT_FALSE (store().grooveActive);
    // With no reverts left, destroying the roll has nothing to write back for the sessions that
    // have ended.
    EXPECT_TRUE (roll->sessions.reverts.empty());
    EXPECT_TRUE (roll->sessions.groove.savedNotes.empty());
}
} // namespace nvtest
