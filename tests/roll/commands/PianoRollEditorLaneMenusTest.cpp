#include "editor/PopupMenuItems.h"
#include "roll/editing/panel/ExpressionEditingFixture.h"

// What the add-lane menu's answer adds (a lane that learns its controller, or the one lane of a
// plug-in parameter), a lane's own menu, and MIDI learn completed by the editor's tick.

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

namespace
{

std::vector<MenuEntry> allEntriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;

    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator, item.isSectionHeader });
    }

    return entries;
}
} // namespace

TEST_F (PianoRollEditorLaneMenus, TheLaneMenuLearnsChangesTheChannelAndDeletes)
{
    const int id = addLane ({});
    store().findCcLane (id)->channel = 5;

    auto items = allEntriesOf (roll.buildLaneMenu (id));
    EXPECT_EQ (entryWithId (roll.buildLaneMenu (id), 3).text, "Learn");
    EXPECT_EQ (entryWithId (roll.buildLaneMenu (id), 1).text, "Change CC Number...");
    EXPECT_EQ (entryWithId (roll.buildLaneMenu (id), 2).text, "Delete Lane");

    int channels = 0;

    for (const auto& e : items)
        if (e.id >= 101 && e.id <= 116)
        {
            ++channels;
            EXPECT_EQ (e.text, "Channel " + juce::String (e.id - 100));
            EXPECT_EQ (e.ticked, e.id == 105) << e.id;
        }

    EXPECT_EQ (channels, 16);
    EXPECT_EQ (roll.buildLaneMenu (id + 100).getNumItems(), 0);

    // Through the shown menu: channel 16, then learning, which the menu offers to cancel.
    roll.showLaneMenu (id, {});
    ASSERT_EQ (menus.size(), 1u);
    menus.back().choose (116);
    EXPECT_EQ (laneOf (id).channel, 16);
    EXPECT_EQ (entryWithId (roll.buildLaneMenu (id), 3).text, "Learn");

    processor.learnMonitorCount.store (7);
    roll.handleLaneMenuResult (id, 3);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, id);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnBaseline, 7u);
    EXPECT_EQ (entryWithId (roll.buildLaneMenu (id), 3).text, "Cancel Learn");
    roll.handleLaneMenuResult (id, 3);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, -1);
    EXPECT_EQ (laneOf (id).ccNumber, 11);

    // Deleting the lane the panel shows, while it learns, leaves the panel without a target.
    openPanel (4, id);
    roll.handleLaneMenuResult (id, 3);
    roll.handleLaneMenuResult (id, 2);
    EXPECT_TRUE (store().copyCcLanes().empty());
    EXPECT_EQ (roll.view.expressionLaneKind, 0);
    EXPECT_EQ (roll.view.expressionLaneIndex, -1);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, -1);

    // A lane deleted while its menu was open takes nothing.
    roll.handleLaneMenuResult (id, 103);
    roll.changeLaneController (id, 74);
    EXPECT_TRUE (store().copyCcLanes().empty());
}

TEST_F (PianoRollEditorLaneMenus, TheAddLaneMenuAndItsCodes)
{
    const auto menu = roll.buildAddLaneMenu();
    // The target is a drawn picture beside the text: the menu's font has no glyph for it.
    EXPECT_EQ (entryWithId (menu, 3).text, "Learn...");
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == 3)
            EXPECT_NE (it.getItem().image, nullptr);
    EXPECT_EQ (entryWithId (menu, 101).text, "1: Modulation Wheel (coarse)");

    // Without mappings the parameters are a disabled label.
    const auto parameters = entryWithId (menu, 4);
    EXPECT_EQ (parameters.text, "Plugin Parameters (learn one first)");
    EXPECT_FALSE (parameters.enabled);

    const struct { int item; std::optional<int> code; } cases[] = {
        { 5005, -1005 }, { 174, 74 }, { 100, 0 }, { 1, -1 }, { 2, -2 }, { 3, -99 }, { 4, std::nullopt }, { 0, std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PianoRollEditor::laneMenuItemToCode (c.item), c.code) << c.item;

    // "Change CC Number..." shows the add-lane menu, whose answer changes the lane.
    const int id = addLane ({});
    roll.handleLaneMenuResult (id, 1);
    ASSERT_EQ (menus.size(), 1u);
    menus.back().choose (174);
    EXPECT_EQ (laneOf (id).ccNumber, 74);
    EXPECT_EQ (laneOf (id).name, ccNumberName (74));

    // A dismissed menu and the label call nothing.
    roll.handleLaneMenuResult (id, 1);
    menus.back().choose (4);
    EXPECT_EQ (laneOf (id).ccNumber, 74);

    roll.changeLaneController (id, -1);
    EXPECT_EQ (laneOf (id).ccNumber, -1);
    EXPECT_EQ (ExpressionHeaderLayout::ccLaneTabLabel (laneOf (id)), "Pitch Bend");
}

TEST_F (PianoRollEditorLaneMenus, TheTickGivesTheLearningLaneTheFirstControllerCounted)
{
    const int id = addLane ({});
    processor.learnMonitorCount.store (3);
    roll.changeLaneController (id, -99);
    EXPECT_EQ (laneOf (id).name, "Learning...");

    // Nothing counted yet: nothing learned.
    roll.completeLaneLearn();
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, id);

    // Channel pressure on channel 3, as the audio callback records it.
    processor.learnMonitorCode.store (-2);
    processor.learnMonitorChannel.store (3);
    processor.learnMonitorCount.store (4);
    roll.completeLaneLearn();

    EXPECT_EQ (laneOf (id).ccNumber, -2);
    EXPECT_EQ (laneOf (id).channel, 3);
    EXPECT_EQ (roll.expressionPanel.ccLaneLearnId, -1);
    EXPECT_EQ (ExpressionHeaderLayout::ccLaneTabLabel (laneOf (id)), "Aftertouch");
}
} // namespace nvtest
