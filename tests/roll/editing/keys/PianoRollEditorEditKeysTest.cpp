/*
 * Presses the arrow and delete keys and compares the notes and curves in the store before and
 * after. What an arrow moves depends on the selection and the tool: selected notes, all notes when
 * nothing is selected, or selected pitch points in the Point tool. A delete goes first to the
 * points selected in the shown lane and reaches the grid only when that lane gives up nothing. The
 * tests write the selection and view fields directly, then read the result from the store.
 */
#include "roll/editing/keys/RollKeysFixture.h"

// The editing keys after the Space bar: transposition by the arrows (all or nothing, by the scale
// when it locks), moving selected pitch points, and Delete taking what the shown lane selects
// before anything on the grid.

namespace nvtest
{
class PianoRollEditorEditKeys : public RollKeysFixture
{
public:
    // Shift asks for a single step and Ctrl for an octave.
    bool arrow (bool up, juce::ModifierKeys mods)
    {
        return key (up ? juce::KeyPress::upKey : juce::KeyPress::downKey, mods);
    }

    // Gives the numbers in the store's order, so the tests compare them by position.
    std::vector<int> noteNumbers() const
    {
        std::vector<int> numbers;

        for (const auto& n : notes())
            numbers.push_back (n.noteNumber);

        return numbers;
    }
};

TEST_F (PianoRollEditorEditKeys, TransposeMovesAllOrNothingAndFollowsTheScaleWhenLocked)
{
    struct Case
    {
        const char* what;
        std::vector<int> pitches;
        bool up;
        juce::ModifierKeys mods;
        bool scaleLock;
        std::vector<int> expected;
    };

    // In the second case 12 could drop to 0 by itself, but 5 and 9 would fall below 0, so none of
    // the three moves. With the lock on, 64 goes to the next note of C major, 65, and 60 to the
    // one below, 59.
    const Case cases[] {
        { "Shift+Up at 127", { 127 }, true, shift, false, { 127 } },
        { "Ctrl+Down with the lowest note 5", { 5, 9, 12 }, false, ctrl, false, { 5, 9, 12 } },
        { "Ctrl+Up", { 60, 64 }, true, ctrl, false, { 72, 76 } },
        { "Shift+Up in C major, locked", { 64 }, true, shift, true, { 65 } },
        { "Shift+Down in C major, locked", { 60 }, false, shift, true, { 59 } },
        { "Shift+Up without the lock", { 64 }, true, shift, false, { 65 } },
    };

    for (const auto& c : cases)
    {
        // The cases share one roll, so notes from the case before have to go first.
        store().clearNotes();
        std::set<int> ids;

        for (const int p : c.pitches)
            ids.insert (addNote (p, 0.0, 1.0));

        roll.selection.selectedNoteIds = ids;
        roll.scale.scaleHighlight = c.scaleLock;
        roll.scale.scaleLock = c.scaleLock;

        // The key counts as used even when the move is refused, as in the first two cases.
        EXPECT_TRUE (arrow (c.up, c.mods)) << c.what;
        EXPECT_EQ (noteNumbers(), c.expected) << c.what;
    }
}

TEST_F (PianoRollEditorEditKeys, TheViewFollowsATransposeAndTenNotesAuditionEight)
{
    std::set<int> ids;

    // Ten notes from 50 to 59, which is two more than an audition sounds.
    for (int i = 0; i < 10; ++i)
        ids.insert (addNote (50 + i, 0.0, 1.0));

    roll.selection.selectedNoteIds = ids;
    roll.view.scrollY = 55.0f;

    EXPECT_TRUE (arrow (true, ctrl));
    // scrollY grows downwards, so a move up by an octave takes 12 rows off it: 55 - 12 = 43.
    EXPECT_FLOAT_EQ (roll.view.scrollY, 43.0f);

    // Each sounds on its own channel, 2 to 9; the ring holding them is the preview queue's.
    std::vector<int> channels;

    for (const auto& [note, channel] : roll.keyNotes.keyAuditionNotes)
        channels.push_back (channel);

    EXPECT_EQ (channels, (std::vector<int> { 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST_F (PianoRollEditorEditKeys, WithNothingSelectedEveryNoteMovesButSelectedPointsAloneMoveNoNote)
{
    addNote (60, 0.0, 1.0);
    addNote (67, 1.0, 1.0);

    EXPECT_TRUE (arrow (true, shift));
    EXPECT_EQ (noteNumbers(), (std::vector<int> { 61, 68 }));

    // No note is selected, but a selected point already keeps the arrow from falling back to all
    // the notes.
    roll.selection.selectedPoints.insert (roll.noteCache.front().id, 0);
    EXPECT_TRUE (arrow (true, shift)) << "Pencil tool: the points are no selection of their own";
    EXPECT_EQ (noteNumbers(), (std::vector<int> { 61, 68 }));
}

TEST_F (PianoRollEditorEditKeys, ThePointToolMovesSelectedPointsBySemitonesOrOctaves)
{
    // Only the middle point is selected. It goes from 1 to 2 by a semitone and then to 14 by an
    // octave, while its time, its neighbour and the note itself stay put.
    const int id = addNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (id, 1);

    EXPECT_TRUE (arrow (true, shift));
    EXPECT_DOUBLE_EQ (notes().front().pitchPoints[1].value, 2.0);

    EXPECT_TRUE (arrow (true, ctrl));
    const auto moved = notes().front();
    EXPECT_DOUBLE_EQ (moved.pitchPoints[1].value, 14.0);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[1].time, 0.5);
    EXPECT_DOUBLE_EQ (moved.pitchPoints[0].value, 0.0);
    EXPECT_EQ (moved.noteNumber, 60);
}

TEST_F (PianoRollEditorEditKeys, DeleteWithTheCcLaneShownRemovesOnlyTheCcPoints)
{
    const int laneId = store().addCcLane (1, "Mod");
    // Removing indices 1 and 2 leaves the points at beats 0 and 3. The times are all different, so
    // the check can tell which ones went.
    store().replaceCcLanePoints (laneId, { { 0.0, 0.1 }, { 1.0, 0.5 }, { 2.0, 0.9 }, { 3.0, 0.2 } });
    const int id = addNote (60, 0.0, 1.0, { { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });

    roll.view.expressionPanelOpen = true;
    roll.view.expressionLaneKind = 4;
    roll.view.expressionLaneIndex = laneId;
    // The selected indices mean something only together with the lane they belong to, so the id is
    // set with them.
    roll.expressionPanel.ccSelectedPointsLaneId = laneId;
    roll.expressionPanel.ccSelectedPoints = { 1, 2 };
    // A pitch point is selected in the tool that edits it, so it would be deleted too if the lane
    // did not come first.
    roll.tools.currentTool = RollToolState::pointTool;
    roll.selection.selectedPoints.insert (id, 1);

    EXPECT_TRUE (key (juce::KeyPress::deleteKey));

    const auto lanes = store().copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    ASSERT_EQ (lanes.front().points.size(), 2u);
    EXPECT_DOUBLE_EQ (lanes.front().points[0].time, 0.0);
    EXPECT_DOUBLE_EQ (lanes.front().points[1].time, 3.0);
    EXPECT_EQ (notes().front().pitchPoints.size(), 3u) << "the pitch points stay";
    // The indices no longer fit the shortened curve and must not remain for the next key.
    EXPECT_TRUE (roll.expressionPanel.ccSelectedPoints.empty());

    // The lane keeps its last two points; the next Delete takes the pitch point.
    roll.expressionPanel.ccSelectedPoints = { 0 };
    // Backspace arrives with its own character, 8, and works like Delete. Losing a point would
    // leave the lane with one, so it keeps both and the key passes on to the pitch point.
    EXPECT_TRUE (key (juce::KeyPress::backspaceKey, {}, 8));
    EXPECT_EQ (store().copyCcLanes().front().points.size(), 2u);
    EXPECT_EQ (notes().front().pitchPoints.size(), 2u);
}
} // namespace nvtest
