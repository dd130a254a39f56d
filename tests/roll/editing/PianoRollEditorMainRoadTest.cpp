#include "roll/editing/RollEditingFixture.h"

// One note's road through the roll: drawn with the Pencil, moved, given a pitch point with the
// Point tool, bent; every gesture one undo step, every step heard on channel 16.

namespace nvtest
{
namespace
{
using Texts = std::vector<std::string>;

struct PointValues
{
    double time, value;
    bool origin;
};

void expectPoints (const Note& note, const std::vector<PointValues>& expected)
{
    ASSERT_EQ (note.pitchPoints.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (note.pitchPoints[i].time, expected[i].time, 1e-9) << "point " << i;
        EXPECT_NEAR (note.pitchPoints[i].value, expected[i].value, 1e-9) << "point " << i;
        EXPECT_EQ (note.pitchPoints[i].isOrigin, expected[i].origin) << "point " << i;
    }
}
} // namespace

class PianoRollEditorMainRoad : public RollEditingFixture {};

TEST_F (PianoRollEditorMainRoad, DrawMoveAddAPointAndBendItOneUndoStepEach)
{
    // 1. The Pencil draws at beat 2 on row 60 and the note follows to beat 3, row 62.
    mouse.press (246, 350);
    mouse.drag (346, 310);
    mouse.release (346, 310);

    auto stored = notes();
    ASSERT_EQ (stored.size(), 1u);
    const Note drawn = stored.front();
    EXPECT_EQ (drawn.noteNumber, 62);
    EXPECT_DOUBLE_EQ (drawn.startBeat, 3.0);
    EXPECT_DOUBLE_EQ (drawn.lengthBeats, 1.0);
    EXPECT_EQ (drawn.velocity, 100);
    EXPECT_EQ (drawn.releaseVelocity, 64);

    for (const auto* curve : { &drawn.pressurePoints, &drawn.slidePoints, &drawn.panPoints })
        ASSERT_EQ (curve->size(), 2u);

    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_DOUBLE_EQ (drawn.pressurePoints[i].value, 1.0);
        EXPECT_DOUBLE_EQ (drawn.slidePoints[i].value, 0.5);
        EXPECT_DOUBLE_EQ (drawn.panPoints[i].value, 0.5);
    }

    EXPECT_EQ (roll.selection.focusNoteId, drawn.id);
    EXPECT_EQ (roll.selection.selectedNoteIds, std::set<int> { drawn.id });

    const Texts defaults { "cc 16 10 64", "cc 16 74 64", "pressure 16 127" };
    Texts heard { "wheel 16 8192" };
    heard.insert (heard.end(), defaults.begin(), defaults.end());
    heard.insert (heard.end(), { "on 16 60 80", "off 16 60", "wheel 16 8192" });
    heard.insert (heard.end(), defaults.begin(), defaults.end());
    heard.insert (heard.end(), { "on 16 62 80", "wheel 16 8192", "off 16 62", "cc 16 120 0", "cc 16 123 0" });
    EXPECT_EQ (preview.drain(), heard);

    // 2. A press on its body moves it a beat later and two rows up; the bend follows the move.
    mouse.press (396, 310);
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8192", "cc 16 10 64", "cc 16 74 64", "pressure 16 127", "on 16 62 80" }));

    mouse.drag (496, 270);
    EXPECT_TRUE (processor.processorGestureFlag.load());
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8533" }));

    mouse.release (496, 270);
    EXPECT_FALSE (processor.processorGestureFlag.load());
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8192", "off 16 62", "cc 16 120 0", "cc 16 123 0" }));

    const Note moved = notes().front();
    EXPECT_EQ (moved.noteNumber, 64);
    EXPECT_DOUBLE_EQ (moved.startBeat, 4.0);

    // 3. The Point tool's Alt click in the middle of the note gives it a curve.
    roll.tools.currentTool = RollToolState::pointTool;
    mouse.click (496, 270, RollMouseDriver::alt());

    const Note curved = notes().front();
    expectPoints (curved, { { 0.0, 0.0, false }, { 0.5, 0.0, false }, { 1.0, 0.0, true } });
    EXPECT_TRUE (preview.drain().empty());

    // 4. Dragging the new point two rows up bends the curve; the origin point follows.
    mouse.press (496, 270);
    EXPECT_EQ (roll.gestures.editGestureKind, 2);
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8192", "cc 16 10 64", "cc 16 74 64", "pressure 16 127", "on 16 64 80" }));

    mouse.drag (496, 230);
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8533", "cc 16 10 64", "cc 16 74 64", "pressure 16 127" }));

    mouse.release (496, 230);
    EXPECT_EQ (preview.drain(), (Texts { "wheel 16 8192", "off 16 64", "cc 16 120 0", "cc 16 123 0" }));
    EXPECT_EQ (roll.gestures.editGestureKind, 0);

    const Note bent = notes().front();
    expectPoints (bent, { { 0.0, 0.0, false }, { 0.5, 2.0, false }, { 1.0, 2.0, true } });

    // 5. Four gestures, four undo steps, each giving back the state before it.
    store().undo();
    expectPoints (notes().front(), { { 0.0, 0.0, false }, { 0.5, 0.0, false }, { 1.0, 0.0, true } });

    store().undo();
    EXPECT_TRUE (notes().front().pitchPoints.empty());
    EXPECT_EQ (notes().front().noteNumber, 64);

    store().undo();
    EXPECT_EQ (notes().front().noteNumber, 62);
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 3.0);

    store().undo();
    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (store().canUndo());
}
} // namespace nvtest
