#include "voice/panel/VoiceSettingsComponent.h"

#include "voice/panel/VoiceSettingsWindow.h"

#include <cmath>

namespace
{
int scaled (float scale, int length) noexcept
{
    return juce::roundToInt (scale * (float) length);
}
} // namespace

VoiceSettingsComponent::VoiceSettingsComponent (NorvalentoAudioProcessorEditor& owner, float uiScale,
                                                std::optional<juce::Rectangle<int>> userArea)
    : editor (owner), scale (panelScale (uiScale))
{
    const auto size = panelSize (uiScale, userArea);
    setSize (size.x, size.y);
}

VoiceSettingsComponent::~VoiceSettingsComponent() = default;

float VoiceSettingsComponent::panelScale (float uiScale) noexcept
{
    return std::isfinite (uiScale) ? juce::jlimit (0.75f, 2.5f, uiScale) : 1.0f;
}

juce::Point<int> VoiceSettingsComponent::panelSize (float uiScale, std::optional<juce::Rectangle<int>> userArea) noexcept
{
    const auto s = panelScale (uiScale);
    auto width = scaled (s, kWidth);
    auto height = scaled (s, kHeight);

    if (userArea.has_value())
    {
        width = juce::jmin (width, userArea->getWidth() - scaled (s, kDisplayMargin));
        height = juce::jmin (height, userArea->getHeight() - scaled (s, kDisplayMargin));
    }

    return { juce::jmax (1, width), juce::jmax (1, height) };
}

void VoiceSettingsComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (VoiceSettingsWindow::kBackground));
}
