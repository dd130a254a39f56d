#include "editor/toolbar/SynthTabButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

juce::String SynthTabButton::getShownText() const
{
    return labelText + "  " + juce::String::charToString ((juce::juce_wchar) 0x25BE);
}

void SynthTabButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto accent = ThemeStore::get().getAccent();
    ToolbarLook::paintPanel (g, w, h, isHovered(), accent.withAlpha (0.7f), 1.0f);

    g.setFont (VoiceStyle::sairaBold (15.0f));
    g.setColour (accent);
    g.drawText (getShownText(), juce::Rectangle<int> (6, 0, std::max (getWidth() - 12, 0), getHeight()),
                juce::Justification::centred, true);
}

void SynthTabButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        call (onRightClick);

    repaint();
}

void SynthTabButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    if (! e.mods.isRightButtonDown() && isInside (e))
        call (onClick);
}
