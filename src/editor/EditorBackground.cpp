/*
 * Derives the colours, texts and hit areas of the editor's background from plain arguments,
 * keeping no state, so equal inputs give equal results.
 */
#include "editor/EditorBackground.h"

#include "editor/EditorLogo.h"

namespace
{
constexpr float kChipReach = 100.0f;
constexpr float kChipMargin = 8.0f;
} // namespace

juce::Colour editorBackgroundColour (juce::Colour skinBackground)
{
    return skinBackground.darker (0.05f);
}

juce::Colour editorLogoTextColour (juce::Colour background)
{
    return background.getBrightness() > 0.5f ? juce::Colour (0xFF000000) : juce::Colour (0xFFFFFFFF);
}

const char* editorBadgeText (bool standalone) noexcept
{
    return standalone ? "STANDALONE" : "PLUGIN";
}

EditorStatusChip editorStatusChip (bool localPlaying, bool hostPlaying, juce::Colour skinBackground, juce::Colour playColour)
{
    // The own transport is tested first, so it wins when both play.
    if (localPlaying)
        return { "PLAYING", playColour };

    if (hostPlaying)
        return { "DAW", juce::Colour (0xFFEF4444) };

    return { "IDLE", skinBackground.getBrightness() > 0.5f ? juce::Colour (0xFF555555) : juce::Colour (0xFFB0BEC5) };
}

bool editorStatusChipFits (float pillX, float chipX, float scale) noexcept
{
    // At scale 1 and chipX 200 the chip reaches 100 + 200 + 8 = 308: a pill at 300 drops it, one
    // at 308 does not. A pillX of 0 or less counts as no pill.
    return ! (pillX > 0.0f && pillX < kChipReach * scale + chipX + kChipMargin);
}

juce::Rectangle<float> editorLogoHitRect (float s, int toolbarHeight) noexcept
{
    const float e = EditorLogo::kScaleNumerator * s / EditorLogo::kScaleDenominator;
    const float halfHeight = 0.9f * EditorLogo::kScaleNumerator * s;
    return { 18.0f * s, (float) toolbarHeight / 2.0f - halfHeight, EditorLogo::kDesignWidth * e, 2.0f * halfHeight };
}
