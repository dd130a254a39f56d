#include "editor/PopupMenuItems.h"
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/view/RollPaintTestSupport.h"
#include "transforms/ScaleHighlightDialog.h"

// The top strip's controls and the playback-mode box at the roll's bottom: the playback mode
// reaches the processor, the menus open from their buttons, and the strip's empty parts take the
// press without a repaint.

namespace nvtest
{
class PianoRollEditorTopStripPresses : public RollEditingFixture
{
public:
    PianoRollEditorTopStripPresses()
    {
        roll.playbackEnabled = &playing;
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                     std::function<void (int)> answer)
        {
            shownMenus.push_back (std::move (menu));
            menuWidths.push_back (options.getMinimumWidth());
            answers.push_back (std::move (answer));
        };
        snapshotOf (roll);
    }

    void clickCentre (juce::Rectangle<float> area)
    {
        ASSERT_FALSE (area.isEmpty());
        mouse.click (area.getCentreX(), area.getCentreY());
    }

    /** The bottom playback box, as it lies now: (x, top) of its left edge and top. */
    juce::Point<float> boxOrigin() const
    {
        return { (846.0f - 280.0f) / 2.0f, roll.cards.playbackBoxExpanded ? 600.0f - 108.0f : 600.0f - 30.0f };
    }

    ScopedCardSettings keep;
    std::atomic<bool> playing { true };
    std::vector<juce::PopupMenu> shownMenus;
    std::vector<int> menuWidths;
    std::vector<std::function<void (int)>> answers;
};

TEST_F (PianoRollEditorTopStripPresses, TheSegmentsSetTheModeTheFlagAndTheSwitch)
{
    const auto& strip = roll.topStrip;

    clickCentre (strip.triggerModeBounds);
    EXPECT_EQ (roll.timeline.playbackMode, 1);
    EXPECT_EQ (processor.playbackMode.load(), 1);
    EXPECT_TRUE (processor.triggerEnabled);
    EXPECT_TRUE (playing.load());

    clickCentre (strip.playbackOffBounds);
    EXPECT_FALSE (playing.load());
    EXPECT_EQ (processor.playbackMode.load(), 1) << "OFF keeps the mode";

    clickCentre (strip.autoModeBounds);
    EXPECT_EQ (roll.timeline.playbackMode, 0);
    EXPECT_EQ (processor.playbackMode.load(), 0);
    EXPECT_FALSE (processor.triggerEnabled);
    EXPECT_TRUE (playing.load());

    // Without a switch the segments still set the mode.
    roll.playbackEnabled = nullptr;
    clickCentre (strip.triggerModeBounds);
    clickCentre (strip.playbackOffBounds);
    EXPECT_EQ (processor.playbackMode.load(), 1);
}

TEST_F (PianoRollEditorTopStripPresses, TheSettingsButtonTogglesTriggersInTriggerModeElseAsksForPlaybackSettings)
{
    const auto gear = roll.topStrip.playbackSettingsBounds;

    // In AUTO the gear opens the Playback Settings card with its two fields.
    clickCentre (gear);
    EXPECT_TRUE (roll.panels.playbackPanelOpen);
    EXPECT_NE (roll.cards.playbackStartBarEditor, nullptr);
    EXPECT_EQ (roll.commandRequests.midiTriggersToggles, 0);
    roll.closePlaybackSettings (false);

    clickCentre (roll.topStrip.triggerModeBounds);
    clickCentre (gear);
    clickCentre (gear);
    EXPECT_EQ (roll.commandRequests.midiTriggersToggles, 2);
    EXPECT_FALSE (roll.panels.playbackPanelOpen);
}

TEST_F (PianoRollEditorTopStripPresses, TheOtherButtonsAndTheEmptyStrip)
{
    const auto& strip = roll.topStrip;

    clickCentre (strip.grooveButtonBounds);
    EXPECT_EQ (roll.commandRequests.groove, 1);

    clickCentre (strip.scaleButtonBounds);
    EXPECT_TRUE (roll.scale.scaleHighlight);
    ASSERT_NE (roll.dialogs.scaleHighlightDialog, nullptr);
    EXPECT_TRUE (dynamic_cast<ScaleHighlightDialog&> (*roll.dialogs.scaleHighlightDialog).scaleHighlight)
        << "the dialog opens with the highlight on";

    // The menus hang from their buttons, at their widths, and open without a repaint.
    for (const auto& button : { strip.snapButtonBounds, strip.gridButtonBounds })
    {
        const int before = repaintCount;
        mouse.press (button.getCentreX(), button.getCentreY());
        EXPECT_EQ (repaintCount, before);
        mouse.release (button.getCentreX(), button.getCentreY());
    }

    ASSERT_EQ (shownMenus.size(), 2u);
    EXPECT_EQ (menuWidths[0], 180);
    EXPECT_EQ (menuWidths[1], 150);
    EXPECT_EQ (entryWithId (shownMenus[0], 1).text, "Time Snapping  (On)");
    EXPECT_EQ (entryWithId (shownMenus[1], 24).id, 24);

    // An empty part of the strip: no repaint, and nothing below it (the ruler) sees the press.
    const float emptyX = strip.grooveButtonBounds.getRight() + 12.0f;
    ASSERT_LT (emptyX, strip.autoModeBounds.getX() - 40.0f);
    const int before = repaintCount;
    mouse.press (emptyX, 3.0f);
    EXPECT_EQ (repaintCount, before);
    mouse.release (emptyX, 3.0f);
    EXPECT_FALSE (roll.timeline.rulerRangeActive);
    EXPECT_TRUE (notes().empty());
}

TEST_F (PianoRollEditorTopStripPresses, TheBottomBoxThatNothingDrawsLetsItsPressesThrough)
{
    // Where the box would lie the EXPRESSION header shows the hint line: its presses are the header's.
    const auto origin = boxOrigin();
    mouse.click (origin.x + 140.0f, origin.y + 10.0f);
    EXPECT_FALSE (roll.cards.playbackBoxExpanded);
    EXPECT_EQ (processor.playbackMode.load(), 0);
}
} // namespace nvtest
