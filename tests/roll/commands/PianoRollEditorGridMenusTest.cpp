/*
 * Builds the roll's grid and snapping menus, reads their entries back, and feeds item ids to the
 * result handlers as if the user had chosen them. A built menu is a snapshot of the roll's state,
 * so the tests build a new one after a change before reading labels or ticks. Note changes made
 * directly in the store must be synced into the roll's cache before the menus can count them.
 * Other tests replace the menu presenter to capture the placement or to hold an answer until after
 * the roll is gone.
 */
#include "editor/PopupMenuItems.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/view/RollTestRig.h"
#include "transforms/PitchDivisionDialog.h"

// The snapping and grid settings menus, read back as built, and what their answers do.

namespace nvtest
{
namespace
{
/** The submenu whose item text starts with the prefix; empty when there is none. */
juce::PopupMenu subMenuOf (const juce::PopupMenu& menu, const juce::String& prefix, juce::String* text = nullptr)
{
    // Matching by prefix is needed because titles carry the current value, as in "Time Signature
    // (4/4)". The submenu is returned by value, so callers may pass a temporary menu. When nothing
    // matches, text keeps its old content.
    juce::PopupMenu::MenuItemIterator it (menu);

    while (it.next())
    {
        const auto& item = it.getItem();

        if (item.subMenu != nullptr && item.text.startsWith (prefix))
        {
            if (text != nullptr)
                *text = item.text;

            return *item.subMenu;
        }
    }

    return {};
}
} // namespace

class PianoRollEditorGridMenus : public RollEditingFixture
{
public:
    // Folds the top level into one string so that a single comparison covers order and separators.
    // An entry with an id becomes its number and one without becomes its first word: "Time
    // Signature  (4/4)" reads as "Time".
    juce::String gridTopLevel() const
    {
        juce::StringArray parts;

        for (const auto& e : entriesOf (roll.buildGridMenu()))
            parts.add (e.separator ? juce::String ("|") : e.id != 0 ? juce::String (e.id) : e.text.upToFirstOccurrenceOf (" ", false, false));

        return parts.joinIntoString (" ");
    }
};

TEST_F (PianoRollEditorGridMenus, TheSnappingMenuReadsAndTogglesItsSwitches)
{
    // Set before the menu is built, since the labels are fixed at that moment. One switch on and
    // one off shows both wordings.
    roll.timeline.pitchSnapEnabled = false;
    const auto menu = roll.buildSnappingMenu();
    EXPECT_EQ (layoutOf (menu), "1 2 | 3");
    EXPECT_EQ (entryWithId (menu, 1).text, "Time Snapping  (On)");
    EXPECT_EQ (entryWithId (menu, 2).text, "Pitch Snapping  (Off)");
    EXPECT_EQ (entryWithId (menu, 3).text, "Tuning Snap...");

    // The handler is called directly, without a menu being shown. Answer 2 flips pitch snapping;
    // answer 3 opens the tuning card and, given again, closes it.
    roll.handleSnappingMenuResult (2);
    roll.handleSnappingMenuResult (3);
    EXPECT_TRUE (roll.timeline.pitchSnapEnabled);
    EXPECT_TRUE (roll.panels.tuningSnapPanelOpen);
    roll.handleSnappingMenuResult (3);
    EXPECT_FALSE (roll.panels.tuningSnapPanelOpen) << "the entry toggles the card";
}

TEST_F (PianoRollEditorGridMenus, TheGridMenuInItsOrderWithNothingSelected)
{
    EXPECT_EQ (gridTopLevel(), "Grid 24 | 21 14 23 27 Time | 19 28 Pitch");

    const auto menu = roll.buildGridMenu();
    // Tuning needs a selection and the two ghost items need ghost notes. The roll has neither yet,
    // so these entries are present but disabled.
    const auto tune = entryWithId (menu, 24);
    EXPECT_EQ (tune.text, "Tune Points  (T / Ctrl+T)");
    EXPECT_FALSE (tune.enabled);
    EXPECT_EQ (entryWithId (menu, 21).text, "MPE Defaults  (Auto)");
    EXPECT_EQ (entryWithId (menu, 23).text, "Hide Points        Shift+P");
    EXPECT_EQ (entryWithId (menu, 27).text, "Groove        Shift+G");
    EXPECT_FALSE (entryWithId (menu, 19).enabled);
    EXPECT_EQ (entryWithId (menu, 28).text, "Delete All Ghost Notes");
    EXPECT_FALSE (entryWithId (menu, 28).enabled);

    // Ids 1 and 2 choose the kind of grid, straight or triplet, and 60 to 66 the division. One of
    // each group is ticked at the start: straight, and the entry with id 60.
    const auto division = subMenuOf (menu, "Grid Division");
    EXPECT_EQ (layoutOf (division), "1 2 | 60 61 62 63 64 65 66");
    EXPECT_TRUE (entryWithId (division, 1).ticked);
    EXPECT_TRUE (entryWithId (division, 60).ticked);
    EXPECT_EQ (entryWithId (division, 64).text, "1/16");

    // A note selected enables the tuning; the triplet grid names its divisions so.
    addNote (60, 0.0, 1.0);
    // The id is taken from the roll's cache, which therefore has to hold the new note by now;
    // front() on an empty cache would be undefined.
    roll.selection.selectedNoteIds.insert (roll.noteCache.front().id);
    roll.view.tripletGrid = true;
    const auto after = roll.buildGridMenu();
    EXPECT_TRUE (entryWithId (after, 24).enabled);
    EXPECT_EQ (entryWithId (subMenuOf (after, "Grid Division"), 64).text, "1/16T");
}

TEST_F (PianoRollEditorGridMenus, TheGrooveReadsItsSwingInPercent)
{
    auto& groove = roll.tools.grooveSettings;
    groove.enabled = true;
    // Swing and amount differ on purpose: the label says 100%, so it shows the swing alone and not
    // its product with the amount, which would be 50%.
    groove.swing = 1.0f;
    groove.amount = 0.5f;
    ASSERT_TRUE (groove.isActive());
    EXPECT_EQ (entryWithId (roll.buildGridMenu(), 27).text, "Groove  (100%)        Shift+G");
}

TEST_F (PianoRollEditorGridMenus, TheTimeSignatureSubmenuFollowsTheHost)
{
    // With following off, the fixed meter in use carries the tick, here 701 for 4/4.
    processor.transport.timeSigFollowHost = false;
    juce::String title;
    auto meter = subMenuOf (roll.buildGridMenu(), "Time Signature", &title);
    EXPECT_EQ (title, "Time Signature  (4/4)");
    EXPECT_EQ (entryWithId (meter, 700).text, "Auto (follow host)  -  no host meter");
    EXPECT_FALSE (entryWithId (meter, 700).ticked);
    EXPECT_TRUE (entryWithId (meter, 701).ticked);

    // Following with no host meter: the meter stays.
    roll.handleGridMenuResult (700);
    // The switch is taken even though there is no host meter to adopt; the roll simply stays in
    // 4/4 until one is known.
    EXPECT_TRUE (processor.transport.timeSigFollowHost);
    EXPECT_EQ (roll.timeline.timeSigNumerator, 4);
    meter = subMenuOf (roll.buildGridMenu(), "Time Signature");
    EXPECT_TRUE (entryWithId (meter, 700).ticked);
    EXPECT_FALSE (entryWithId (meter, 701).ticked) << "no fixed meter is ticked while following";

    // 703 is 2/4, chosen by the user: following ends.
    roll.handleGridMenuResult (703);
    EXPECT_EQ (roll.timeline.timeSigNumerator, 2);
    EXPECT_EQ (roll.timeline.timeSigDenominator, 4);
    EXPECT_FALSE (processor.transport.timeSigFollowHost);

    // A host meter is named and taken when following starts.
    processor.transport.hostTimeSignature = (6 << 16) | 8;
    EXPECT_EQ (entryWithId (subMenuOf (roll.buildGridMenu(), "Time Signature"), 700).text,
               "Auto (follow host)  -  host is 6/8");
    roll.handleGridMenuResult (700);
    EXPECT_EQ (roll.timeline.timeSigNumerator, 6);
    EXPECT_EQ (roll.timeline.timeSigDenominator, 8);
}

TEST_F (PianoRollEditorGridMenus, GhostNotesAreUnghostedOrDeletedInOneUndoStep)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (62, 1.0, 1.0);
    const int kept = addNote (64, 2.0, 1.0);
    const int third = addNote (65, 3.0, 1.0);
    store().setGhosted (a, true);
    store().setGhosted (b, true);
    store().setGhosted (third, true);
    // The ghost flags were set in the store behind the roll's back. The count in the menu label
    // comes from the cache, so it is refreshed first.
    roll.syncNoteCache();
    EXPECT_EQ (entryWithId (roll.buildGridMenu(), 28).text, "Delete All Ghost Notes (3)");
    store().removeNote (third);
    roll.syncNoteCache();
    // Focus and selection include a note about to be deleted, and a pitch point is selected on the
    // one that stays. This shows what the deletion does to each kind of reference.
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, kept };
    roll.selection.selectedPoints.insert (kept, 0);

    const auto menu = roll.buildGridMenu();
    EXPECT_TRUE (entryWithId (menu, 19).enabled);
    EXPECT_EQ (entryWithId (menu, 28).text, "Delete All Ghost Notes (2)");

    // The deleted id leaves the selection, the kept one remains, and the focus falls back to -1.
    // The point selection is emptied although its point belonged to the kept note.
    roll.handleGridMenuResult (28);
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes().front().id, kept);
    EXPECT_EQ (roll.selection.focusNoteId, -1);
    EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { kept }));
    EXPECT_TRUE (roll.selection.selectedPoints.empty());

    // Three notes, not four: the single removal before it was a step of its own and stays done.
    store().undo();
    EXPECT_EQ (notes().size(), 3u) << "one undo step brings both ghosts back";

    // The undo changed the store, so the cache must learn of the restored ghosts before the next
    // item acts on them.
    roll.syncNoteCache();
    roll.handleGridMenuResult (19);
    for (const auto& note : notes())
        EXPECT_FALSE (note.ghosted);
    store().undo();
    int ghosts = 0;
    for (const auto& note : notes())
        ghosts += note.ghosted ? 1 : 0;
    EXPECT_EQ (ghosts, 2) << "one undo step ghosts both again";
}

TEST_F (PianoRollEditorGridMenus, PitchDivisionsFromTheListAndFromCustom)
{
    // Answer 41 stands for 19 divisions.
    roll.handleGridMenuResult (41);
    EXPECT_EQ (roll.scale.pitchDivisions, 19);

    juce::String title;
    auto pitch = subMenuOf (roll.buildGridMenu(), "Pitch Division", &title);
    EXPECT_EQ (title, "Pitch Division  (19-EDO)");
    // The current division is marked by a check mark inside the label, written as three UTF-8
    // bytes, and not by the menu's own tick. CharPointer_UTF8 makes JUCE read those bytes as one
    // character.
    EXPECT_EQ (entryWithId (pitch, 41).text, juce::String (juce::CharPointer_UTF8 ("19-EDO  \xe2\x9c\x93")));
    EXPECT_FALSE (entryWithId (pitch, 41).ticked);
    EXPECT_EQ (entryWithId (pitch, 40).text, "12-TET (Standard)");

    // "Custom...": the dialog covers the roll and answers through its field.
    roll.handleGridMenuResult (49);
    auto* dialog = dynamic_cast<PitchDivisionDialog*> (roll.cards.pitchDivisionDialog.get());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getBounds(), roll.getLocalBounds());
    EXPECT_EQ (dialog->getNumberBox().getText(), "19");

    // The accepted range is 2 to 128. These are the first values outside it on both ends, the -1
    // that Cancel sends, and zero; a refused value leaves the old division alone.
    for (const int refused : { 1, 129, -1, 0 })
    {
        roll.applyCustomPitchDivision (refused);
        EXPECT_EQ (roll.scale.pitchDivisions, 19) << refused;
    }

    // Both ends of the range are accepted. The list finishes with 19 so that the roll is back at
    // the value the open dialog started from.
    for (const int taken : { 2, 128, 19 })
    {
        roll.applyCustomPitchDivision (taken);
        EXPECT_EQ (roll.scale.pitchDivisions, taken);
    }

    // A SafePointer turns null once the component is deleted, so it can tell a dialog that has
    // merely been detached from one that is gone.
    juce::Component::SafePointer<PitchDivisionDialog> shown (dialog);
    dialog->getNumberBox().setText ("31");
    // Pressing Apply runs inside the dialog's own button. Deleting the dialog there would destroy
    // the button during its callback, so the roll lets go of it at once and leaves the deletion to
    // a posted call.
    dialog->getApplyButton().onClick();
    EXPECT_EQ (roll.scale.pitchDivisions, 31);
    EXPECT_TRUE (roll.cards.pitchDivisionDialog == nullptr) << "the answer closes the dialog";
    EXPECT_NE (shown.getComponent(), nullptr) << "deleted on a later turn, not inside its own button";
    EXPECT_EQ (shown->getParentComponent(), nullptr);

    // Running and clearing the queued calls plays the part of the later message turn. The deletion
    // is checked only after both.
    for (auto& call : posted)
        call();

    posted.clear();
    EXPECT_EQ (shown.getComponent(), nullptr);

    // Cancel answers -1: the division stays and the dialog goes.
    roll.handleGridMenuResult (49);
    // A second request makes a new dialog, whose field starts from the 31 just applied.
    auto* again = dynamic_cast<PitchDivisionDialog*> (roll.cards.pitchDivisionDialog.get());
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getNumberBox().getText(), "31");
    again->getCancelButton().onClick();
    EXPECT_EQ (roll.scale.pitchDivisions, 31);
    EXPECT_TRUE (roll.cards.pitchDivisionDialog == nullptr);

    roll.applyCustomPitchDivision (12);
    // Only the title is wanted here, so the returned submenu is dropped. Twelve divisions are
    // named 12-TET, where other counts such as 19 read as EDO.
    subMenuOf (roll.buildGridMenu(), "Pitch Division", &title);
    EXPECT_EQ (title, "Pitch Division  (12-TET)");
}

TEST_F (PianoRollEditorGridMenus, TheFixedMetersInTheirOrder)
{
    // The order matters, because an answer is turned into a meter by position: 701 is the first,
    // 703 the third, 2/4, and 712 the last, 12/8.
    const std::pair<int, int> meters[] = { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
                                           { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 } };
    processor.transport.timeSigFollowHost = false;

    for (int i = 0; i < 12; ++i)
    {
        // Built anew on each pass and read before the answer is given, so the label is checked
        // independently of which meter is current.
        const auto meter = subMenuOf (roll.buildGridMenu(), "Time Signature");
        const auto text = juce::String (meters[i].first) + "/" + juce::String (meters[i].second);
        EXPECT_EQ (entryWithId (meter, 701 + i).text, text);

        roll.handleGridMenuResult (701 + i);
        EXPECT_EQ (roll.timeline.timeSigNumerator, meters[i].first) << text;
        EXPECT_EQ (roll.timeline.timeSigDenominator, meters[i].second) << text;
        EXPECT_TRUE (entryWithId (subMenuOf (roll.buildGridMenu(), "Time Signature"), 701 + i).ticked) << text;
    }
}

TEST_F (PianoRollEditorGridMenus, FollowingTheHostNeedsAProcessor)
{
    // A host meter is present, but the roll can reach it only through its processor. With that
    // pointer null the label reports no meter, and answer 700 leaves 4/4 in place without failing.
    processor.transport.hostTimeSignature = (6 << 16) | 8;
    roll.processor = nullptr;
    const auto meter = subMenuOf (roll.buildGridMenu(), "Time Signature");
    EXPECT_EQ (entryWithId (meter, 700).text, "Auto (follow host)  -  no host meter");

    roll.handleGridMenuResult (700);
    EXPECT_EQ (roll.timeline.timeSigNumerator, 4);
    EXPECT_EQ (roll.timeline.timeSigDenominator, 4);
    roll.processor = &processor;
}

TEST_F (PianoRollEditorGridMenus, AnAnswerAfterTheRollClosedReachesNothing)
{
    // Declared outside the inner scope so that the store outlives the roll and can be inspected
    // afterwards. Its one note is a ghost, which gives the late delete answer something to remove.
    NoteStore otherStore;
    otherStore.createNote (60, 0.0, 1.0);
    otherStore.setGhosted (otherStore.copyNotes().front().id, true);

    std::vector<std::function<void (int)>> answers;
    std::function<void (std::int32_t)> divisionAnswer;

    {
        auto closing = std::make_unique<RollTestRig> (otherStore);
        // Keeps the callbacks without answering, as if the menus were still open when the roll
        // closes.
        closing->roll.menuPresenter = [&answers] (juce::PopupMenu, const juce::PopupMenu::Options&,
                                                  std::function<void (int)> answer) { answers.push_back (std::move (answer)); };
        closing->roll.syncNoteCache();
        // The order fixes the meaning of the answers: 0 is the grid menu, 1 and 2 are the snapping
        // menu opened from a rectangle and from a point.
        closing->roll.showGridMenu ({ 10.0f, 10.0f, 20.0f, 20.0f });
        closing->roll.showSnappingMenu ({ 40.0f, 10.0f, 20.0f, 20.0f });
        closing->roll.showSnappingMenu (juce::Point<int> (100, 100));
        closing->roll.handleGridMenuResult (49);
        auto* dialog = dynamic_cast<PitchDivisionDialog*> (closing->roll.cards.pitchDivisionDialog.get());
        ASSERT_NE (dialog, nullptr);
        // The callback is copied out, because the dialog that holds it is destroyed along with the
        // rig at the end of this scope.
        divisionAnswer = dialog->onResult;
    }

    ASSERT_EQ (answers.size(), 3u);

    // Deleting the ghost, toggling a snap switch, a new division: none reaches the closed roll.
    answers[0] (28);
    answers[1] (1);
    answers[2] (2);
    // The note count would reveal a late ghost deletion. The snapping and division answers have
    // nothing left to change, so for them the test is that the call returns without touching the
    // destroyed roll.
    divisionAnswer (19);
    EXPECT_EQ (otherStore.copyNotes().size(), 1u);
}

TEST_F (PianoRollEditorGridMenus, TheMenusHangFromTheirButtons)
{
    std::vector<juce::PopupMenu::Options> shown;
    // Only the options are kept; the menus themselves are not shown and get no answer.
    roll.menuPresenter = [&shown] (juce::PopupMenu, const juce::PopupMenu::Options& options, std::function<void (int)>)
    { shown.push_back (options); };

    roll.showGridMenu ({ 100.0f, 20.0f, 30.0f, 24.0f });
    roll.showSnappingMenu (juce::Rectangle<float> { 140.0f, 20.0f, 30.0f, 24.0f });
    ASSERT_EQ (shown.size(), 2u);
    // Buttons are given in the roll's own coordinates, but a popup is placed on the screen, so the
    // expected area is converted to global coordinates.
    EXPECT_EQ (shown[0].getTargetScreenArea(), roll.localAreaToGlobal (juce::Rectangle<int> (100, 20, 30, 24)));
    EXPECT_EQ (shown[0].getMinimumWidth(), 150);
    EXPECT_EQ (shown[0].getTargetComponent(), &roll);
    EXPECT_EQ (shown[1].getTargetScreenArea(), roll.localAreaToGlobal (juce::Rectangle<int> (140, 20, 30, 24)));
    EXPECT_EQ (shown[1].getMinimumWidth(), 180);

    // With tuning snap on, the label changes from "Tuning Snap..." to show the state. Choosing it
    // still only concerns the card.
    roll.scale.tuningSnapEnabled = true;
    EXPECT_EQ (entryWithId (roll.buildSnappingMenu(), 3).text, "Tuning Snap  (On)");
    roll.handleSnappingMenuResult (3);
    EXPECT_TRUE (roll.scale.tuningSnapEnabled) << "the item opens the panel, it does not flip the switch";
}

TEST_F (PianoRollEditorGridMenus, TheGridAndViewItems)
{
    roll.handleGridMenuResult (2);
    roll.handleGridMenuResult (64);
    EXPECT_TRUE (roll.view.tripletGrid);
    // The stored choice is the id minus 61: 64 gives 3, and 60 gives -1, which is the entry ticked
    // by default.
    EXPECT_EQ (roll.view.gridDivisionChoice, 3);
    roll.handleGridMenuResult (1);
    EXPECT_EQ (roll.view.gridDivisionChoice, 3) << "the kind changes, the division stays";
    roll.handleGridMenuResult (60);
    EXPECT_EQ (roll.view.gridDivisionChoice, -1);

    // Bar and Beat keep their names in a triplet grid; only the note fractions get a T.
    const char* const triplets[] = { "Bar", "Beat", "1/8T", "1/16T", "1/32T", "1/64T" };
    roll.handleGridMenuResult (2);
    const auto division = subMenuOf (roll.buildGridMenu(), "Grid Division");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (entryWithId (division, 61 + i).text, triplets[i]);
    roll.handleGridMenuResult (1);

    // Item 23 flips the hidden state, and its label names the opposite action: once the points are
    // hidden it offers to show them.
    roll.handleGridMenuResult (23);
    EXPECT_TRUE (roll.view.pitchPointsHidden);
    EXPECT_EQ (entryWithId (roll.buildGridMenu(), 23).text, "Show Points        Shift+P");
    roll.handleGridMenuResult (21);
    EXPECT_TRUE (roll.panels.mpeDefaultsPanelOpen) << "the MPE defaults card opens";
    roll.panels.mpeDefaultsPanelOpen = false;
    roll.handleGridMenuResult (14);
    // Nothing is selected, so the menu would show this entry disabled. The handler does not repeat
    // that check: the tune request is still passed on and counted.
    roll.handleGridMenuResult (24);
    roll.handleGridMenuResult (27);
    EXPECT_NE (roll.dialogs.keyboardMidiDialog, nullptr) << "the Computer Keyboard item opens its window";
    // Tuning and groove leave the roll as requests, so the test counts them instead of looking for
    // a change in the roll.
    EXPECT_EQ (roll.commandRequests.tune, 1);
    EXPECT_EQ (roll.commandRequests.groove, 1);
}
} // namespace nvtest
