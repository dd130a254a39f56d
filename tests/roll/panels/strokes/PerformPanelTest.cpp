// The Perform tool's panel: its pill's texts by state, the pitch readout, the card's place, and the
// panel as the roll draws it in each state, with the reduction card open.

#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/ScopedCardSettings.h"
#include "roll/panels/strokes/PerformPanelLayout.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/Settings.h"

using namespace nvtest;

TEST (PerformPanelLayout, SaysTheStateAndThePitchUnderThePointer)
{
    EXPECT_EQ (PerformPanelLayout::statusText (true, true), "REC - Painting pitch at playhead");
    EXPECT_EQ (PerformPanelLayout::statusText (false, true), "Click+drag to paint pitch at the playhead");
    EXPECT_EQ (PerformPanelLayout::statusText (false, false), "Press Space, then click+drag to paint pitch live");

    const auto cent = juce::String::charToString (0x00A2);
    EXPECT_EQ (PerformPanelLayout::readoutText ("C5", 25.0), "C5 +25" + cent);
    EXPECT_EQ (PerformPanelLayout::readoutText ("C5", -12.4), "C5 -12" + cent);
    EXPECT_EQ (PerformPanelLayout::readoutText ("C5", 0.4), "C5");
}

TEST (PerformPanelLayout, TheCardStaysBetweenTheGridsLeftAndTheRollsRight)
{
    const juce::Rectangle<float> wide (46.0f, 40.0f, 1354.0f, 800.0f);
    const auto centred = PerformPanelLayout::make (wide, 1400.0f, 200.0f, false, true);
    EXPECT_EQ (centred.card.getRight(), centred.button.getRight());
    EXPECT_EQ (centred.card.getY(), centred.button.getBottom() + 6.0f);
    EXPECT_EQ (centred.card.getWidth(), 300.0f);

    // A narrow grid: the card would hang left of it; the grid's left + 4 wins over the roll's right.
    const juce::Rectangle<float> narrow (46.0f, 40.0f, 300.0f, 800.0f);
    const auto held = PerformPanelLayout::make (narrow, 346.0f, 200.0f, false, true);
    EXPECT_EQ (held.card.getX(), 50.0f);

    EXPECT_TRUE (PerformPanelLayout::make (wide, 1400.0f, 200.0f, false, false).card.isEmpty());
}

namespace
{
class PerformPanel : public RollEditingFixture
{
public:
    PerformPanel()
    {
        roll.setSize (1200, 700);
        roll.tools.currentTool = RollToolState::performTool;
        roll.mousePositionSource = [this] { return std::optional<juce::Point<float>> (pointer); };
    }

    juce::Point<float> pointer { 400.0f, yAt (60.0) - 5.0f };
    ScopedCardSettings keep;
};
} // namespace

TEST_F (PerformPanel, IsDrawnInEachStateAndOffGreysTheSlider)
{
    saveComponentSnapshot (roll, "perform-panel-stopped");
    EXPECT_FALSE (roll.perform.recPanelButtonRect.isEmpty());
    EXPECT_TRUE (roll.perform.recPanelRect.isEmpty()) << "the card is closed";

    roll.timeline.isPlaying = true;
    saveComponentSnapshot (roll, "perform-panel-playing");

    roll.perform.performRecording = true;
    roll.timeline.playheadBeat = 2.0;
    roll.perform.performSamples = { { 0.5, 60.0, 0.0 }, { 1.0, 60.5, 0.0 }, { 1.5, 61.25, 0.0 } };
    const auto recording = saveComponentSnapshot (roll, "perform-panel-recording");

    // The future note runs from the first sample to the play head on the middle row, faintly red.
    const auto future = recording.getPixelAt ((int) roll.beatToX (1.75), (int) (roll.pitchToY (61) + roll.getRowHeight() / 2.0f));
    EXPECT_GT (future.getRed(), future.getBlue()) << "red over the grid";

    roll.perform.performRecording = false;
    roll.perform.performSamples.clear();
    roll.timeline.isPlaying = false;
    mouse.click (roll.perform.recPanelButtonRect.getCentreX(), roll.perform.recPanelButtonRect.getCentreY());
    ASSERT_TRUE (roll.perform.recPanelOpen);

    for (const int mode : { 0, 2 })
    {
        Settings::get().recordSimplifyMode = mode;
        Settings::get().recordSimplifyStrength = 0.6f;
        const auto image = saveComponentSnapshot (roll, mode == 0 ? "perform-panel-card" : "perform-panel-card-off");
        ASSERT_FALSE (roll.perform.recStrengthRect.isEmpty());
        EXPECT_TRUE (roll.perform.recStrengthExprRect.isEmpty()) << "no expression slider here";

        const auto& slider = roll.perform.recStrengthRect;
        const auto thumb = image.getPixelAt ((int) (slider.getX() + 0.6f * slider.getWidth()), (int) slider.getCentreY());
        EXPECT_EQ (thumb.getSaturation() > 0.3f, mode == 0) << "Off greys the thumb";
    }

    // A press on a mode chooses it and stays on the card.
    const auto geometric = roll.perform.recModeRects[1];
    mouse.click (geometric.getCentreX(), geometric.getCentreY());
    EXPECT_EQ (Settings::get().getRecordSimplifyMode(), 1);
    EXPECT_TRUE (roll.perform.recPanelOpen);
}
