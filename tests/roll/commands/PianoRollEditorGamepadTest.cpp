// The game controller over the roll, poll by poll: 846 x 600, 100 px per beat (a step of a
// quarter beat), rows of 20 px with 72 at the top.

#include "live/GamepadManager.h"
#include "live/GamepadState.h"
#include "roll/commands/RollGamepadMapping.h"
#include "roll/editing/RollEditingFixture.h"
#include "support/VirtualGamepad.h"

namespace nvtest
{
// Drives the roll with hand-made controller states. The helpers pair a held state with its press
// or release edge, because the tests need both: edges trigger one-off actions such as making a
// note, and the held button is what counts up to a grab.
class PianoRollEditorGamepad : public RollEditingFixture
{
public:
    // Time moves before the state is applied, so two polls in a row reach the roll 16 ms apart on
    // the test clock. Without edges the poll means that buttons are held or idle, with nothing
    // newly pressed.
    void poll (const GamepadState& state, const ButtonEdges& edges = {})
    {
        clocks.advance (16);
        roll.applyGamepadState (state, edges);
    }

    // A default state counts as disconnected, so states that should act on the roll start from
    // here.
    static GamepadState connected()
    {
        GamepadState state;
        state.connected = true;
        return state;
    }

    /** Puts the cursor on a beat and row, as the stick would. */
    void cursorAt (double beat, int row)
    {
        // The raw and the snapped position are set together, so a press lands on exactly this beat
        // and row whichever pair is read. The move time comes from the same clock that poll
        // advances, which makes the cursor look freshly moved.
        auto& cursor = roll.gamepad.gamepadCursor;
        cursor.active = true;
        cursor.beat = cursor.snappedBeat = beat;
        cursor.pitch = row;
        cursor.pitchRow = row;
        cursor.lastMoveMs = clocks.counterMs;
    }

    // This is the first poll of a hold: the state says A is down and the edge says it has just
    // gone down. Tests that count polls towards a grab must include it.
    void pressA()
    {
        auto state = connected();
        state.buttonA = true;
        ButtonEdges edges;
        edges.aPressed = true;
        poll (state, edges);
    }

    // The state has A up again, and the edge reports the change in that same poll.
    void releaseA()
    {
        ButtonEdges edges;
        edges.aReleased = true;
        poll (connected(), edges);
    }
};

TEST_F (PianoRollEditorGamepad, TheStickMovesTheCursorBeyondAHundredthOnly)
{
    auto state = connected();
    state.leftX = 0.01f;
    state.leftY = -0.01f;
    poll (state);
    EXPECT_FALSE (roll.gamepad.gamepadCursor.active) << "0.01 is not a movement";

    // Full deflection: 0.05 beat right and 0.08 row down from the view's middle.
    state.leftX = 1.0f;
    state.leftY = 1.0f;
    poll (state);
    // A reference, so the checks after later polls see the cursor as it is then. The beat is
    // copied further down for the same reason, to have an old value to compare with.
    const auto& cursor = roll.gamepad.gamepadCursor;
    ASSERT_TRUE (cursor.active);
    EXPECT_NEAR (cursor.beat, 4.0 + 0.05, 1e-9);
    EXPECT_NEAR (cursor.pitch, 59.5 - 0.08, 1e-9);
    EXPECT_TRUE (roll.gamepad.gamepadActive);

    const double beat = cursor.beat;
    state.leftX = state.leftY = 0.0f;
    poll (state);
    EXPECT_DOUBLE_EQ (cursor.beat, beat);

    // The d-pad steps a quarter beat and a semitone.
    ButtonEdges right;
    // From beat 4.05 and pitch 59.42, one step right and up ends on the grid: 4.25 and row 60, not
    // 4.30 and 60.42.
    right.dpadRightPressed = true;
    right.dpadUpPressed = true;
    poll (state, right);
    EXPECT_DOUBLE_EQ (cursor.snappedBeat, 4.25);
    EXPECT_EQ (cursor.pitchRow, 60);
}

TEST_F (PianoRollEditorGamepad, APressOnTheEmptyGridMakesOneNote)
{
    // Half the minimum of 0.125, so the length of the new note shows that the lower limit is
    // applied.
    roll.tools.noteLength = 0.0625;
    cursorAt (2.0, 62);
    pressA();

    auto made = notes();
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (made[0].noteNumber, 62);
    EXPECT_DOUBLE_EQ (made[0].startBeat, 2.0);
    EXPECT_DOUBLE_EQ (made[0].lengthBeats, 0.125) << "at least an eighth of a beat";
    EXPECT_EQ (roll.selection.focusNoteId, made[0].id);

    // Again on the same spot: the note is selected, no second one made.
    releaseA();
    // Focus is cleared first; otherwise the final check would pass on the focus left by the first
    // press.
    roll.selection.focusNoteId = -1;
    pressA();
    EXPECT_EQ (notes().size(), 1u);
    EXPECT_EQ (roll.selection.focusNoteId, made[0].id);
}

TEST_F (PianoRollEditorGamepad, APadPluggedIntoTheControllerLibraryDrawsOneUndoableNote)
{
    // The whole road: a virtual pad, the library, the manager's poll, the roll.
    auto& manager = GamepadManager::getInstance();
    // The manager is a singleton that outlives this test, so the source and callback set here have
    // to be taken down again at the end.
    manager.setSource (makeSdlGamepadSource());
    ASSERT_TRUE (manager.start());
    // Polls arrive here straight from the manager and bypass the fixture's poll, so the test clock
    // stands still throughout.
    manager.onPoll = [this] (const GamepadState& state, const ButtonEdges& edges) { roll.applyGamepadState (state, edges); };

    {
        VirtualGamepad pad ("Pad One");
        // EXPECT carries on after a failure and still reaches the clean-up below. An ASSERT would
        // return from the test with the callback still holding this fixture.
        EXPECT_TRUE (pad.isAttached()) << VirtualGamepad::lastError();
        cursorAt (2.0, 62);
        // The pad is polled once with its button up, so that the next poll has a change from up to
        // down to report.
        manager.poll();
        pad.setButton (0, true);
        manager.poll();
        pad.setButton (0, false);
        manager.poll();
    }

    // The callback captures the fixture, so it is dropped before the fixture goes away. The
    // virtual pad has already been detached by the end of its scope.
    manager.onPoll = nullptr;
    manager.stop();

    const auto made = notes();
    ASSERT_EQ (made.size(), 1u);
    EXPECT_EQ (made[0].noteNumber, 62);
    EXPECT_DOUBLE_EQ (made[0].startBeat, 2.0);
    store().undo();
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorGamepad, AGrabStartsOnTheTwelfthPollAndMovesOnTheDpad)
{
    const int id = addNote (64, 3.0, 1.0);
    cursorAt (3.0, 64);
    pressA(); // poll 1

    auto held = connected();
    held.buttonA = true;

    // Runs for 2 to 11, ten polls; with the press that makes 11, one short of the grab.
    for (int pollCount = 2; pollCount < 12; ++pollCount)
        poll (held);

    EXPECT_EQ (roll.gamepad.gamepadEditMode, 0) << "11 polls are not yet a grab";
    poll (held);
    EXPECT_EQ (roll.gamepad.gamepadEditMode, 2);

    // Both directions in one poll: row 64 goes to 63 and beat 3.0 to 3.25, and the cursor follows
    // the note.
    ButtonEdges downRight;
    downRight.dpadDownPressed = true;
    downRight.dpadRightPressed = true;
    poll (held, downRight);
    EXPECT_EQ (notes()[0].noteNumber, 63);
    EXPECT_DOUBLE_EQ (notes()[0].startBeat, 3.25);
    EXPECT_EQ (roll.gamepad.gamepadCursor.pitchRow, 63);

    releaseA();
    EXPECT_EQ (roll.gamepad.gamepadEditMode, 0);

    // The whole grab is one undo step.
    store().undo();
    EXPECT_EQ (notes()[0].noteNumber, 64);
    EXPECT_DOUBLE_EQ (notes()[0].startBeat, 3.0);
    EXPECT_EQ (notes()[0].id, id);
}

TEST_F (PianoRollEditorGamepad, HoldingAfterMakingANoteLengthensIt)
{
    cursorAt (1.0, 60);
    pressA();
    auto held = connected();
    held.buttonA = true;

    // The press that made the note is poll 1, so eleven more reach the twelfth. The hold then
    // enters mode 1, which changes the length, where a hold on an existing note enters mode 2,
    // which moves it.
    for (int i = 0; i < 11; ++i)
        poll (held);

    ASSERT_EQ (roll.gamepad.gamepadEditMode, 1);
    ButtonEdges right;
    right.dpadRightPressed = true;

    // A poll without the edge separates the presses. Three steps of a quarter beat account for
    // 0.75 of the final 1.75.
    for (int i = 0; i < 3; ++i)
    {
        poll (held, right);
        poll (held);
    }

    EXPECT_DOUBLE_EQ (notes()[0].lengthBeats, 1.75);
    // The tool's length follows the stretched note, so the next note drawn starts from 1.75 as
    // well.
    EXPECT_DOUBLE_EQ (roll.tools.noteLength, 1.75);
}

TEST_F (PianoRollEditorGamepad, ShouldersCycleTheToolsAndBDeletes)
{
    // The first two cases walk one neighbouring pair both ways. Pencil and perform both step back
    // to stamp, while stamp steps forward to pencil, so the cycle is not a plain count through the
    // tools.
    const struct
    {
        int from, step, to;
    } cases[] {
        { RollToolState::stampTool, 1, RollToolState::pencilTool },
        { RollToolState::pencilTool, -1, RollToolState::stampTool },
        { RollToolState::cameraTool, 1, RollToolState::pointTool },
        { RollToolState::performTool, -1, RollToolState::stampTool },
        { RollToolState::selectTool, 1, RollToolState::cutTool },
    };

    for (const auto& c : cases)
    {
        roll.tools.currentTool = c.from;
        // Fresh edges for each case, so just one shoulder is pressed at a time.
        ButtonEdges edges;
        (c.step > 0 ? edges.rightShoulderPressed : edges.leftShoulderPressed) = true;
        poll (connected(), edges);
        EXPECT_EQ (roll.tools.currentTool, c.to) << c.from << " " << c.step;
    }

    addNote (60, 0.0, 1.0);
    const int b = addNote (62, 1.0, 1.0);
    // Only the second note is selected, so B must leave note 60 in place.
    roll.selection.selectedNoteIds = { b };
    ButtonEdges edges;
    edges.bPressed = true;
    poll (connected(), edges);
    ASSERT_EQ (notes().size(), 1u);
    EXPECT_EQ (notes()[0].noteNumber, 60);

    // The stick clicks undo and redo.
    ButtonEdges undo;
    undo.leftStickPressed = true;
    poll (connected(), undo);
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (PianoRollEditorGamepad, TheTriggerBoxOpensTheQuickMenu)
{
    std::vector<juce::String> labels;
    std::function<void (int)> choose;
    // Stands in for the real menu: it keeps the labels, without separators, and holds the answer
    // callback so that the test can choose an item later.
    roll.menuPresenter = [&] (juce::PopupMenu menu, const juce::PopupMenu::Options&, std::function<void (int)> done)
    {
        labels.clear();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                labels.push_back (it.getItem().text);

        choose = std::move (done);
    };

    addNote (60, 1.0, 1.0);
    addNote (64, 2.0, 1.0);
    addNote (70, 2.0, 1.0); // outside the box's rows

    // An empty box opens nothing.
    cursorAt (6.0, 50);
    auto trigger = connected();
    // Deep enough to count as pulled. The box lasts while the trigger is held, and the poll with
    // it released is what may open the menu.
    trigger.leftTrigger = 0.8f;
    poll (trigger);
    poll (connected());
    EXPECT_TRUE (labels.empty());

    // The first poll fixes one corner and the second stretches the box to beats 0.5 to 2.5 and
    // rows 59 to 65. Notes 60 and 64 fall inside; 70 shares a beat with 64 but lies too high. The
    // selection is checked before the release, so it already follows the box while it is being
    // drawn.
    cursorAt (0.5, 59);
    poll (trigger);
    cursorAt (2.5, 65);
    poll (trigger);
    EXPECT_EQ (roll.selection.selectedNoteIds.size(), 2u);
    poll (connected());

    const std::vector<juce::String> expected { "Delete 2 notes", "Copy 2 notes", "Ghost 2 notes",
                                               "Simplify Pitch Points", "Join notes" };
    EXPECT_EQ (labels, expected);
    EXPECT_EQ (RollGamepadMapping::quickMenuItems (1)[0].second, "Delete 1 note");

    ASSERT_TRUE (choose);
    // Answer 3 is the ghost entry, and it acts on the two notes that the box selected.
    choose (3);
    int ghosts = 0;

    for (const auto& note : notes())
        ghosts += note.ghosted ? 1 : 0;

    EXPECT_EQ (ghosts, 2);
}

TEST_F (PianoRollEditorGamepad, TheRightStickZoomsWithinItsLimits)
{
    auto state = connected();
    state.rightY = -1.0f;

    // Far more polls than the zoom needs, so the value checked is the limit itself and not a point
    // on the way.
    for (int i = 0; i < 400; ++i)
        poll (state);

    EXPECT_FLOAT_EQ (roll.view.zoomY, 40.0f);

    state.rightY = 0.0f;
    state.rightX = 1.0f;

    for (int i = 0; i < 400; ++i)
        poll (state);

    // The horizontal limit is the larger of the visible beats and 128, so it can grow with the
    // view.
    EXPECT_FLOAT_EQ (roll.view.zoomX, std::max (static_cast<float> (roll.view.visibleBeats), 128.0f));

    // A disconnect ends the controller's use.
    poll ({});
    EXPECT_FALSE (roll.gamepad.gamepadActive);
}
} // namespace nvtest
