#include "roll/editing/panel/ExpressionEditingFixture.h"

// What the add-lane menu's answer adds: a lane that learns its controller, or the one lane of a
// plug-in parameter.

namespace nvtest
{
class PianoRollEditorLaneMenus : public ExpressionEditingFixture {};

TEST_F (PianoRollEditorLaneMenus, LearnAddsALearningLaneOnControllerOneFromTheCurrentCount)
{
    processor.learnMonitorCount.store (41);

    roll.addLaneFromChoice (-99);

    const auto lanes = store().copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes.front().name, "Learning...");
    EXPECT_EQ (lanes.front().ccNumber, 1);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, lanes.front().id);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnBaseline, 41u);
    EXPECT_EQ (roll.view.expressionLaneKind, 4);
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes.front().id);
}

TEST_F (PianoRollEditorLaneMenus, APluginParameterHasOneLane)
{
    processor.clearParameterMapping (3);

    roll.addLaneFromChoice (-1003);
    roll.view.expressionLaneIndex = -1;
    roll.addLaneFromChoice (-1003);

    const auto lanes = store().copyCcLanes();
    ASSERT_EQ (lanes.size(), 1u);
    EXPECT_EQ (lanes.front().ccNumber, -1003);
    EXPECT_EQ (ExpressionHeaderLayout::ccLaneTabLabel (lanes.front()), "Param 4");
    EXPECT_EQ (roll.view.expressionLaneIndex, lanes.front().id);
}
} // namespace nvtest
