/*
 * Paints a centred caption on the shared toolbar panel and runs its callback on the press,
 * whichever mouse button went down, without waiting for the release.
 */
#include "editor/toolbar/FileButton.h"

#include "editor/toolbar/ToolbarLook.h"
#include "ui/foundation/VoiceStyle.h"

void FileButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    ToolbarLook::paintPanel (g, w, h, isHovered(), juce::Colour (ToolbarLook::kPanelBorder), 0.8f);

    g.setFont (VoiceStyle::sairaBold (13.0f));
    g.setColour (juce::Colour (ToolbarLook::kPanelText));
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void FileButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}
