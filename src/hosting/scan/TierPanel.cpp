/*
 * Lays out one tier: a header line with caption, warning and count, and below it a frame around
 * the scrolling list. setRows passes the rows and the tier's colour to the list and then sizes it,
 * so tierColour has to be set before setRows for the accent bars to follow it.
 */
#include "hosting/scan/TierPanel.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
constexpr juce::uint32 kFrameFill = 0xFF0A1018;
constexpr juce::uint32 kWarningColour = 0xFFEF4444;
constexpr juce::uint32 kCountColour = 0xFF64748B;
} // namespace

TierPanel::TierPanel()
{
    // false: the viewport must not delete the list, which is a member of this panel.
    viewport.setViewedComponent (&list, false);
    viewport.setScrollBarsShown (true, false);
    viewport.setScrollBarThickness (kScrollBarThickness);
    addAndMakeVisible (viewport);
}

void TierPanel::setRows (const juce::Array<ScanResult>& newRows)
{
    list.rows = newRows;
    list.accentColour = tierColour;
    // Called directly because the list's height depends on the number of rows, even while the
    // panel keeps its size.
    resized();
    // A list of unchanged size is not repainted by the resize, yet its rows may differ.
    list.repaint();
}

void TierPanel::resized()
{
    const float s = SynthListBox::scale();
    // At scale 1 the header text is 24 high, the frame starts at 26 and the list at 28, which
    // keeps the list 2 px inside the frame's top edge.
    const int h = static_cast<int> (28.0f * s);
    viewport.setBounds (0, h, getWidth(), juce::jmax (0, getHeight() - h));

    // The list is as tall as its rows, so the viewport scrolls when they do not fit; an empty list
    // keeps a sliver to click into.
    const int pitch = static_cast<int> (s * list.rowHeight + 2.0f);
    // At scale 1, ten rows of pitch 30 give 304; no rows give 20. The 8 px taken off the width
    // leave room for the 6 px scroll bar.
    list.setSize (getWidth() - 8, juce::jmax (20, pitch * list.rows.size() + 4));
}

void TierPanel::paint (juce::Graphics& g)
{
    const float s = SynthListBox::scale();
    const int t = static_cast<int> (26.0f * s);
    const int lineHeight = static_cast<int> (24.0f * s);

    const juce::Rectangle<float> frame (0.0f, (float) t, (float) getWidth(), (float) juce::jmax (0, getHeight() - t));
    g.setColour (juce::Colour (kFrameFill));
    g.fillRoundedRectangle (frame, 6.0f);
    // An alpha of 0x1F is 31 of 255, about 12 %, so the outline is a faint tint of the tier's
    // colour.
    g.setColour (tierColour.withAlpha ((juce::uint8) 0x1F));
    g.drawRoundedRectangle (frame, 6.0f, 1.0f);

    const auto captionFont = VoiceStyle::juraSemiBold (16.0f);
    const float captionWidth = captionFont.getStringWidthFloat (caption);
    g.setColour (tierColour);
    g.setFont (captionFont);
    g.drawText (caption, 4, 0, static_cast<int> (captionWidth + 12.0f), lineHeight, juce::Justification::centredLeft, true);

    if (warning.isNotEmpty())
    {
        const int captionSpan = static_cast<int> (captionWidth + 12.0f);
        g.setColour (juce::Colour (kWarningColour));
        g.setFont (VoiceStyle::juraMedium (10.0f));
        // Ends short of the count: at scale 1, with a panel 300 wide and a caption of 80, it runs
        // from 96 to 244 and the count starts at 250.
        g.drawText (warning, static_cast<int> (captionWidth + 12.0f + 4.0f), 0,
                    getWidth() - static_cast<int> (60.0f * s) - captionSpan, lineHeight, juce::Justification::centredLeft, true);
    }

    g.setColour (juce::Colour (kCountColour));
    g.setFont (VoiceStyle::juraMedium (11.0f));
    g.drawText (juce::String (list.rows.size()), getWidth() - static_cast<int> (50.0f * s), 0, static_cast<int> (44.0f * s),
                lineHeight, juce::Justification::centredRight, true);
}
