/*
 * Tries the selection menu in two ways: by handing an item's id straight to the roll, and by
 * right-clicking, reading the menu that would have appeared and calling its answer callback. The
 * fixture keeps each menu and prompt with its callback instead of showing it, so a test decides
 * when the answer comes, even after the editor is destroyed. Notes live in a store while the roll
 * works from its own copy, so a change made directly in the store is followed by syncNoteCache
 * before the roll is asked anything.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/SelectionMenuItems.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <memory>

// The selection menu's answers (copy and paste over a time range, ghosting, cut) and the items
// that come and go with the view and the notes; the Set Pitch prompt; and answers that arrive
// after the roll has gone, which must touch nothing.

namespace nvtest
{
class SelectionMenuTest : public RollEditingFixture
{
public:
    // A menu together with the callback that takes the chosen item's id; both stay here after the
    // roll has handed them over.
    struct ShownMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> choose;
    };

    SelectionMenuTest()
    {
        watch (roll);
        mouse.msPerEvent = 0;
        // This setting lives outside the roll, so it is set explicitly rather than left at
        // whatever value it had before the test.
        Settings::get().setRightClickMode (0);
    }

    // Takes the editor as an argument because one test watches a second one, whose menus and
    // prompts land in the same lists.
    void watch (PianoRollEditor& r)
    {
        r.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
        {
            menus.push_back ({ std::move (menu), std::move (answer) });
        };
        r.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)> done)
        {
            prompts.push_back (prompt);
            promptAnswers.push_back (std::move (done));
        };
    }

    static std::vector<juce::String> textsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> texts;

        // The iterator stays on the top level, so the texts of items inside submenus are not
        // included.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.push_back (it.getItem().text);

        return texts;
    }

    static bool has (const std::vector<juce::String>& texts, const juce::String& text)
    {
        return std::find (texts.begin(), texts.end(), text) != texts.end();
    }

    /** Right-clicks the first selected note and returns the menu's texts. */
    std::vector<juce::String> openMenuOn (double beat, int pitch)
    {
        // Cleared so that the last menu can have come from this press alone; an empty result then
        // means that no menu opened.
        menus.clear();
        // Half a beat in is the middle of a one-beat note starting at the given beat, well away
        // from its edges.
        mouse.press (xAt (beat + 0.5), yAt (pitch), {}, 1, juce::ModifierKeys::rightButtonModifier);
        mouse.release (xAt (beat + 0.5), yAt (pitch));
        return menus.empty() ? std::vector<juce::String> {} : textsOf (menus.back().menu);
    }

    std::vector<double> startsOf (int pitch)
    {
        std::vector<double> starts;

        for (const auto& note : notes())
            if (note.noteNumber == pitch)
                starts.push_back (note.startBeat);

        // Sorted so that the checks do not depend on the order in which the store holds its notes.
        std::sort (starts.begin(), starts.end());
        return starts;
    }

    std::vector<ShownMenu> menus;
    std::vector<PianoRollEditor::TextPrompt> prompts;
    std::vector<std::function<void (bool, juce::String)>> promptAnswers;
};

TEST_F (SelectionMenuTest, ACopyOverATimeRangeKeepsItsPlaceInTheRangeAndPastesFromTheInsertionBeat)
{
    const int a = addNote (60, 9.0, 1.0);
    const int b = addNote (64, 10.0, 1.0);
    roll.selection.selectedNoteIds = { a, b };
    roll.timeline.rulerRangeActive = true;
    roll.timeline.rulerRangeStart = 8.0;
    roll.timeline.rulerRangeEnd = 12.0;

    roll.onSelectionMenuResult (SelectionMenuItems::copyNotes, a);
    ASSERT_EQ (roll.aroundGrid.noteClipboard.size(), 2u);
    // Measured from the start of the range, 9.0 - 8.0 = 1.0; measured from the first note it would
    // be 0.
    EXPECT_DOUBLE_EQ (roll.aroundGrid.noteClipboard[0].startBeat, 1.0);

    roll.tools.markerBeat = 16.0;
    roll.onSelectionMenuResult (SelectionMenuItems::pasteNotes, a);
    // The pasted note keeps its distance from the range's start: 16.0 + 1.0 = 17.0, with the
    // original still at 9.0.
    EXPECT_EQ (startsOf (60), (std::vector<double> { 9.0, 17.0 }));
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u) << "the pasted notes are the selection";
    EXPECT_EQ (roll.aroundGrid.noteClipboard.size(), 2u) << "the clipboard keeps its notes";
}

TEST_F (SelectionMenuTest, OneGhostOfFiveUnghostsAllAndNoneGhostsAll)
{
    std::set<int> ids;

    for (int k = 0; k < 5; ++k)
        ids.insert (addNote (60 + k, k, 1.0));

    // Ghosting goes directly to the store, so the roll's copy is refreshed before the menu's
    // action looks at it.
    store().setGhosted (*ids.begin(), true);
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = ids;

    const auto ghosts = [this]
    {
        // Held in a local so that begin and end belong to the same list.
        const auto all = notes();
        return std::count_if (all.begin(), all.end(), [] (const Note& n) { return n.ghosted; });
    };

    roll.onSelectionMenuResult (SelectionMenuItems::ghostNotes, *ids.begin());
    EXPECT_EQ (ghosts(), 0);

    // The same action now finds no ghost among the five and goes the other way; a single ghost was
    // enough to make the first call unghost.
    roll.onSelectionMenuResult (SelectionMenuItems::ghostNotes, *ids.begin());
    EXPECT_EQ (ghosts(), 5);
}

TEST_F (SelectionMenuTest, CutEmptiesTheNoteAndPointSelectionsInOneUndoStep)
{
    const int a = addNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    const int b = addNote (64, 2.0, 1.0);
    roll.selection.selectedNoteIds = { a, b };
    roll.selection.focusNoteId = a;
    // Point and segment selections refer to notes by id, so they must go with the cut or they
    // would name a note that no longer exists.
    roll.selection.selectedPoints.insert (a, 0);
    roll.selection.selectedSegments.insert ({ a, 0 });

    roll.onSelectionMenuResult (SelectionMenuItems::cutNotes, a);
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty());
    EXPECT_EQ (roll.selection.focusNoteId, -1);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());
    EXPECT_TRUE (roll.selection.selectedSegments.empty());
    EXPECT_EQ (roll.aroundGrid.noteClipboard.size(), 2u);

    store().undo();
    // One undo brings back both notes; with a separate step for each deletion, just one would
    // return.
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (SelectionMenuTest, TheSimplifyAndConvertItemsFollowTheViewAndThePoints)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 2.0, 1.0);
    roll.selection.selectedNoteIds = { a, b };

    const juce::String slide ("Simplify Slide Points  (Ctrl+Q)");
    roll.view.expressionLaneKind = 2;
    auto texts = openMenuOn (0.0, 60);
    EXPECT_TRUE (has (texts, slide));
    // Neither note has pitch points yet, so there is nothing to convert.
    EXPECT_FALSE (has (texts, "Convert to Standard MIDI"));

    roll.view.expressionLaneKind = 0;
    // The points go on b while the menu is opened on a, so the Convert item must look at the whole
    // selection and not just at the clicked note.
    store().setPitchPoints (b, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    roll.syncNoteCache();
    texts = openMenuOn (0.0, 60);
    EXPECT_FALSE (has (texts, slide));
    // Rejects any "Simplify P..." item whose text differs from the pitch one; the double space
    // before the shortcut is part of the text.
    EXPECT_FALSE (std::any_of (texts.begin(), texts.end(), [] (const juce::String& t) { return t.startsWith ("Simplify P") && t != "Simplify Pitch Points  (Ctrl+Q)"; }));
    EXPECT_TRUE (has (texts, "Convert to Standard MIDI"));
}

TEST_F (SelectionMenuTest, WhatTheNoteMenuAlwaysOffersStaysWithTwoNotesSelected)
{
    const int a = addNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    const int b = addNote (64, 2.0, 1.0);
    roll.sessions.openUnpaintedDialogs = true;

    // Each item, chosen on the clicked note: what it must do.
    struct Case
    {
        const char* text;
        std::function<void()> check;
    };

    const std::vector<Case> cases {
        { "Duplicate After", [&] { EXPECT_EQ (startsOf (60), (std::vector<double> { 0.0, 3.0 })); } },
        { "Duplicate After  (Smart-Linked)",
          [&] { EXPECT_EQ (startsOf (64), (std::vector<double> { 2.0, 5.0 }));
                EXPECT_NE (storedNote (store(), a).linkGroup, 0); } },
        { "LFO...  (Ctrl+L)",
          [&] { EXPECT_NE (roll.dialogs.lfoDialog, nullptr);
                EXPECT_EQ (roll.selection.lfoDialogNoteId, a) << "the clicked note, over its whole curve"; } },
        { "Quantize...  (Shift+Q)",
          [&] { EXPECT_NE (roll.dialogs.quantizeDialog, nullptr);
                EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { a, b })) << "on the whole selection"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Set again for each case, since an action such as duplicating may leave another selection
        // behind.
        roll.selection.selectedNoteIds = { a, b };
        const auto texts = openMenuOn (0.0, 60);
        ASSERT_TRUE (has (texts, c.text));
        ASSERT_FALSE (menus.empty());

        int id = 0;
        for (juce::PopupMenu::MenuItemIterator it (menus.back().menu); it.next();)
            if (it.getItem().text == c.text)
                id = it.getItem().itemID;

        menus.back().choose (id);
        c.check();

        // An open dialog is cancelled before the undo loop, so that no session is still running
        // when the notes are put back.
        if (roll.dialogs.lfoDialog != nullptr)
            roll.cancelLfo();

        if (roll.dialogs.quantizeDialog != nullptr)
            roll.cancelTransformSession (TransformDialogKind::quantize);

        // Takes the store back to the two notes of the setup: adding them leaves no undo step, so
        // a and b survive and their ids stay valid for the next case.
        while (store().canUndo())
            store().undo();

        roll.syncNoteCache();
    }
}

TEST_F (SelectionMenuTest, EachTransformItemOpensItsOwnDialog)
{
    // Every item that opens a dialog opens its own and no other, whatever the roll's other menus
    // and bars call their items.
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 2.0, 1.0);
    roll.sessions.openUnpaintedDialogs = true;

    const std::vector<std::pair<const char*, TransformDialogKind>> cases {
        { "Arpeggiate", TransformDialogKind::arpeggiator }, { "Strum", TransformDialogKind::strum },
        { "Tune", TransformDialogKind::tuning },            { "Detuned Unison", TransformDialogKind::unison },
        { "Chop", TransformDialogKind::chop },              { "LFO", TransformDialogKind::lfo },
        { "Quantize", TransformDialogKind::quantize },
    };

    for (const auto& [text, kind] : cases)
    {
        SCOPED_TRACE (text);
        roll.selection.selectedNoteIds = { a, b };
        openMenuOn (2.0, 64);
        ASSERT_FALSE (menus.empty());

        int id = 0;
        for (juce::PopupMenu::MenuItemIterator it (menus.back().menu); it.next();)
            if (it.getItem().text.startsWith (text))
                id = it.getItem().itemID;

        // PopupMenu reports 0 when it is dismissed without a choice, so 0 can safely mean "not
        // found" here.
        ASSERT_NE (id, 0);
        menus.back().choose (id);
        // Goes through all seven kinds for each item, so a dialog opened in addition to the right
        // one fails as well.
        for (const auto& [otherText, other] : cases)
            EXPECT_EQ (roll.getDialogSlot (other) != nullptr, other == kind) << otherText;

        // The LFO has a cancel function of its own, while the other kinds share one. Closing
        // matters, as a dialog left open would fail the next item's check.
        if (kind == TransformDialogKind::lfo)
            roll.cancelLfo();
        else
            roll.cancelTransformSession (kind);

        while (store().canUndo())
            store().undo();

        roll.syncNoteCache();
    }
}

TEST_F (SelectionMenuTest, SetPitchAsksForAllPointsAndStartsAtC5WithoutCachedNotes)
{
    std::set<int> ids;

    for (int k = 0; k < 5; ++k)
        ids.insert (addNote (60, k, 1.0));

    // Selected ids the roll's copy does not hold.
    roll.selection.selectedNoteIds = { 900, 901, 902, 903, 904 };
    // The ids belong to no note, so the roll has no pitch to start from and must fall back to C5,
    // yet the message still speaks of five notes.
    roll.onSelectionMenuResult (SelectionMenuItems::setPitch, 900);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Set Pitch");
    EXPECT_EQ (prompts[0].message, "Enter target pitch for all points in 5 notes:\n(e.g. G#5, C4 +40, Eb3 -20)");
    EXPECT_EQ (prompts[0].fieldName, "pitch");
    EXPECT_EQ (prompts[0].fieldLabel, "Note + Cents");
    EXPECT_EQ (prompts[0].initialText, "C5");
}

TEST_F (SelectionMenuTest, ThePointToolJoinsItsSelectedPointsFromAOneItemMenu)
{
    const int a = addNote (60, 0.0, 2.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (a, 0);
    roll.selection.selectedPoints.insert (a, 1);

    // Beat 6 at pitch 50 is empty grid, as the note lies at pitch 60 and ends at beat 2. The menu
    // must therefore come from the selected points, not from a note under the pointer.
    mouse.press (xAt (6.0), yAt (50), {}, 1, juce::ModifierKeys::rightButtonModifier);
    mouse.release (xAt (6.0), yAt (50));
    ASSERT_EQ (menus.size(), 1u);
    const auto texts = textsOf (menus[0].menu);
    ASSERT_EQ (texts.size(), 1u);
    EXPECT_TRUE (texts[0].startsWith ("Join Points (")) << texts[0];
}

TEST_F (SelectionMenuTest, AnswersAfterTheRollHasGoneTouchNothing)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 2.0, 1.0);

    // Works on the same note store as the fixture's roll, so anything a late answer changed would
    // show up in the checks at the end.
    auto gone = std::make_unique<PianoRollEditor> (processor.noteStore, clocks);
    watch (*gone);
    // Posted work is dropped, so nothing this editor queues can run once it has been destroyed.
    gone->postAsync = [] (std::function<void()>) {};
    gone->onRepaintRequest = [] (juce::Rectangle<int>) {};
    // The presses below use the fixture's xAt and yAt, so size, zoom and scroll have to place the
    // note where those coordinates point.
    gone->setSize (846, 600);
    gone->view.zoomX = 8.0f;
    gone->view.zoomY = 5.12f;
    gone->view.scrollY = 55.0f;
    gone->syncNoteCache();
    gone->selection.selectedNoteIds = { a, b };

    // The menu is open when the editor closes; its answer comes afterwards.
    RollMouseDriver goneMouse { *gone, clocks };
    goneMouse.msPerEvent = 0;
    goneMouse.press (xAt (0.5), yAt (60), {}, 1, juce::ModifierKeys::rightButtonModifier);
    goneMouse.release (xAt (0.5), yAt (60));
    ASSERT_EQ (menus.size(), 1u);

    // And the Set Pitch prompt, opened before the editor closed.
    gone->onSelectionMenuResult (SelectionMenuItems::setPitch, a);
    ASSERT_EQ (promptAnswers.size(), 1u);

    // Destroys the editor while the fixture still holds both callbacks, which now have to notice
    // by themselves that their roll is gone.
    gone.reset();
    menus[0].choose (SelectionMenuItems::deleteNotes);
    // C4 is pitch 48 here, so an answer that still took effect would move the selected notes from
    // 60 and 64 to 48.
    promptAnswers[0] (true, "C4");

    ASSERT_EQ (notes().size(), 2u);

    for (const auto& note : notes())
        EXPECT_NE (note.noteNumber, 48);

    // Adding the notes left no undo step, so anything undoable now would have come from one of the
    // late answers.
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
