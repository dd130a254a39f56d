/*
 * Checks that the pill's text, colours and opacity follow its fields pitchWheelMode, bendRange and
 * wheelRange, and that presses reach onClick. Text and runs are read straight from the pill.
 * Painting is checked by searching a snapshot for its most colourful or brightest pixels, so the
 * tests don't depend on where a single glyph lands.
 */
#include "editor/toolbar/OutputModePill.h"
#include "support/ComponentSnapshot.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

TEST (OutputModePill, TextNamesTheModeAndItsRanges)
{
    struct Case
    {
        bool pitchWheel;
        int bend, wheel;
        const char* text;
    };

    // In pitch-wheel mode the PW number is bendRange, so the first row shows 12 and not 2. In the
    // other mode PW shows wheelRange and MPE shows bendRange; a wheelRange of 0 drops the PW part
    // together with the gap.
    const Case cases[] = {
        { true, 12, 2, "PW: 12st" },
        { false, 48, 2, "PW: 2st   MPE: 48st" },
        { false, 48, 0, "MPE: 48st" },
        { false, 96, 12, "PW: 12st   MPE: 96st" },
    };

    for (const auto& c : cases)
    {
        OutputModePill pill;
        pill.pitchWheelMode = c.pitchWheel;
        pill.bendRange = c.bend;
        pill.wheelRange = c.wheel;
        EXPECT_EQ (pill.getText(), juce::String (c.text));
    }

    OutputModePill shortText, longText;
    // Only wheelRange differs between the two pills, so the extra width comes from the PW part
    // alone.
    longText.wheelRange = 2;
    shortText.wheelRange = 0;
    EXPECT_GT (longText.getTextWidth(), shortText.getTextWidth());
}

namespace
{
/** The most saturated pixel of the image: a pixel of the text, in the pill's colour. */
juce::Colour mostColourful (const juce::Image& image)
{
    // Starts as transparent black, which scores 0, so the first pixel with some colour replaces
    // it. Brightness is part of the score because a nearly black pixel can be highly saturated
    // too.
    juce::Colour best;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getSaturation() * c.getBrightness() > best.getSaturation() * best.getBrightness())
                best = c;

    return best;
}

/** The brightest text pixel within the columns [x0, x1). */
float brightestIn (const juce::Image& image, int x0, int x1)
{
    float best = 0.0f;

    // Three rows at the top and bottom are left out so that the pill's edge cannot pass for text.
    // Columns are limited to the image, and an empty range gives 0.
    for (int y = 3; y < image.getHeight() - 3; ++y)
        for (int x = std::max (0, x0); x < std::min (image.getWidth(), x1); ++x)
            best = std::max (best, image.getPixelAt (x, y).getBrightness());

    return best;
}
} // namespace

TEST (OutputModePill, TextRunsCarryTheirOwnOpacity)
{
    OutputModePill pill;
    pill.bendRange = 48;
    pill.wheelRange = 2;
    const auto runs = pill.getTextRuns();
    // Stops the test on a wrong count, since the lines below index up to runs[3].
    ASSERT_EQ (runs.size(), 4u);
    EXPECT_EQ (runs[0].text, "PW: ");
    EXPECT_EQ (runs[1].text, "2st");
    EXPECT_EQ (runs[2].text, "   MPE: ");
    EXPECT_EQ (runs[3].text, "48st");
    EXPECT_FLOAT_EQ (runs[0].alpha, 0.62f);
    EXPECT_FLOAT_EQ (runs[1].alpha, 0.62f);
    EXPECT_FLOAT_EQ (runs[2].alpha, 1.0f);
    EXPECT_FLOAT_EQ (runs[3].alpha, 1.0f);
}

TEST (OutputModePill, PaintsPitchWheelInGreenAndMpeInTheAccent)
{
    const auto accent = ThemeStore::get().getAccent();

    struct Case
    {
        const char* name;
        bool pitchWheel;
        int bend, wheel;
        juce::Colour colour;
    };

    const Case cases[] = {
        { "output-mode-pill-pw12", true, 12, 2, juce::Colour (0xFF22C55E) },
        { "output-mode-pill-mpe48-wheel2", false, 48, 2, accent },
        { "output-mode-pill-mpe48", false, 48, 0, accent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OutputModePill pill;
        pill.pitchWheelMode = c.pitchWheel;
        pill.bendRange = c.bend;
        pill.wheelRange = c.wheel;
        pill.setSize (pill.getTextWidth() + 24, 24);
        const auto image = nvtest::saveComponentSnapshot (pill, c.name);

        // The text is drawn in the mode's colour at 0.85 over the dark panel.
        const auto text = mostColourful (image);
        // Blending with the dark panel lowers the brightness but hardly turns the hue, so the hue
        // is compared. The saturation check rules out grey, whose hue means nothing.
        EXPECT_NEAR (text.getHue(), c.colour.getHue(), 0.03f);
        EXPECT_GT (text.getSaturation(), 0.5f);
    }
}

TEST (OutputModePill, WheelRangeIsDimmerThanTheModesRange)
{
    OutputModePill pill;
    pill.pitchWheelMode = false;
    pill.bendRange = 48;
    pill.wheelRange = 2;
    const int width = pill.getTextWidth() + 24;
    pill.setSize (width, 24);
    const auto image = pill.createComponentSnapshot (pill.getLocalBounds());

    // "PW: 2st" fills the left half of the line, "MPE: 48st" the right half.
    const float left = brightestIn (image, 12, width / 2 - 20);
    const float right = brightestIn (image, width / 2 + 10, width - 12);
    // Opacities of 0.62 and 1 put the ratio near 0.6 on a dark ground; 0.8 leaves room for
    // antialiasing.
    EXPECT_LT (left, right * 0.8f);
}

TEST (OutputModePill, APressWithAnyButtonOpensTheSettings)
{
    OutputModePill pill;
    pill.setSize (100, 24);
    int clicks = 0;
    pill.onClick = [&] { ++clicks; };
    // A right press with its release, then a press without one, make two calls: the press alone
    // counts.
    pill.mouseDown (nvtest::mouseAt (pill, { 3, 3 }, nvtest::rightButton));
    pill.mouseUp (nvtest::mouseAt (pill, { 3, 3 }, nvtest::rightButton));
    pill.mouseDown (nvtest::mouseAt (pill, { 50, 12 }));
    EXPECT_EQ (clicks, 2);
}
