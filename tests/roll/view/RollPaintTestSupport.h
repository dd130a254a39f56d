#pragma once

#include "roll/view/RollTestRig.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace nvtest
{
/** Puts back, at the end of a test, the process-wide skin, grid tone and the settings that the
    roll's frame reads, so that tests may change them freely. */
class ScopedFrameSettings
{
public:
    ScopedFrameSettings()
        : skin (ThemeStore::get().getSkinIndex()),
          tone (ThemeStore::get().getGridTone()),
          saved { settings().realisticPianoKeys, settings().barGroupShading, settings().scaleWashBrightness,
                  settings().useSoftwareRenderer, settings().scanOverlayOnTop, settings().autoExpandTimeline,
                  settings().viewBeforeBarOne }
    {
    }

    ~ScopedFrameSettings()
    {
        ThemeStore::get().setSkinIndex (skin);
        ThemeStore::get().setGridTone (tone);
        settings().realisticPianoKeys = saved.realisticPianoKeys;
        settings().barGroupShading = saved.barGroupShading;
        settings().scaleWashBrightness = saved.scaleWashBrightness;
        settings().useSoftwareRenderer = saved.useSoftwareRenderer;
        settings().scanOverlayOnTop = saved.scanOverlayOnTop;
        settings().autoExpandTimeline = saved.autoExpandTimeline;
        settings().viewBeforeBarOne = saved.viewBeforeBarOne;
    }

    ScopedFrameSettings (const ScopedFrameSettings&) = delete;
    ScopedFrameSettings& operator= (const ScopedFrameSettings&) = delete;

    static Settings& settings() { return Settings::get(); }

private:
    struct Saved
    {
        bool realisticPianoKeys, barGroupShading;
        float scaleWashBrightness;
        bool useSoftwareRenderer, scanOverlayOnTop, autoExpandTimeline, viewBeforeBarOne;
    };

    int skin;
    float tone;
    Saved saved;
};

/** The roll painted into an image of its size, as the framework would paint it on screen. */
inline juce::Image snapshotOf (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** True when two colours differ by at most `tolerance` in each channel. */
inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 1)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** An opaque colour seen through black at an alpha 0..255, as the renderer blends it. */
inline juce::Colour darkenedBy (juce::Colour under, int alpha)
{
    return under.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) alpha));
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected,
                                          int tolerance = 1)
{
    const auto actual = image.getPixelAt (x, y);

    if (closeTo (actual, expected, tolerance))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}
} // namespace nvtest
