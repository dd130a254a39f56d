/*
 * Paints a whole roll off screen in six combinations of skin, UI scale, pitch grid and groove, and
 * saves each one as a PNG. Only the image size and the presence of the file are checked; the look
 * itself is left to a person's eye. Each picture gets a fresh roll, built under settings that are
 * restored afterwards.
 */
#include "roll/view/RollPaintTestSupport.h"
#include "support/ComponentSnapshot.h"
#include "ui/foundation/ScopedUiScale.h"

#include <gtest/gtest.h>

namespace
{
struct FrameCase
{
    const char* name;
    int uiScalePercent;
    int skin;          // 0 Midnight (dark), 1 Verdant (light)
    int pitchDivisions;
    bool scaleWashAndGroove;
};

/** The framed grid as a person sees it, in each combination worth looking at. */
juce::Image paintFrame (const FrameCase& c)
{
    // Settings and scale are shared, so both guards are declared before the roll: it is destroyed
    // first, and only then do the old values return.
    nvtest::ScopedFrameSettings restore;
    nvtest::ScopedUiScale scale (c.uiScalePercent);
    ThemeStore::get().setSkinIndex (c.skin);

    nvtest::StandaloneRollRig rig;
    auto& roll = rig.rig.roll;
    roll.applyThemeGridSettings();
    roll.updateHeaderLayout();
    // No tick runs here, and a tick is what normally brings this height in line with the scale.
    roll.view.laneStripHeight = laneStripHeightForScale (Settings::get().getUiScale());
    roll.scale.pitchDivisions = c.pitchDivisions;
    roll.timeline.loopStartBar = 2.0;

    if (c.scaleWashAndGroove)
    {
        roll.scale.scaleHighlight = true;
        roll.scale.scaleRoot = 2;
        roll.tools.grooveSettings.enabled = true;
        roll.tools.grooveSettings.swing = 0.6f;
        roll.tools.grooveSettings.stepsPerBeat = 2;
        roll.view.zoomX = 8.0f;  // close enough to show the grooved subdivisions
    }

    return nvtest::saveComponentSnapshot (roll, juce::String ("roll-frame-") + c.name);
}
} // namespace

TEST (PianoRollFrameSnapshot, WritesTheFramedGridForReview)
{
    const FrameCase cases[] = {
        { "dark-12-100", 100, 0, 12, false },
        { "light-12-100", 100, 1, 12, false },
        { "dark-19-100", 100, 0, 19, false },
        { "light-19-200", 200, 1, 19, false },
        { "dark-12-200-wash-groove", 200, 0, 12, true },
        { "light-12-100-wash-groove", 100, 1, 12, true },
    };

    for (const auto& c : cases)
    {
        const auto image = paintFrame (c);
        // The size is the same at 200 %: the UI scale enlarges what is drawn inside the roll, not
        // the roll.
        EXPECT_EQ (image.getWidth(), 1000) << c.name;
        EXPECT_EQ (image.getHeight(), 600) << c.name;
        EXPECT_TRUE (nvtest::testOutputFolder().getChildFile (juce::String ("roll-frame-") + c.name + ".png").existsAsFile());
    }
}
