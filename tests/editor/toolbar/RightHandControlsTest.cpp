/*
 * Calls the mouse handlers of three toolbar buttons directly with synthetic events and reads their
 * drawing back from component snapshots. The tests hang counting or state lambdas on onClick and
 * isOn, then check on which event the click fires and how the picture follows the state. Pixels
 * are compared either against a colour with a small tolerance or image against image.
 */
#include "editor/toolbar/FullscreenButton.h"
#include "editor/toolbar/MixerNavButton.h"
#include "editor/toolbar/SettingsButton.h"
#include "support/ComponentSnapshot.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "ui/foundation/ThemeStore.h"

#include <gtest/gtest.h>

namespace
{
using nvtest::mouseAt;

/** The brightest pixel of the image's middle part: where a button's icon shows. */
juce::Colour brightestInMiddle (const juce::Image& image)
{
    // Starts as transparent black with brightness 0, which is also the result when no pixel is
    // brighter.
    juce::Colour best;

    // Leaves a quarter out on each side, so borders and corners cannot win. A 34 x 28 button is
    // searched over x 8 to 24 and y 7 to 20.
    for (int y = image.getHeight() / 4; y < image.getHeight() * 3 / 4; ++y)
        for (int x = image.getWidth() / 4; x < image.getWidth() * 3 / 4; ++x)
            if (const auto c = image.getPixelAt (x, y); c.getPerceivedBrightness() > best.getPerceivedBrightness())
                best = c;

    return best;
}

// Compares red, green and blue one by one; alpha is not checked. A failure prints the whole actual
// colour.
void expectColourNear (juce::Colour actual, juce::uint32 expected, int tolerance = 3)
{
    const juce::Colour e (expected);
    EXPECT_NEAR (actual.getRed(), e.getRed(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getGreen(), e.getGreen(), tolerance) << actual.toDisplayString (true);
    EXPECT_NEAR (actual.getBlue(), e.getBlue(), tolerance) << actual.toDisplayString (true);
}

// Walks the size of a alone, so the result means equality only for images of one size. The callers
// take both from the same button's local bounds.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace

TEST (MixerNavButton, ARightOrLeftReleaseInsideToggles)
{
    MixerNavButton button;
    button.setSize (34, 28);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    // A press alone does nothing: the release decides.
    button.mouseDown (mouseAt (button, { 10, 10 }));
    EXPECT_EQ (clicks, 0);
    button.mouseUp (mouseAt (button, { 10, 10 }));
    button.mouseUp (mouseAt (button, { 33, 27 }, nvtest::rightButton));
    // The second release had no press before it and lies on the last pixel inside 34 x 28, yet it
    // counts.
    EXPECT_EQ (clicks, 2);

    // x = 34 and y = 28 are the first coordinates past the right and bottom edges, so both edges
    // are exclusive.
    for (const auto outside : { juce::Point<float> (34, 10), juce::Point<float> (10, 28), juce::Point<float> (-1, 5) })
        button.mouseUp (mouseAt (button, outside, nvtest::rightButton));

    EXPECT_EQ (clicks, 2);
}

TEST (MixerNavButton, LitInTheAccentOnlyWhileOn)
{
    // Read from the store, so the check follows whichever accent is set.
    const auto accent = ThemeStore::get().getAccent();
    MixerNavButton button;
    button.setSize (34, 28);

    // No isOn at all counts as off: grey faders.
    const auto off = nvtest::saveComponentSnapshot (button, "mixer-button-off");
    expectColourNear (brightestInMiddle (off), 0xFF64748B);

    button.isOn = [] { return false; };
    EXPECT_TRUE (sameImage (button.createComponentSnapshot (button.getLocalBounds()), off));

    button.isOn = [] { return true; };
    const auto on = nvtest::saveComponentSnapshot (button, "mixer-button-on");
    expectColourNear (brightestInMiddle (on), accent.getARGB());
}

TEST (SettingsButton, OpensOnThePressWithAnyButton)
{
    SettingsButton button;
    button.setSize (28, 28);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.mouseDown (mouseAt (button, { 5, 5 }, nvtest::rightButton));
    button.mouseUp (mouseAt (button, { 5, 5 }, nvtest::rightButton));
    button.mouseDown (mouseAt (button, { 5, 5 }));
    // One click per press: the release between the two presses adds none.
    EXPECT_EQ (clicks, 2);
    EXPECT_EQ (button.getTooltip(), "Preferences");

    // The gear's ring passes through the centre's column above the hub, 1.5 units wide.
    const auto image = nvtest::saveComponentSnapshot (button, "settings-button");
    EXPECT_GT (brightestInMiddle (image).getPerceivedBrightness(), 0.6f);
}

TEST (FullscreenButton, TooltipFollowsTheStateOnlyOnEntry)
{
    bool fullscreen = false;
    FullscreenButton button;
    button.setSize (28, 28);
    int clicks = 0;
    // The click flips the same variable that isOn reads, so the button learns its new state only
    // by asking.
    button.onClick = [&] { ++clicks; fullscreen = ! fullscreen; };
    button.isOn = [&] { return fullscreen; };
    EXPECT_EQ (button.getTooltip(), "Fullscreen (F11)");

    button.mouseEnter (mouseAt (button, { 5, 5 }));
    button.mouseDown (mouseAt (button, { 5, 5 }, nvtest::rightButton));
    EXPECT_EQ (clicks, 1);

    // The pointer rests on it: the icon follows at once, the tooltip only after it comes back.
    EXPECT_EQ (button.getTooltip(), "Fullscreen (F11)");
    const auto exitIcon = nvtest::saveComponentSnapshot (button, "fullscreen-button-on");
    button.mouseExit (mouseAt (button, { 40, 5 }));
    button.mouseEnter (mouseAt (button, { 5, 5 }));
    EXPECT_EQ (button.getTooltip(), "Exit fullscreen (F11)");

    // Changed without a click: the next drawing must still pick it up through isOn.
    fullscreen = false;
    const auto enterIcon = button.createComponentSnapshot (button.getLocalBounds());
    // Both pictures were taken after a mouseEnter, so hovering does not explain a difference. More
    // than 20 of the 784 pixels must change.
    int differing = 0;

    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 28; ++x)
            differing += exitIcon.getPixelAt (x, y) != enterIcon.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (differing, 20) << "arrows inward and outward differ";

    // An empty isOn draws the off state.
    button.isOn = nullptr;
    EXPECT_TRUE (sameImage (button.createComponentSnapshot (button.getLocalBounds()), enterIcon));
}
