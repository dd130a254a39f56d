/*
 * Drives a real JoinSettingsDialog inside a plain parent by clicking computed points and then
 * reading back its fields, texts and size. The fixture lends the dialog a pointer to its own
 * length, so a click on the fixed grid shows up in the test's variable and a value written there
 * shows up in the dialog. With Randomize on, clicks go to a minimum and a maximum row instead and
 * the fixed length is left alone. Layout is fetched again after each mode switch, since the rows
 * and the height differ between the modes.
 */
#include "transforms/JoinSettingsDialog.h"

#include "editor/toolbar/ToolbarMouse.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

// The Join Settings panel: the step table, its presses and the random range it keeps.

namespace nvtest
{
namespace
{
// Member order matters: the scale is set before the dialog is built and restored after it is gone,
// and the parent and the length outlive the dialog that refers to them.
struct JoinPanel
{
    explicit JoinPanel (int scalePercent = 100) : scale (scalePercent), s (scalePercent / 100.0f)
    {
        parent.setBounds (0, 0, 1400, 1000);
        dialog.transitionLength = &length;
        parent.addAndMakeVisible (dialog);
        // The 300 is only a starting height; the dialog settles on its own, which the height test
        // expects to be 252 at scale 1.
        dialog.setBounds (100, 100, juce::roundToInt (420 * s), juce::roundToInt (300 * s));
    }

    /** The centre of step i of the grid (no Randomize) or of a step row (with it). */
    juce::Point<float> step (int i, int rowTop) const
    {
        if (dialog.randomize)
        {
            // The row's eight cells share the width between a 56 unit label column and a 14 unit
            // right margin. At width 420 a cell is (420 - 14 - 56) / 8 = 43.75 wide, so step 4 is
            // centred at 56 + 43.75 * 4.5 = 252.875.
            const float left = 56.0f * s, width = ((float) dialog.getWidth() - 14.0f * s - left) / 8.0f;
            return { left + width * ((float) i + 0.5f), (float) rowTop + 13.0f * s };
        }

        // Four columns between 14 unit margins, in two rows 34 units apart. At width 420 a column
        // is 98 wide, so step 7 (column 3, row 1) is centred at x = 14 + 98 * 3.5 = 357 and 49
        // below the grid's top.
        const float column = ((float) dialog.getWidth() - 28.0f * s) / 4.0f;
        return { 14.0f * s + column * ((float) (i % 4) + 0.5f), (float) rowTop + (float) (i / 4) * 34.0f * s + 15.0f * s };
    }

    void press (juce::Point<float> at) { ToolbarMouse::click (dialog, at); }
    void press (juce::Rectangle<int> area) { press (area.toFloat().getCentre()); }

    ScopedUiScale scale;
    float s;
    double length = 0.5;
    juce::Component parent;
    JoinSettingsDialog dialog;
};
} // namespace

TEST (JoinSettingsDialog, OpensAtHalfABeatAndPicksStepsIntoTheRoll)
{
    JoinPanel panel;
    auto& d = panel.dialog;
    EXPECT_EQ (d.valueText(), "0.500 beats");
    EXPECT_EQ (d.litStep(), 4);
    EXPECT_EQ (JoinSettingsDialog::stepLabel (4), "1/2");

    panel.press (panel.step (0, d.getLayout().gridY));
    EXPECT_DOUBLE_EQ (panel.length, 0.01);
    EXPECT_EQ (d.valueText(), "Instant");

    panel.press (panel.step (7, d.getLayout().gridY));
    EXPECT_DOUBLE_EQ (panel.length, 4.0);
    EXPECT_EQ (d.litStep(), 7);

    // Written behind the dialog's back: no refresh call follows, so the text and the lit step must
    // be worked out from the pointer when asked.
    panel.length = 0.3;
    EXPECT_EQ (d.litStep(), -1) << "a length between steps lights none";
    EXPECT_EQ (d.valueText(), "0.300 beats");

    EXPECT_EQ (JoinSettingsDialog::stepLabel (8), "?");
    EXPECT_EQ (JoinSettingsDialog::stepLabel (-1), "?");
}

TEST (JoinSettingsDialog, TheRandomRangeKeepsMinAtOrBelowMax)
{
    JoinPanel panel;
    auto& d = panel.dialog;
    panel.press (d.getLayout().on);
    ASSERT_TRUE (d.randomize);
    EXPECT_EQ (d.valueText(), juce::String::fromUTF8 ("Inst \xe2\x80\x93 1"));
    EXPECT_EQ (d.litStep(), 4) << "the fixed length stays as it was";

    panel.press (panel.step (4, d.getLayout().minY));
    EXPECT_EQ (d.minStep, 4);
    // The step just pressed wins and the other end gives way: a maximum of 3 under a minimum of 4
    // pulls the minimum down to 3.
    panel.press (panel.step (3, d.getLayout().maxY));
    EXPECT_EQ (d.minStep, 3);
    EXPECT_EQ (d.maxStep, 3);
    EXPECT_DOUBLE_EQ (d.randomMin, 0.25);
    EXPECT_DOUBLE_EQ (d.randomMax, 0.25);

    panel.press (panel.step (6, d.getLayout().minY));
    EXPECT_EQ (d.maxStep, 6) << "a minimum above the maximum raises it";
    EXPECT_DOUBLE_EQ (d.randomMax, 2.0);

    // Off and on again: the last range comes back.
    panel.press (d.getLayout().off);
    EXPECT_FALSE (d.randomize);
    panel.press (d.getLayout().on);
    EXPECT_EQ (d.minStep, 6);
    EXPECT_EQ (d.maxStep, 6);
    EXPECT_DOUBLE_EQ (d.randomMin, 2.0);

    panel.press (d.getLayout().seedArea);
    EXPECT_EQ (d.minStep, 6) << "Seed changes no step";
    EXPECT_DOUBLE_EQ (panel.length, 0.5) << "no press with Randomize on touches the fixed length";
}

TEST (JoinSettingsDialog, ItsHeightFollowsRandomizeAndTheScale)
{
    for (const int percent : { 100, 200 })
    {
        JoinPanel panel (percent);
        auto& d = panel.dialog;
        // Whole-number arithmetic keeps the expectation exact: 252 at 100 percent, 504 at 200.
        EXPECT_EQ (d.getHeight(), 252 * percent / 100) << percent;
        EXPECT_EQ (d.joinButton.getBottom() + 12 * percent / 100, d.getHeight());
        EXPECT_EQ (d.doneButton.getRight(), d.getWidth() - 14 * percent / 100);
        saveComponentSnapshot (d, "join_settings_fixed_s" + juce::String (percent / 100));

        panel.press (d.getLayout().on);
        EXPECT_EQ (d.getHeight(), 248 * percent / 100) << percent;
        EXPECT_EQ (d.panelHeight, d.getHeight());
        saveComponentSnapshot (d, "join_settings_random_s" + juce::String (percent / 100));
    }
}

TEST (JoinSettingsDialog, StepHitsAndTheHeader)
{
    JoinPanel panel;
    auto& d = panel.dialog;
    const int grid = d.getLayout().gridY;
    EXPECT_EQ (d.stepAt ({ 5.0f, (float) grid + 5.0f }, grid), -1) << "left of the grid";
    // The rows start 34 units apart but 32 already misses, so there is a dead gap between them; 40
    // lands in the second row, whose first step is 4.
    EXPECT_EQ (d.stepAt ({ 20.0f, (float) grid + 32.0f }, grid), -1) << "between the rows";
    EXPECT_EQ (d.stepAt ({ 20.0f, (float) grid + 40.0f }, grid), 4);
    // The grid ends at 420 - 14 = 406, so 410 lies in the right margin.
    EXPECT_EQ (d.stepAt ({ 410.0f, (float) grid + 5.0f }, grid), -1) << "right of the grid";

    d.setJoinEnabled (false);
    EXPECT_FALSE (d.joinButton.isEnabled());

    int joins = 0, dones = 0;
    d.onJoin = [&joins] { ++joins; };
    d.onDone = [&dones] { ++dones; };
    d.doneButton.onClick();
    EXPECT_EQ (dones, 1);

    ToolbarMouse::press (d, { 200.0f, 20.0f });
    d.mouseDrag (ToolbarMouse::event (d, { 230.0f, 30.0f }, ToolbarMouse::left()));
    ToolbarMouse::release (d, { 230.0f, 30.0f });
    EXPECT_NE (d.getPosition(), juce::Point<int> (100, 100)) << "the header moves the panel";
    EXPECT_DOUBLE_EQ (panel.length, 0.5);
}
} // namespace nvtest
