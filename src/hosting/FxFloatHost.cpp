/*
 * Provides the inside of a floating editor window and the window itself. The window owns both the
 * editor and the host, while the host keeps a plain pointer to the editor, used to centre it below
 * the header. Pill rectangles are recomputed before painting and hit-testing because the pin state
 * changes their widths. The host flips its own pin state and reports it, but asks for the MIDI
 * state through a callback whenever it needs it.
 */
#include "hosting/FxFloatHost.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
float hostScale()
{
    return Settings::get().getUiScale();
}

// Darkens a colour and keeps its alpha, cutting off fractions: 200 at 0.6666667 gives 133. Keep
// the factor within 0 to 1, since a channel pushed to 300 would wrap to 44.
juce::Colour scaledChannels (juce::Colour c, float factor)
{
    auto scaled = [factor] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * factor); };
    return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
}
} // namespace

// Active outranks hovered for the body and the outline; the text turns white for either.
void drawHeaderPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool hovered, bool active)
{
    using juce::Colour;
    const float s = hostScale();
    const auto accent = ThemeStore::get().getAccent();
    const auto top = active ? scaledChannels (accent, 0.86956525f) : Colour (hovered ? 0xe8101820 : 0xe0080c14);
    const auto bottom = active ? scaledChannels (accent, 0.6666667f) : Colour (0xf0040810);
    g.setGradientFill (juce::ColourGradient (top, 0, area.getY(), bottom, 0, area.getBottom(), false));
    g.fillRoundedRectangle (area, 3 * s);

    g.setColour (active ? scaledChannels (accent, 0.6666667f) : hovered ? accent.withAlpha ((juce::uint8) 0xe6) : Colour (0xff475569));
    // Inset by half a pixel so the stroke stays within the area. The limits at 0 keep a tiny pill
    // from getting a negative size.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, std::max (0.0f, area.getWidth() - 1),
                            std::max (0.0f, area.getHeight() - 1), 3 * s, 0.8f);

    g.setColour (hovered || active ? juce::Colours::white : Colour (0xff94a3b8));
    g.setFont (VoiceStyle::juraSemiBold (10));
    g.drawText (text, area.toNearestInt(), juce::Justification::centred, true);
}

// Rounded down to whole pixels, 37 at scale 1.25. Painting and editor placement share it, so the
// editor area starts where the header ends.
int FxMixerPanel::FxFloatHost::fxFloatHeaderHeight()
{
    return (int) (FxMixerGeometry::kHeaderHeight * hostScale());
}

// Each pill follows the one before. At scale 1 the pinned pill spans x 68 to 126 and MIDI starts
// at 130; unpinned it ends at 118 and MIDI starts at 122. Stale rectangles would therefore
// misplace MIDI clicks after a pin change.
void FxMixerPanel::FxFloatHost::computePills()
{
    const float s = hostScale();
    redockButton = { 6 * s, 5 * s, 58 * s, 20 * s };
    pinButton = { 68 * s, 5 * s, FxMixerGeometry::pinPillWidth (pinned, s), 20 * s };
    midiButton = { pinButton.getRight() + 4 * s, 5 * s, 44 * s, 20 * s };
}

void FxMixerPanel::FxFloatHost::paint (juce::Graphics& g)
{
    using juce::Colour;
    const float s = hostScale();
    const float W = (float) getWidth();
    const int hh = fxFloatHeaderHeight();
    g.fillAll (Colour (0xff0a0e18));
    g.setGradientFill (juce::ColourGradient (Colour (0xff161d2b), 0, 0, Colour (0xff0a0e18), 0, (float) hh, false));
    g.fillRect (0.0f, 0.0f, W, (float) hh);
    g.setColour (Colour (0x14ffffff));
    g.fillRect (4.0f, 0.0f, W - 8, 1.0f);
    g.setColour (Colour (0x50000000));
    g.fillRect (0.0f, (float) hh - 1, W, 1.0f);

    computePills();
    drawHeaderPill (g, redockButton, "RE-DOCK", hover == 1, false);
    drawHeaderPill (g, pinButton, pinned ? "PINNED" : "AUTO", hover == 2, pinned);
    drawHeaderPill (g, midiButton, "MIDI", hover == 3, isMidiEnabled != nullptr && isMidiEnabled());

    const float R = midiButton.getRight();
    g.setColour (Colour (0xff64748b));
    g.setFont (VoiceStyle::juraMedium (10));
    // The text starts 8 scaled pixels after the MIDI pill and ends about 6 before the right edge;
    // a narrow window gives it zero width.
    g.drawText (pinned ? "Stays above all windows" : "Normal stacking", (int) (R + 8 * s), (int) (5 * s),
                std::max (0, getWidth() - (int) (14 * s) - (int) R), (int) (20 * s), juce::Justification::centredLeft, true);
}

void FxMixerPanel::FxFloatHost::resized()
{
    if (editor == nullptr)
        return;
    const int hh = fxFloatHeaderHeight();
    // Centres the editor without resizing it. At scale 1, a 400 x 300 editor in a 600 x 430 host
    // goes to (100, 80). One too large for the space starts at the left edge just under the
    // header, so it never covers the pills.
    editor->setTopLeftPosition (std::max (0, (getWidth() - editor->getWidth()) / 2),
                                hh + std::max (0, (std::max (0, getHeight() - hh) - editor->getHeight()) / 2));
}

void FxMixerPanel::FxFloatHost::mouseMove (const juce::MouseEvent& e)
{
    computePills();
    const auto p = e.position;
    const int now = redockButton.contains (p) ? 1 : pinButton.contains (p) ? 2 : midiButton.contains (p) ? 3 : 0;
    if (now != hover)
    {
        hover = now;
        setMouseCursor (now != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void FxMixerPanel::FxFloatHost::mouseExit (const juce::MouseEvent&)
{
    if (hover != 0)
    {
        hover = 0;
        repaint();
    }
}

void FxMixerPanel::FxFloatHost::mouseDown (const juce::MouseEvent& e)
{
    computePills();
    const auto p = e.position;
    if (redockButton.contains (p))
    {
        if (onRedock)
            onRedock();
    }
    else if (pinButton.contains (p))
    {
        // Flipped before the callback, which receives the new state. The repaint then updates the
        // label and shifts the MIDI pill.
        pinned = ! pinned;
        if (onPinChanged)
            onPinChanged (pinned);
        repaint();
    }
    else if (midiButton.contains (p))
    {
        if (setMidiEnabled)
            setMidiEnabled (! (isMidiEnabled != nullptr && isMidiEnabled()));
        repaint();
    }
}

FxMixerPanel::FxEditorWindow::FxEditorWindow (const juce::String& title)
    : juce::DocumentWindow (title, juce::Colour (0xff0a0e18), juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar (true);
}

// The host's plain pointer is cleared before the editor dies, so a late resized() finds null. The
// content is detached before the host is freed. The host must be set as non-owned content, or
// clearContentComponent() would delete what the unique_ptr still holds.
FxMixerPanel::FxEditorWindow::~FxEditorWindow()
{
    if (host != nullptr)
        host->editor = nullptr;
    editor.reset();
    onClose = nullptr;
    clearContentComponent();
    host.reset();
}

// The window does not close itself; without onClose a click on the close button does nothing.
void FxMixerPanel::FxEditorWindow::closeButtonPressed()
{
    if (onClose)
        onClose();
}
