/*
 * Simulated right and middle presses, drags and clock steps go into the roll editor, and the tests
 * then check notes, gesture flags, requested menus and undo entries. The fixture replaces the menu
 * presenter, so a menu is stored with its answer callback and a test picks an item by ID
 * afterwards. Time moves through clocks.advance, and work the editor defers waits in posted until
 * runPosted runs it. Hold tests therefore depend on an order: press, advance the clock, tick,
 * release, run the posted calls.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"
#include "ui/foundation/Settings.h"

#include <algorithm>
#include <functional>
#include <set>

// The right button in the grid (menus armed, menus built at the press, erase drags), the holds
// that open menus or move a whole note, and the middle button's bends, pans and zooms with ghost
// painting.

namespace nvtest
{
class PianoRollEditorRightButton : public RollEditingFixture
{
public:
    // A menu the roll asked to show, kept with the callback that takes the answer. Calling choose
    // with an item ID stands for the user's click on that item.
    struct ShownMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> choose;
    };

    // The three fields the tests compare, copied out of JUCE's own item so that lists of them can
    // be searched and indexed.
    struct Item
    {
        int id;
        juce::String text;
        bool enabled;
    };

    PianoRollEditorRightButton()
    {
        // Stores the request in place of showing a popup, so no test waits for a real menu. The
        // answer callback does not run until a test calls choose, which lets it inspect the items
        // first.
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
        {
            menus.push_back ({ std::move (menu), std::move (answer) });
        };
        // With no time added per mouse event, a hold lasts exactly what clocks.advance adds. The
        // pairs 249/250 and 1299/1300 ms would miss their limits otherwise.
        mouse.msPerEvent = 0;
        Settings::get().setRightClickMode (0);
    }

    ~PianoRollEditorRightButton() override
    {
        // Settings::get() is shared and outlives the fixture, so a test that switched to mode 1
        // must not hand that mode to the next test.
        Settings::get().setRightClickMode (0);
    }

    // Lists the menu's own level without separators, so front() is the first real choice and
    // size() counts choices. Submenus are not entered, as JUCE's iterator does that only on
    // request.
    static std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;

        // next() has to succeed before getItem() may be read, so it serves as the loop condition
        // and there is no step expression.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (const auto& item = it.getItem(); ! item.isSeparator)
                items.push_back ({ item.itemID, item.text, item.isEnabled });

        return items;
    }

    // The click count is passed through because a right press with two clicks starts ghost
    // painting, while a single one erases or arms a menu.
    void rightPress (float x, float y, int clicks = 1)
    {
        mouse.press (x, y, {}, clicks, juce::ModifierKeys::rightButtonModifier);
    }

    void middlePress (float x, float y, juce::ModifierKeys keys = {})
    {
        mouse.press (x, y, keys, 1, juce::ModifierKeys::middleButtonModifier);
    }

    void runPosted()
    {
        // The queue is moved out before it runs, so a call that posts another one adds to posted
        // and does not disturb the vector being walked. Such a call waits for the next runPosted.
        // The clear() gives the moved-from vector a definite empty state.
        auto calls = std::move (posted);
        posted.clear();

        for (auto& call : calls)
            call();
    }

    /** Undoes until nothing is left; the number of entries there were. */
    int undoAll()
    {
        int count = 0;

        for (; store().canUndo(); ++count)
            store().undo();

        return count;
    }

    /** The first pixel in the grid where the hit test finds the note's item at the index. */
    juce::Point<float> locate (std::function<PianoRollEditor::NoteIndexHit (float, float)> hitTest, int noteId, int index)
    {
        // Scans row by row from the top and returns the first match, so the result is a pixel on
        // the upper edge of the item's reach, not its centre. The hit test passed in decides what
        // counts, so a test presses where the editor itself would find the item.
        for (float y = 100.0f; y < 560.0f; y += 1.0f)
            for (float x = 47.0f; x < 846.0f; x += 1.0f)
                if (const auto hit = hitTest (x, y); hit.noteId == noteId && hit.index == index)
                    return { x, y };

        // This marks the test as failed without stopping it, so the caller carries on with the
        // point (0, 0) and later expectations may fail as a consequence.
        ADD_FAILURE() << "nothing of note " << noteId << " at index " << index;
        return {};
    }

    // Requests in the order they came. A test that opens menus in a loop has to clear this between
    // rounds, as it reads menus[0].
    std::vector<ShownMenu> menus;
};

//==================================================================================================
TEST_F (PianoRollEditorRightButton, OneSelectedNoteInContextMenuModeArmsTheNoteMenu)
{
    const int id = addNote (60, 2.0, 1.0);
    // The focused note alone makes a selection of one; selectedNoteIds can stay empty.
    roll.selection.focusNoteId = id;

    rightPress (xAt (2.5), yAt (60));
    EXPECT_EQ (roll.noteMenuRequest.noteId, id);
    EXPECT_FALSE (roll.noteMenuRequest.open) << "it opens at the release";

    mouse.release (xAt (2.5), yAt (60));
    EXPECT_TRUE (roll.noteMenuRequest.open);
    EXPECT_FALSE (roll.noteMenuRequest.openedByHold);
    ASSERT_EQ (menus.size(), 1u);
    EXPECT_EQ (itemsOf (menus[0].menu).front().text, "Delete 1 note") << "the note menu, not the selection menu";
    EXPECT_EQ (notes().size(), 1u);
}

TEST_F (PianoRollEditorRightButton, InsideAThreeNoteBoxTheSelectionMenuActsOnAllOfThem)
{
    // The three notes span beats 0 to 5 and rows 60 to 67. No note covers beat 1.5 on row 62, so
    // the menu there comes from the box around the selection and not from a hit on a note.
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (64, 2.0, 1.0);
    const int c = addNote (67, 4.0, 1.0);
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, b, c };

    // Between the notes, inside their box.
    rightPress (xAt (1.5), yAt (62));
    mouse.release (xAt (1.5), yAt (62));

    ASSERT_EQ (menus.size(), 1u);
    const auto items = itemsOf (menus[0].menu);
    ASSERT_FALSE (items.empty());
    EXPECT_EQ (items.front().text, "Delete 3 notes");

    const auto paste = std::find_if (items.begin(), items.end(), [] (const Item& i) { return i.text == "Paste  (Ctrl+V)"; });
    // Ends the test if the item is missing, since the next line dereferences the iterator.
    ASSERT_NE (paste, items.end());
    EXPECT_FALSE (paste->enabled) << "the clipboard is empty";

    // Item 1 is the deletion. It is answered after the release, so the menu must still know its
    // three notes by then.
    menus[0].choose (1);
    EXPECT_TRUE (notes().empty());
    // Notes placed with addNote leave no undo entry, so the single entry counted here is the
    // deletion, and undoing it brings back all three.
    EXPECT_EQ (undoAll(), 1);
    EXPECT_EQ (notes().size(), 3u);
}

TEST_F (PianoRollEditorRightButton, TheSelectionMenusCopyAndPasteKeepTheKeysClipboard)
{
    const int a = addNote (64, 2.0, 1.0);
    const int b = addNote (67, 4.0, 1.0);
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, b };

    rightPress (xAt (3.5), yAt (65));
    mouse.release (xAt (3.5), yAt (65));
    ASSERT_EQ (menus.size(), 1u);
    // Item 14 copies the two selected notes.
    menus[0].choose (14);

    // Ctrl+V pastes what the menu copied at the cursor, keeping the notes' distance.
    roll.tools.markerBeat = 10.0;
    roll.pasteNotes (false);
    std::vector<double> starts;

    for (const auto& note : notes())
        starts.push_back (note.startBeat);

    // Sorted because the order in which notes() lists old and pasted notes is not what this test
    // is about.
    std::sort (starts.begin(), starts.end());
    // The first copied note lands on the marker at beat 10, and the second keeps its distance: 10
    // + (4 - 2) = 12. The originals at 2 and 4 stay.
    EXPECT_EQ (starts, (std::vector<double> { 2.0, 4.0, 10.0, 12.0 }));
}

TEST_F (PianoRollEditorRightButton, EveryItemOfTheSelectionMenuDoesWhatItSays)
{
    std::vector<PianoRollEditor::TextPrompt> prompts;
    // Records the prompt and drops its answer callback, so Set Pitch is asked for but never
    // carried out.
    roll.textPromptPresenter = [&prompts] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)>)
    {
        prompts.push_back (prompt);
    };

    // Each item on a fresh pair of selected notes, the first of them curved from C4 up to D4.
    const auto chooseOnTwoNotes = [this] (int item)
    {
        // The three kinds match the dialogs that items 2, 4 and 10 open. Their sessions end before
        // the notes they were opened on are removed.
        for (const auto kind : { TransformDialogKind::arpeggiator, TransformDialogKind::tuning, TransformDialogKind::unison })
            roll.cancelTransformSession (kind);

        store().clearNotes();
        // Without this, undoAll at the end of the test would also count the steps of the items
        // chosen earlier.
        store().clearUndoHistory();
        roll.panels.noteDesignPanelOpen = false;
        menus.clear();
        const int a = addNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
        const int b = addNote (60, 1.0, 1.0);
        roll.selection.focusNoteId = a;
        roll.selection.selectedNoteIds = { a, b };

        rightPress (xAt (0.5), yAt (60));
        mouse.release (xAt (0.5), yAt (60));

        // A Google Test ASSERT cannot be used in a lambda that returns a value, so this guards the
        // index instead. If no menu came, nothing is chosen and the caller's expectations fail.
        if (menus.size() == 1u)
            menus[0].choose (item);

        return a;
    };

    // The slot is held by reference, so isShowing sees it as it is after the item has run, not as
    // it was when the table was built.
    struct Opens { int item; const RollDialogs::Slot& slot; };

    for (const auto& c : { Opens { 2, roll.dialogs.arpDialog }, Opens { 4, roll.dialogs.tuneDialog },
                           Opens { 10, roll.dialogs.unisonDialog } })
    {
        chooseOnTwoNotes (c.item);
        EXPECT_TRUE (RollDialogs::isShowing (c.slot)) << c.item;
    }

    // The first note ends at beat 1, where the second begins, and joining leaves one note.
    chooseOnTwoNotes (3);
    EXPECT_EQ (notes().size(), 1u) << "Join";

    chooseOnTwoNotes (9);
    // The list spans the whole test, so a size of 1 also shows that items 2, 4, 10 and 3 asked for
    // no text.
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].title, "Set Pitch");
    EXPECT_EQ (prompts[0].message, "Enter target pitch for all points in 2 notes:\n(e.g. G#5, C4 +40, Eb3 -20)");

    const int curved = chooseOnTwoNotes (7);
    EXPECT_TRUE (roll.panels.noteDesignPanelOpen);
    EXPECT_EQ (roll.noteDesignEdit.targetNoteId, curved);

    // The curved note becomes plain C4 and D4 notes (and the C#4 it passes), one undo step.
    chooseOnTwoNotes (22);
    // A set, because the plain second note is on row 60 too; which pitches occur matters here, not
    // how many notes share one.
    std::set<int> pitches;

    for (const auto& note : notes())
    {
        EXPECT_TRUE (note.pitchPoints.empty());
        pitches.insert (note.noteNumber);
    }

    EXPECT_EQ (pitches, (std::set<int> { 60, 61, 62 }));
    EXPECT_EQ (undoAll(), 1);
}

TEST_F (PianoRollEditorRightButton, AGhostNoteAloneHasItsOwnMenu)
{
    struct Case
    {
        int item;
        bool kept;
    };

    // Item 1 unghosts and keeps the note, item 2 deletes it. Either way one undo entry must
    // result.
    for (const auto& c : { Case { 1, true }, Case { 2, false } })
    {
        store().clearNotes();
        store().clearUndoHistory();
        menus.clear();
        const int ghost = addNote (60, 2.0, 1.0);
        store().setGhosted (ghost, true);
        // The ghost flag was set directly in the store, so the roll's note cache is brought up to
        // date before the press.
        roll.syncNoteCache();

        rightPress (xAt (2.5), yAt (60));
        mouse.release (xAt (2.5), yAt (60));

        ASSERT_EQ (menus.size(), 1u);
        const auto items = itemsOf (menus[0].menu);
        ASSERT_EQ (items.size(), 2u);
        EXPECT_EQ (items[0].text, "Unghost Note");
        EXPECT_EQ (items[1].text, "Delete Note");

        menus[0].choose (c.item);
        // An ASSERT, because front() below must not be called on an empty list.
        ASSERT_EQ (notes().size(), c.kept ? 1u : 0u) << c.item;

        if (c.kept)
        {
            EXPECT_FALSE (notes().front().ghosted);
            EXPECT_EQ (roll.selection.focusNoteId, ghost);
        }

        EXPECT_EQ (undoAll(), 1) << c.item;
    }
}

TEST_F (PianoRollEditorRightButton, ARightDragOverThreeNotesRemovesThemInOneUndoStep)
{
    for (const double start : { 0.0, 2.0, 4.0 })
        addNote (60, start, 1.0);

    // Row 62 is empty, so the press itself removes nothing and just starts the erase drag; the
    // notes on row 60 go as the drag reaches them.
    rightPress (xAt (0.5), yAt (62));
    EXPECT_TRUE (roll.aroundGrid.rightEraseDrag);

    for (const double beat : { 0.5, 2.5, 4.5 })
        mouse.drag (xAt (beat), yAt (60));

    mouse.release (xAt (4.5), yAt (60));
    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (roll.aroundGrid.rightEraseDrag);

    store().undo();
    EXPECT_EQ (notes().size(), 3u);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRightButton, TheStampErasesAtOnceAndARunningBrushStrokeKeepsItsRightButton)
{
    addNote (60, 2.0, 1.0);
    roll.tools.currentTool = RollToolState::brushTool;
    // Set by hand to stand for a stroke in progress. The right press then belongs to the brush:
    // the note stays, no erase drag starts and no note menu is armed.
    roll.brush.brushStroke = true;
    rightPress (xAt (2.5), yAt (60));
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_FALSE (roll.aroundGrid.rightEraseDrag);
    EXPECT_EQ (roll.noteMenuRequest.noteId, -1);
    mouse.release (xAt (2.5), yAt (60));
    roll.brush.brushStroke = false;

    roll.tools.currentTool = RollToolState::stampTool;
    rightPress (xAt (2.5), yAt (60));
    // Checked before the release: although the mode is 0, the Stamp erases at the press and does
    // not arm a menu.
    EXPECT_TRUE (notes().empty());
    EXPECT_TRUE (roll.aroundGrid.rightEraseDrag);
    EXPECT_TRUE (roll.stamp.stampPressOnNote);
    mouse.release (xAt (2.5), yAt (60));
}

TEST_F (PianoRollEditorRightButton, TheStampOpensTheMenuOfSelectedNotesToSaveThemAsAPattern)
{
    const int first = addNote (60, 2.0, 1.0);
    addNote (64, 2.0, 1.0);
    roll.tools.currentTool = RollToolState::stampTool;

    // The selection decides what the Stamp's right press does. The note on row 60 is selected and
    // gets the menu; the one on row 64 is not, and is erased at the press further down.
    roll.selection.selectedNoteIds = { first };
    rightPress (xAt (2.5), yAt (60));
    EXPECT_EQ (notes().size(), 2u) << "a selected note is not erased";
    EXPECT_EQ (roll.noteMenuRequest.noteId, first);
    EXPECT_FALSE (roll.aroundGrid.rightEraseDrag);
    mouse.release (xAt (2.5), yAt (60));
    ASSERT_EQ (menus.size(), 1u);
    const auto items = itemsOf (menus[0].menu);
    EXPECT_TRUE (std::any_of (items.begin(), items.end(), [] (const Item& item) { return item.text == "Save as Pattern..."; }));

    rightPress (xAt (2.5), yAt (64));
    EXPECT_EQ (notes().size(), 1u) << "an unselected one still is";
    mouse.release (xAt (2.5), yAt (64));
}

TEST_F (PianoRollEditorRightButton, OnTheSlideLayerTheFirstPointStaysAndTheEraseDragRuns)
{
    const int id = addNote (60, 1.0, 4.0);
    store().setSlidePoints (id, { CurvePoint (0.0, 0.3), CurvePoint (0.5, 0.9) });
    roll.syncNoteCache();
    roll.tools.toolSubState = 3;

    const auto hit = [this] (float x, float y) { return roll.findSlidePointAt (x, y); };
    // Both pixels are looked up while both points exist, since the second can no longer be found
    // once the drag has removed it.
    const auto first = locate (hit, id, 0);
    const auto second = locate (hit, id, 1);

    rightPress (first.x, first.y);
    // Point 0 survives the press, yet the erase drag still starts from it. Moving on to point 1
    // then removes that one, which takes the count from 2 to 1.
    EXPECT_EQ (notes().front().slidePoints.size(), 2u);
    EXPECT_TRUE (roll.aroundGrid.slideEraseDrag);

    mouse.drag (second.x, second.y);
    mouse.release (second.x, second.y);
    EXPECT_EQ (notes().front().slidePoints.size(), 1u);
    EXPECT_FALSE (roll.aroundGrid.slideEraseDrag);
    EXPECT_EQ (undoAll(), 1);
}

TEST_F (PianoRollEditorRightButton, TheCameraToolsRightPress14PixelsFromEveryPointOnlyDeselects)
{
    roll.tools.currentTool = RollToolState::cameraTool;
    const int id = addNote (60, 0.0, 1.0);

    struct Case
    {
        float dx;
        size_t pointsLeft;
    };

    // The camera point's reach ends between 13 and 14 pixels. At 14 the press misses, so the point
    // stays and the focused note is deselected; at 13 it removes the point and leaves the focus
    // alone.
    for (const auto& c : { Case { 14.0f, 1 }, Case { 13.0f, 0 } })
    {
        // Path and focus are set anew in each round because either case changes one of them.
        roll.camera.cameraPath = { CurvePoint (2.0, 0.0) };
        roll.selection.focusNoteId = id;

        rightPress (xAt (2.0) + c.dx, roll.getGridArea().getCentreY());
        mouse.release (xAt (2.0) + c.dx, roll.getGridArea().getCentreY());

        EXPECT_EQ (roll.camera.cameraPath.size(), c.pointsLeft) << c.dx;
        EXPECT_EQ (roll.selection.focusNoteId, c.pointsLeft == 1 ? -1 : id) << c.dx;
    }

    EXPECT_EQ (notes().size(), 1u);
}

//==================================================================================================
TEST_F (PianoRollEditorRightButton, InQuickDeleteAReleaseBefore250MsErasesAndAHoldOpensTheMenu)
{
    Settings::get().setRightClickMode (1);

    struct Case
    {
        int heldMs;
        bool shellTickFirst;
        bool erased;
    };

    // The limit is 250 ms: one millisecond less and the release erases the note. The third case
    // repeats the full hold with the window's tick running first, so two watchers see the same
    // hold.
    for (const auto& c : { Case { 249, false, true }, Case { 250, false, false }, Case { 250, true, false } })
    {
        store().clearNotes();
        store().clearUndoHistory();
        posted.clear();
        // The request from the round before would still be marked open and spoil the checks made
        // before runPosted.
        roll.noteMenuRequest = {};
        const int id = addNote (60, 2.0, 1.0);

        rightPress (xAt (2.5), yAt (60));
        clocks.advance (c.heldMs);

        // The editor window's tick and the roll's own both watch the hold: one menu opens.
        if (c.shellTickFirst)
            roll.openHeldContextMenus();

        roll.timerCallback();
        mouse.release (xAt (2.5), yAt (60));

        EXPECT_EQ (notes().empty(), c.erased) << c.heldMs;
        EXPECT_FALSE (roll.noteMenuRequest.open) << "never inside the tick or again at the release";
        // The tick queues the opening and does not perform it. With both watchers running there
        // must still be exactly one queued call, and the request opens once runPosted has run it.
        EXPECT_EQ (posted.size(), c.erased ? 0u : 1u);
        runPosted();
        EXPECT_EQ (roll.noteMenuRequest.open, ! c.erased);
        EXPECT_EQ (roll.noteMenuRequest.noteId, c.erased ? -1 : id);
        EXPECT_EQ (undoAll(), c.erased ? 1 : 0);
    }
}

TEST_F (PianoRollEditorRightButton, InQuickDeleteAPointErasesOrOpensItsMenuLikewise)
{
    Settings::get().setRightClickMode (1);

    for (const int heldMs : { 249, 250 })
    {
        store().clearNotes();
        store().clearUndoHistory();
        posted.clear();
        const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());
        const auto point = locate ([this] (float x, float y) { return roll.findPitchPointAt (x, y); }, id, 1);

        rightPress (point.x, point.y);
        EXPECT_TRUE (roll.aroundGrid.heldPointMenuPending);
        clocks.advance (heldMs);
        // After 249 ms the tick finds the hold too short and the release erases the middle point,
        // leaving 2 of 3. After 250 ms the tick queues the point's menu, and the release must then
        // leave all 3 in place.
        roll.openHeldContextMenus();
        mouse.release (point.x, point.y);
        runPosted();

        const bool erased = heldMs < 250;
        EXPECT_EQ (notes().front().pitchPoints.size(), erased ? 2u : 3u) << heldMs;
        EXPECT_EQ (roll.pointMenuRequest.open, ! erased) << heldMs;

        if (! erased)
        {
            EXPECT_EQ (roll.pointMenuRequest.noteId, id);
            EXPECT_EQ (roll.pointMenuRequest.pointIndex, 1);
        }

        roll.pointMenuRequest = {};
        EXPECT_EQ (undoAll(), erased ? 1 : 0);
    }
}

TEST_F (PianoRollEditorRightButton, ACurvedBodyHeld1300MsMovesTheWholeNoteIn1299ItStillBends)
{
    struct Case
    {
        int heldMs;
        bool wholeNote;
    };

    for (const auto& c : { Case { 1299, false }, Case { 1300, true } })
    {
        store().clearNotes();
        store().clearUndoHistory();
        const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());
        const Note before = notes().front();

        mouse.press (xAt (2.25), yAt (60));
        // The press starts a bend of the segment and arms the hold at the same time; the long
        // press later swaps the first for a move of the whole note.
        ASSERT_TRUE (roll.noteGestures.holdArmed);
        clocks.advance (c.heldMs);
        roll.handleLongPress();
        EXPECT_EQ (roll.noteGestures.segmentDragActive, ! c.wholeNote) << c.heldMs;

        // One beat to the right and two rows up. After the full hold the note goes from beat 2 to
        // 3 and from row 60 to 62; after 1299 ms the same drag bends the pressed segment and the
        // row stays.
        mouse.drag (xAt (3.25), yAt (62));
        mouse.release (xAt (3.25), yAt (62));
        const Note after = noteWithId (notes(), id);

        if (c.wholeNote)
        {
            EXPECT_EQ (after.noteNumber, 62);
            EXPECT_DOUBLE_EQ (after.startBeat, 3.0);
            expectSameCurve (after.pitchPoints, before.pitchPoints, "the curve moves unbent");
            EXPECT_EQ (roll.gestures.highlightSelecting, true);
        }
        else
        {
            EXPECT_EQ (after.noteNumber, 60);
            EXPECT_NE (after.pitchPoints[0].value, 0.0) << "the pressed segment bent";
        }

        // The gesture is one step back to the note as it was.
        store().undo();
        expectSameShape (noteWithId (notes(), id), before);
        EXPECT_EQ (noteWithId (notes(), id).noteNumber, 60);
    }
}

TEST_F (PianoRollEditorRightButton, FourPixelsOfDragInTheFirstSecondKeepTheBend)
{
    addNote (60, 2.0, 1.0, flatThreePointCurve());

    mouse.press (xAt (2.25), yAt (60));
    clocks.advance (500);
    // Four pixels are enough to disarm the hold, which settles the gesture as a bend.
    mouse.drag (xAt (2.25), yAt (60) - 4.0f);
    EXPECT_FALSE (roll.noteGestures.holdArmed);
    // The button has now been down for 1400 ms, beyond the 1300 of a long press, but the disarmed
    // hold no longer reacts.
    clocks.advance (900);
    roll.handleLongPress();
    EXPECT_TRUE (roll.noteGestures.segmentDragActive);

    mouse.drag (xAt (2.25), yAt (60) - 40.0f);
    mouse.release (xAt (2.25), yAt (60) - 40.0f);
    EXPECT_EQ (notes().front().noteNumber, 60);
    // The drag of 40 pixels covers two rows of 20, so both ends of the pressed segment rise by 2.
    // The last point is not part of that segment and stays at 0.
    expectPitchPoints (notes().front(), { { 0.0, 2.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
}

TEST_F (PianoRollEditorRightButton, ATakeStoredDuringTheHoldSurvivesTheLongPress)
{
    const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());
    const Note before = notes().front();

    mouse.press (xAt (2.25), yAt (60));
    // Three pixels stay below the distance that disarms the hold, so the long press can still take
    // over from a drag that has already begun.
    mouse.drag (xAt (2.25), yAt (60) - 3.0f);
    ASSERT_TRUE (roll.noteGestures.holdArmed);

    // The editor's tick drains a recorded take meanwhile, as one undo step of its own.
    store().pushUndo();
    const int take = store().createNote (72, 6.0, 2.0);

    clocks.advance (1300);
    // The long press has to return the note to its shape before the press. The take is now the
    // newest undo entry, so stepping the history back would remove the take, and the checks below
    // require both notes to be right.
    roll.handleLongPress();
    ASSERT_FALSE (roll.noteGestures.holdArmed);

    const auto afterHold = notes();
    ASSERT_EQ (afterHold.size(), 2u) << "the take is still there";
    expectSameShape (noteWithId (afterHold, id), before);
    EXPECT_EQ (noteWithId (afterHold, take).noteNumber, 72);

    mouse.drag (xAt (3.25), yAt (60));
    mouse.release (xAt (3.25), yAt (60));
    // The drag runs from beat 2.25 to 3.25, so the whole note moves one beat, from 2 to 3.
    EXPECT_DOUBLE_EQ (noteWithId (notes(), id).startBeat, 3.0);
    EXPECT_EQ (notes().size(), 2u);
}

//==================================================================================================
TEST_F (PianoRollEditorRightButton, AMiddlePressOnAnUnselectedNotePans)
{
    // The note is neither focused nor selected, so the middle button pans even though the press
    // lies on its curve.
    addNote (60, 2.0, 1.0, flatThreePointCurve());
    const float scrollX = roll.view.scrollX;
    const float scrollY = roll.view.scrollY;

    middlePress (xAt (2.25), yAt (60));
    EXPECT_TRUE (roll.aroundGrid.panningView);
    mouse.drag (xAt (2.25) - 100.0f, yAt (60) - 40.0f);
    // At 100 pixels per beat and 20 per row, dragging 100 left and 40 up scrolls by one beat and
    // two rows.
    EXPECT_FLOAT_EQ (roll.view.scrollX, scrollX + 1.0f);
    EXPECT_FLOAT_EQ (roll.view.scrollY, scrollY + 2.0f);
    mouse.release (xAt (2.25) - 100.0f, yAt (60) - 40.0f);
    EXPECT_FALSE (roll.aroundGrid.panningView);
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorRightButton, TwoQuickMiddlePressesStraightenASegmentAndAThirdBends)
{
    CurvePointList curve { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };
    // Handles on both ends make the segment curved, so their reset to zero can be seen after the
    // double press.
    curve[0].handleOutX = 0.3;
    curve[0].handleOutY = 2.0;
    curve[1].handleInX = -0.3;
    curve[1].handleInY = -1.0;
    const int id = addNote (60, 2.0, 2.0, curve);
    // With the note focused, a middle press on its segment bends it; on an unselected note it
    // would pan.
    roll.selection.focusNoteId = id;

    // In the middle of the segment, well away from both points' reach.
    const float middleX = xAt (3.0);
    // Narrows the hit test to a strip around the segment's middle. Otherwise locate could return a
    // pixel near an end, where the point would be pressed instead of the segment.
    const auto segmentInTheMiddle = [this, middleX] (float x, float y)
    {
        return std::abs (x - middleX) < 1.0f ? roll.findCurveSegmentAt (x, y) : PianoRollEditor::NoteIndexHit {};
    };
    const auto at = locate (segmentInTheMiddle, id, 0);
    // The second press lands 3 pixels lower, so that spot too must be out of a pitch point's
    // reach.
    ASSERT_FALSE (roll.findPitchPointAt (at.x, at.y + 3.0f).isHit());

    middlePress (at.x, at.y);
    EXPECT_TRUE (roll.gestures.segmentBendActive);
    mouse.release (at.x, at.y);

    // A second press 399 ms later and 3 pixels away still pairs with the first, and it straightens
    // the segment instead of starting a bend.
    clocks.advance (399);
    middlePress (at.x, at.y + 3.0f);
    EXPECT_FALSE (roll.gestures.segmentBendActive);
    mouse.release (at.x, at.y + 3.0f);

    const auto straight = notes().front().pitchPoints;
    EXPECT_EQ (straight[0].handleOutX, 0.0);
    EXPECT_EQ (straight[0].handleOutY, 0.0);
    EXPECT_EQ (straight[1].handleInX, 0.0);
    EXPECT_EQ (straight[1].handleInY, 0.0);

    // The straight segment lies elsewhere now.
    const auto onStraight = locate (segmentInTheMiddle, id, 0);
    clocks.advance (100);
    middlePress (onStraight.x, onStraight.y);
    EXPECT_TRUE (roll.gestures.segmentBendActive) << "a third quick press starts over";
    mouse.release (onStraight.x, onStraight.y);
}

TEST_F (PianoRollEditorRightButton, ACtrlMiddleDragZoomsTimeAboutThePressBeat)
{
    const float pressX = xAt (4.0);
    // Taken before any zoom, as the beat under this pixel is what must stay put while the scale
    // changes.
    const double pressBeat = roll.xToBeat (pressX);

    middlePress (pressX, 300.0f, RollMouseDriver::ctrl());
    mouse.drag (pressX + 25.0f, 300.0f);
    // Every 25 pixels multiply the zoom by 1.1, so the next step gives 8.8 * 1.1 = 9.68. The view
    // scrolls along, which keeps the same beat under pressX.
    EXPECT_NEAR (roll.view.zoomX, 8.8f, 1e-4);
    EXPECT_NEAR (roll.xToBeat (pressX), pressBeat, 1e-4);
    EXPECT_TRUE (roll.getMouseCursor() == roll.cursors.resizeColumnsCursor);

    // Each step counts from the last: another 25 px multiplies again.
    mouse.drag (pressX + 50.0f, 300.0f);
    EXPECT_NEAR (roll.view.zoomX, 9.68f, 1e-3);
    EXPECT_NEAR (roll.xToBeat (pressX), pressBeat, 1e-4);
    EXPECT_EQ (roll.hover.zoomCursorPos, juce::Point<int> (static_cast<int> (pressX + 50.0f), 300))
        << "the hover keeps the zoom cursor near where the zoom showed it";
    mouse.release (pressX + 50.0f, 300.0f);
}

TEST_F (PianoRollEditorRightButton, TheMiddleZoomKeepsTheRowZoomWithinHalfToEight)
{
    middlePress (400.0f, 300.0f, RollMouseDriver::ctrl());
    // Both drags go thousands of pixels, far past what either limit needs, so the values show the
    // limits and not the step size. The second must also leave the upper limit to reach the lower
    // one.
    mouse.drag (400.0f, -3000.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomY, 8.0f);
    mouse.drag (400.0f, 3000.0f);
    EXPECT_FLOAT_EQ (roll.view.zoomY, 0.5f);
    mouse.release (400.0f, 3000.0f);
}

TEST_F (PianoRollEditorRightButton, GhostPaintFromEmptyGridTakesTheFirstCrossedNotesState)
{
    const int a = addNote (60, 0.0, 1.0);
    const int b = addNote (60, 2.0, 1.0);
    const int c = addNote (60, 4.0, 1.0);
    // One note is a ghost beforehand, so painting one common state can be told apart from toggling
    // each note.
    store().setGhosted (b, true);
    roll.syncNoteCache();

    rightPress (xAt (0.5), yAt (64), 2);
    EXPECT_TRUE (roll.aroundGrid.ghostPaintActive);

    // The plain note a is crossed first and turns into a ghost, which sets the state for the
    // stroke; b already has it and c takes it. The last step, at beat 0.6, crosses a again and
    // must not turn it back.
    for (const double beat : { 0.5, 2.5, 4.5, 0.6 })
        mouse.drag (xAt (beat), yAt (60));

    // Crossed notes are remembered even when nothing changed on them, as with b.
    EXPECT_EQ (roll.aroundGrid.ghostPaintedIds, (std::set<int> { a, b, c }));
    mouse.release (xAt (0.6), yAt (60));
    EXPECT_FALSE (roll.aroundGrid.ghostPaintActive);

    for (const auto& n : notes())
        EXPECT_TRUE (n.ghosted) << n.id;

    store().undo();
    // The single undo step restores the mixed state from before the stroke, with a plain and b
    // still a ghost.
    EXPECT_FALSE (noteWithId (notes(), a).ghosted);
    EXPECT_TRUE (noteWithId (notes(), b).ghosted);
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
