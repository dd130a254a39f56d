#include "instruments/panels/BuiltInSynthShell.h"

#include "hosting/scan/FloatContentHost.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

BuiltInSynthShell::BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler)
    : synthPanel (synth), samplerPanel (sampler)
{
    addAndMakeVisible (synthPanel);
    addChildComponent (samplerPanel);
}

void BuiltInSynthShell::showSynthPage()
{
    showingSampler = false;

    if (! detached)
    {
        samplerPanel.setVisible (false);
        synthPanel.setVisible (true);
    }
}

void BuiltInSynthShell::showSamplerPage()
{
    showingSampler = true;

    if (! detached)
    {
        synthPanel.setVisible (false);
        samplerPanel.setVisible (true);
    }
}

void BuiltInSynthShell::setDetached (bool shouldBeDetached)
{
    detached = shouldBeDetached;

    if (detached)
    {
        for (juce::Component* panel : { static_cast<juce::Component*> (&synthPanel), static_cast<juce::Component*> (&samplerPanel) })
            if (panel->getParentComponent() == this)
                panel->setVisible (false);
    }
    else
    {
        addChildComponent (synthPanel);
        addChildComponent (samplerPanel);
        synthPanel.setVisible (! showingSampler);
        samplerPanel.setVisible (showingSampler);
    }

    for (auto* control : headerControls)
        if (control != nullptr)
            control->setVisible (! detached);

    resized();
    repaint();
}

void BuiltInSynthShell::resized()
{
    if (detached)
        return;

    auto area = getLocalBounds();
    bool anyLent = false;

    for (auto* control : headerControls)
        anyLent = anyLent || control != nullptr;

    if (anyLent)
    {
        // The lent controls stand right-aligned in a header row above the panel.
        auto header = area.removeFromTop (synthHeaderBarHeight()).reduced (6, 4);
        const int widths[] = { 28, 180, 28, juce::jmax (kLastHeaderControlWidth, lastHeaderControlWidth) };

        for (int i = (int) headerControls.size(); --i >= 0;)
            if (auto* control = headerControls[(size_t) i])
            {
                control->setBounds (header.removeFromRight (widths[i]));
                header.removeFromRight (4);
            }
    }

    synthPanel.setBounds (area);
    samplerPanel.setBounds (area);
}

//==================================================================================================
juce::Font BuiltInSynthShell::ShellPillLnF::getTextButtonFont (juce::TextButton&, int)
{
    return VoiceStyle::juraSemiBold (11.0f);
}

void BuiltInSynthShell::ShellPillLnF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                            bool highlighted, bool down)
{
    const float s = Settings::get().getUiScale();
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);
    g.setColour (juce::Colour (down ? 0xFF24334A : highlighted ? 0xFF1D2838 : 0x14FFFFFF));
    g.fillRoundedRectangle (area, 4.0f * s);
    g.setColour (juce::Colour (highlighted ? 0xFF64748B : 0xFF334155));
    g.drawRoundedRectangle (area, 4.0f * s, 1.0f);
}

void BuiltInSynthShell::ShellPillLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    g.setColour (highlighted || button.getToggleState() ? juce::Colours::white : juce::Colour (0xFFB8C4D6));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
