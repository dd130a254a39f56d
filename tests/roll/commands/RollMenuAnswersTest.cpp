/*
 * Drives the answer handlers of the roll's menus and text boxes directly, or through the callbacks
 * the roll hands to its presenters, and then inspects the store, the selection and the roll's own
 * state. Replacing the presenters means nothing appears on screen and the test decides when, and
 * with what, a box is answered. Undo steps are counted by undoing them, so a test that also wants
 * the result gives the same answer a second time. The last test builds its own store and roll,
 * because it has to destroy the roll while answers are still pending.
 */
#include "roll/commands/RollMenuAnswers.h"
#include "roll/commands/RollScanMenus.h"

#include "roll/editing/panel/ExpressionEditingFixture.h"
#include "voice/AudioScan.h"

#include <memory>

// What the answers of the roll's small menus and boxes do: each one acts as its item says, once,
// undoably, and an answer that arrives after the roll is gone does nothing.

namespace nvtest
{
class RollMenuAnswersTest : public ExpressionEditingFixture
{
public:
    // Boxes are recorded with their callbacks instead of being shown. A test answers one by
    // calling done with true for OK or false for cancel.
    RollMenuAnswersTest()
    {
        roll.textPromptPresenter = [this] (const PianoRollEditor::TextPrompt& prompt, std::function<void (bool, juce::String)> done)
        {
            prompts.push_back ({ prompt, std::move (done) });
        };
    }

    /** Undo steps the action records. */
    int undoStepsAfter (const std::function<void()>& action)
    {
        // Clearing first keeps the setup's own edits out of the count. The loop then undoes
        // everything the action recorded, so the store ends as it was before the action, while
        // roll state outside the store is not restored here.
        store().clearUndoHistory();
        action();
        int steps = 0;

        while (store().canUndo())
        {
            store().undo();
            ++steps;
        }

        return steps;
    }

    // A captured box: what it would have displayed, and the callback that delivers its answer.
    struct Prompt
    {
        PianoRollEditor::TextPrompt prompt;
        std::function<void (bool, juce::String)> done;
    };

    std::vector<Prompt> prompts;
};

TEST_F (RollMenuAnswersTest, TheGhostMenuUnghostsOrDeletesAndNothingElse)
{
    struct Case { int item; int steps; bool ghosted; bool exists; bool selectedAlone; };
    // Item 1 unghosts and item 2 deletes. 0 is what a JUCE menu returns when dismissed, and 3 is
    // an id with no action; both must leave the note ghosted and record nothing.
    const Case cases[] {
        { 1, 1, false, true, true },
        { 2, 1, true, false, false },
        { 0, 0, true, true, false },
        { 3, 0, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        store().clearNotes();
        const int other = addNote (64, 0.0, 1.0);
        const int ghost = addNote (60, 0.0, 1.0);
        store().setGhosted (ghost, true);
        // The notes were changed in the store directly, so the roll's cache is refreshed before
        // the handler runs.
        roll.syncNoteCache();
        roll.selection.selectedNoteIds = { other, ghost };
        roll.selection.focusNoteId = ghost;

        const int steps = undoStepsAfter ([&] { RollMenuAnswers::handleGhostNoteMenu (roll, ghost, c.item); });
        EXPECT_EQ (steps, c.steps);

        // The undo above took the store back; the answer again, for what it leaves.
        RollMenuAnswers::handleGhostNoteMenu (roll, ghost, c.item);
        const auto* note = store().findNote (ghost);
        ASSERT_EQ (note != nullptr, c.exists);

        if (note != nullptr)
        {
            EXPECT_EQ (note->ghosted, c.ghosted);
        }

        if (c.selectedAlone)
        {
            EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { ghost }));
        }

        // Deleting must also take the id out of the roll's selection and focus, or they would
        // refer to a note that no longer exists. The other selected note stays selected.
        if (! c.exists)
        {
            EXPECT_EQ (roll.selection.focusNoteId, -1);
            EXPECT_EQ (roll.selection.selectedNoteIds, (std::set<int> { other }));
        }
    }
}

TEST_F (RollMenuAnswersTest, SetPitchFlattensACurveOrRenumbersAPlainNoteAndIgnoresText)
{
    // One note has a curve and one has none, because the same answer treats them differently:
    // curve points can hold the 40 cents, while a plain note can only take a whole row.
    const int curved = addNote (62, 0.0, 2.0, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 1.5), CurvePoint (1.0, -0.5) });
    const int plain = addNote (70, 2.0, 1.0);
    const std::vector<int> ids { curved, plain };

    RollMenuAnswers::showSetPitchBox (roll, ids);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].prompt.message, "Enter target pitch for all points in 2 notes:\n(e.g. G#5, C4 +40, Eb3 -20)");
    EXPECT_EQ (prompts[0].prompt.fieldName, "pitch");
    EXPECT_EQ (prompts[0].prompt.fieldLabel, "Note + Cents");
    // The box opens on the first note's pitch. Row 62 reads as D5 because C4 is row 48 in this
    // naming.
    EXPECT_TRUE (prompts[0].prompt.initialText.startsWith ("D5")) << prompts[0].prompt.initialText;

    // Text that is no pitch: nothing, not even an undo step.
    for (const auto* text : { "", "H7", "hello" })
        EXPECT_EQ (undoStepsAfter ([&] { EXPECT_FALSE (RollMenuAnswers::applySetPitchText (roll, ids, text)); }), 0) << text;

    // The selection is set so that the bounds checked further down cover both notes.
    roll.selection.selectedNoteIds = { curved, plain };
    prompts[0].done (true, "C4 +40");   // 48.4
    const auto* flattened = store().findNote (curved);
    ASSERT_NE (flattened, nullptr);
    EXPECT_EQ (flattened->noteNumber, 48) << "the curved note moves to the row it sounds on";
    ASSERT_EQ (flattened->pitchPoints.size(), 3u);
    const double times[] { 0.0, 0.4, 1.0 };

    for (size_t i = 0; i < 3; ++i)
    {
        // Points are offsets from the note's row: 48 + 0.4 gives the 48.4 asked for. Their times
        // stay put, so the curve keeps its three points and becomes level.
        EXPECT_NEAR (flattened->pitchPoints[i].value, 0.4, 1e-9) << i;
        EXPECT_DOUBLE_EQ (flattened->pitchPoints[i].time, times[i]) << i;
    }

    // The selection box goes with the notes: nothing of it stays at the old pitches.
    const auto box = roll.getNoteSelectionBounds();
    EXPECT_GE (box.minPitch, 48.0);
    EXPECT_LE (box.maxPitch, 48.4 + 1e-9);

    // The plain note is rounded to row 48 and gains no points, so the 40 cents are lost on it.
    EXPECT_EQ (store().findNote (plain)->noteNumber, 48);
    EXPECT_TRUE (store().findNote (plain)->pitchPoints.empty());

    // The whole answer is one step.
    store().undo();
    EXPECT_EQ (store().findNote (plain)->noteNumber, 70);
    EXPECT_DOUBLE_EQ (store().findNote (curved)->pitchPoints[1].value, 1.5);
    EXPECT_EQ (store().findNote (curved)->noteNumber, 62);
}

TEST_F (RollMenuAnswersTest, TheAudioOffsetBoxRefusesAnOffsetThatIsNotFinite)
{
    AudioScan scan;
    roll.audioScan = &scan;
    // The import is given a real file on disk, which the TemporaryFile removes when the test ends.
    juce::TemporaryFile audio (".wav");
    ASSERT_TRUE (audio.getFile().create().wasOk());
    scan.startImport (audio.getFile().getFullPathName(), 120.0, 0.0);
    scan.offsetBeats = 1.0;

    RollScanMenus::showAudioOffsetBox (roll);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].prompt.title, "Set Audio Offset");
    EXPECT_EQ (prompts[0].prompt.message, "Enter the start offset in beats.\n0 = no offset.");
    EXPECT_EQ (prompts[0].prompt.fieldName, "offset");
    EXPECT_EQ (prompts[0].prompt.fieldLabel, "Beats");
    EXPECT_EQ (prompts[0].prompt.initialText, "1.00");

    struct Case { const char* text; bool taken; double offset; };
    // The rows run in order on one scan, so a refused text expects the offset left by the row
    // before it. 1e999 overflows a double to infinity and is refused, keeping -3.25. Text without
    // a number reads as 0 and is accepted.
    const Case cases[] {
        { "2.5", true, 2.5 },
        { "-3.25", true, -3.25 },   // unclamped
        { "1e999", false, -3.25 },
        { "-1e999", false, -3.25 },
        { "no number", true, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Cleared for each row, so a message seen afterwards belongs to this row. A refusal must
        // leave one and an accepted offset must not.
        roll.notices.statusMessage = {};
        const int reimports = scan.getReimportRequests();
        EXPECT_EQ (RollScanMenus::applyAudioOffsetText (roll, c.text), c.taken);
        EXPECT_EQ (scan.offsetBeats.load(), c.offset);
        EXPECT_EQ (scan.getReimportRequests(), reimports + (c.taken ? 1 : 0)) << "the audio is analysed again from there";
        EXPECT_EQ (roll.notices.statusMessage.isNotEmpty(), ! c.taken);
    }

    prompts[0].done (true, "4");
    EXPECT_EQ (scan.offsetBeats.load(), 4.0);
    // The scan is a local and the roll belongs to the fixture, which outlives it, so the pointer
    // is taken back before the scan is destroyed.
    roll.audioScan = nullptr;
}

TEST_F (RollMenuAnswersTest, TheDesignLanePickerSetsTheNotesLaneAsOneStep)
{
    // With no lanes the menu still has one entry, with id -1, to say so.
    EXPECT_EQ (itemsOf (RollMenuAnswers::buildDesignLaneMenu (roll, -1)), (std::vector<juce::String> { "-1 (No CC lanes)" }));

    const int mod = store().addCcLane (1, "Mod Wheel");
    const int expr = store().addCcLane (11, "Expression");
    roll.tools.autoColor = true;

    const auto menu = RollMenuAnswers::buildDesignLaneMenu (roll, expr);
    // Item ids are the lane index plus one, because JUCE reserves 0 for a dismissed menu. The
    // handler has to subtract it again.
    EXPECT_EQ (itemsOf (menu), (std::vector<juce::String> { juce::String (mod + 1) + " Mod Wheel",
                                                            juce::String (expr + 1) + " Expression" }));

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == expr + 1);

    const int edited = addNote (60, 0.0, 1.0);
    const int selected = addNote (64, 0.0, 1.0);
    const int untouched = addNote (67, 0.0, 1.0);

    // Answer 0 is a dismissal and records nothing. A real choice changes the edited note and the
    // selected one together in a single step.
    EXPECT_EQ (undoStepsAfter ([&] { RollMenuAnswers::handleDesignLaneMenu (roll, edited, { selected }, 0); }), 0);
    EXPECT_EQ (undoStepsAfter ([&] { RollMenuAnswers::handleDesignLaneMenu (roll, edited, { selected }, mod + 1); }), 1);

    // The counting helper undid the choice above, so it is made again before the lanes are read.
    RollMenuAnswers::handleDesignLaneMenu (roll, edited, { selected }, mod + 1);
    EXPECT_EQ (store().findNote (edited)->exprCcLane, mod);
    EXPECT_EQ (store().findNote (selected)->exprCcLane, mod);
    EXPECT_EQ (store().findNote (untouched)->exprCcLane, -1);
    EXPECT_FALSE (roll.tools.autoColor) << "the panel's \"Default\" switch";
}

TEST_F (RollMenuAnswersTest, TheTagBoxAddsTrimmedLowerCaseTagsRepeatsIncludedBlanksNever)
{
    RollMenuAnswers::promptForLowerCaseTag (roll);
    ASSERT_EQ (prompts.size(), 1u);
    EXPECT_EQ (prompts[0].prompt.message, "Enter tag name:");
    EXPECT_EQ (prompts[0].prompt.fieldName, "tag");
    EXPECT_TRUE (prompts[0].prompt.fieldLabel.isEmpty());

    auto& tags = roll.stamp.pendingPatternTags;
    tags.clear();
    prompts[0].done (true, "  Bass Line ");
    // The same tag is added twice on purpose, since repeats are kept. The three spaces trim down
    // to nothing and are refused, and the cancelled box is ignored although it carries text.
    EXPECT_TRUE (RollMenuAnswers::addLowerCaseTag (roll, "bass line"));
    EXPECT_FALSE (RollMenuAnswers::addLowerCaseTag (roll, "   "));
    prompts[0].done (false, "Cancelled");
    EXPECT_EQ (tags, juce::StringArray ({ "bass line", "bass line" }));
}

TEST_F (RollMenuAnswersTest, CursorModesPickTheRollsCursors)
{
    using C = juce::MouseCursor;
    struct Case { int mode; C cursor; };
    // Modes 0 and 8 both fall back to the normal cursor, which covers a value on either side of
    // the mapped ones.
    const Case cases[] {
        { 1, roll.cursors.pencilCursor }, { 2, roll.cursors.pointCursor }, { 4, roll.cursors.cutCursor },
        { 6, roll.cursors.brushCursorAlt }, { 7, C (C::CrosshairCursor) }, { 0, C (C::NormalCursor) },
        { 8, C (C::NormalCursor) },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (RollMenuAnswers::cursorForMode (roll, c.mode) == c.cursor) << c.mode;
        RollMenuAnswers::applyCursorMode (roll, c.mode);
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor) << c.mode;
    }
}

TEST (RollMenuAnswers, AnAnswerAfterTheRollIsGoneDoesNothing)
{
    // The store and the clocks are declared before the roll that refers to them, so they outlive
    // it. The roll is held by pointer so that it can be destroyed mid-test.
    NoteStore store;
    FakeRollClocks clocks;
    auto roll = std::make_unique<PianoRollEditor> (store, clocks);
    roll->setSize (1000, 600);

    std::vector<std::function<void (int)>> menuAnswers;
    std::vector<std::function<void (bool, juce::String)>> boxAnswers;
    roll->menuPresenter = [&] (juce::PopupMenu, const juce::PopupMenu::Options&, std::function<void (int)> answer)
    { menuAnswers.push_back (std::move (answer)); };
    roll->textPromptPresenter = [&] (const PianoRollEditor::TextPrompt&, std::function<void (bool, juce::String)> done)
    { boxAnswers.push_back (std::move (done)); };

    const int id = store.createNote (60, 0.0, 1.0);
    const int lane = store.addCcLane (1, "Mod");
    roll->syncNoteCache();

    RollMenuAnswers::showDesignLaneMenu (*roll, id, { id }, {});
    RollMenuAnswers::showSetPitchBox (*roll, { id });
    roll->showLaneMenu (lane, {});
    ASSERT_EQ (menuAnswers.size(), 2u);
    ASSERT_EQ (boxAnswers.size(), 1u);

    // From here the callbacks are all that is left of the roll. The history is cleared afterwards,
    // so canUndo at the end reports what the late answers did and nothing from the setup.
    roll.reset();
    store.clearUndoHistory();

    // With a live roll these answers would set the note's lane, delete the lane and move the note
    // to row 68, which is what the expectations below rule out.
    menuAnswers[0] (lane + 1);          // the design lane
    menuAnswers[1] (2);                 // "Delete Lane"
    boxAnswers[0] (true, "G#5");

    EXPECT_EQ (store.findNote (id)->exprCcLane, -1);
    EXPECT_EQ (store.findNote (id)->noteNumber, 60);
    EXPECT_EQ (store.copyCcLanes().size(), 1u);
    EXPECT_FALSE (store.canUndo());
}
} // namespace nvtest
