#include "roll/view/panel/ExpressionPanelFixtures.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// Every lane of the EXPRESSION panel, and the closed panel with the snap toolbar, written as PNGs
// at 100 % and 200 % in a dark and a light skin for a person to look at.

namespace
{
struct SnapshotCase
{
    const char* lane;
    int kind;   // -1: the panel closed
};

constexpr SnapshotCase kLanes[] = {
    { "closed", -1 }, { "velocity", 0 }, { "pressure", 1 }, { "slide", 2 }, { "pan", 3 }, { "cc", 4 },
};

struct LookCase
{
    const char* name;
    int skin;   // 0 Midnight (dark), 1 Verdant (light)
    int uiScalePercent;
};

constexpr LookCase kLooks[] = {
    { "dark-100", 0, 100 }, { "light-100", 1, 100 }, { "dark-200", 0, 200 }, { "light-200", 1, 200 },
};

juce::Image paintPanel (const SnapshotCase& lane, const LookCase& look)
{
    nvtest::ScopedFrameSettings restore;
    nvtest::ScopedUiScale scale (look.uiScalePercent);
    ThemeStore::get().setSkinIndex (look.skin);

    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    // A window at 200 % is as large on screen as at 100 %: twice the roll's pixels.
    roll.setSize (10 * look.uiScalePercent, 6 * look.uiScalePercent);
    roll.applyThemeGridSettings();
    roll.updateHeaderLayout();
    roll.view.laneStripHeight = laneStripHeightForScale (Settings::get().getUiScale());
    const auto ids = nvtest::addExpressionSketch (rig.ownStore, roll);

    if (lane.kind >= 0)
    {
        nvtest::openExpressionPanel (roll, lane.kind, ids.laneId);
        roll.expressionPanel.exprPointPressed = true;
        roll.expressionPanel.exprPointPressedNoteId = ids.focus;
        roll.expressionPanel.exprPointPressedIndex = 2;
        roll.expressionPanel.ccSelectedPointsLaneId = ids.laneId;
        roll.expressionPanel.ccSelectedPoints = { 3 };
        roll.expressionPanel.exprPasteCursorShown = true;
        roll.expressionPanel.exprPasteCursorNoteId = ids.focus;
        roll.expressionPanel.exprPasteCursorFraction = 0.4;
        roll.expressionPanel.exprRangeSelectionShown = true;
        roll.expressionPanel.exprRangeSelectionNoteId = ids.focus;
        roll.expressionPanel.exprRangeSelectionFractions = { 0.75, 0.55 };
    }
    else
    {
        roll.scale.scaleHighlight = true;
        roll.scale.scaleLock = true;
    }

    return nvtest::saveComponentSnapshot (roll, juce::String ("expression-panel-") + lane.lane + "-" + look.name);
}
} // namespace

TEST (ExpressionPanelSnapshot, WritesEveryLaneForReview)
{
    for (const auto& look : kLooks)
        for (const auto& lane : kLanes)
        {
            const auto image = paintPanel (lane, look);
            EXPECT_EQ (image.getWidth(), 10 * look.uiScalePercent) << lane.lane << " " << look.name;
            EXPECT_TRUE (nvtest::testOutputFolder()
                             .getChildFile (juce::String ("expression-panel-") + lane.lane + "-" + look.name + ".png")
                             .existsAsFile());
        }
}
