// The synth page's views other than the browser: the embedded editor's frame and header, the
// placeholder of a detached page and the loading screen; and the mouse over them.

#include "hosting/scan/HostedPluginEditor.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kTitle { 0xFFE2E8F0 }, kMuted { 0xFF64748B }, kIcon { 0xFF94A3B8 };
// Both the placeholder and the loading screen are laid out around a point this far down the page.
constexpr float kPlaceholderCentreY = 0.42f;
/** Placeholder hover begins this far outside a button. */
constexpr float kPlaceholderHoverMargin = 2.0f;
/** The header's repaint reaches this far around it, for the hover plates' edges. */
constexpr float kHeaderRepaintMargin = 6.0f;

// Fill, outline and text share one colour and differ only in alpha. The rgb value comes without
// alpha, so full opacity is added before withAlpha sets the real one.
void drawPlaceholderButton (juce::Graphics& g, juce::Rectangle<float> area, juce::uint32 rgb, const juce::String& text, bool hovered)
{
    const auto colour = juce::Colour (0xFF000000 | rgb);
    g.setColour (colour.withAlpha (hovered ? 0.3f : 0.18f));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (colour.withAlpha (hovered ? 0.9f : 0.55f));
    g.drawRoundedRectangle (area, 3.0f, 1.5f);
    g.setColour (colour.withAlpha (hovered ? 1.0f : 0.85f));
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.drawText (text, area, juce::Justification::centred, true);
}
} // namespace

void HostedPluginEditor::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF0C101C), 0.0f, juce::Colour (0xFF05070D), h));
    g.fillAll();
    g.setColour (juce::Colour (0x0DFFFFFF));
    g.fillRect (0.0f, 0.0f, w, 1.0f);

    // Cleared on every paint and filled again only by paintPlaceholder, so in the other views they
    // are empty and contain no point.
    redockButtonArea = showSynthButtonArea = pinToggleArea = {};

    // Tested before the editor, because a detached page can hold an editor too, only in its other
    // window.
    if (detached)
        paintPlaceholder (g);
    else if (hostedEditor != nullptr)
        paintEmbedded (g);
    else if (loading)
        paintLoading (g);
    else
        paintBrowserCard (g);
}

void HostedPluginEditor::paintEmbedded (juce::Graphics& g)
{
    // The frame is built outwards from the same bounds that position the editor, so the two stay
    // aligned. The call may also recentre the placement.
    const auto editor = getEditorBounds();
    const juce::Rectangle<float> frame ((float) editor.getX() - kFrameSide, (float) editor.getY() - kHeaderHeight,
                                        (float) editor.getWidth() + 2 * kFrameSide,
                                        (float) editor.getHeight() + kHeaderHeight + kFrameSide);
    // This area and the two button areas below are what the mouse methods test against, so clicks
    // follow the frame as it was last painted.
    headerBarArea = frame.withHeight ((float) kHeaderHeight);

    juce::Path outline;
    outline.addRoundedRectangle (frame, 8.0f);
    juce::DropShadow (juce::Colour (0x90000000), 20, { 0, 7 }).drawForPath (g, outline);

    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF161D2B), frame.getY(), juce::Colour (0xFF0A0E18), frame.getBottom()));
    g.fillPath (outline);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (frame.reduced (0.5f), 8.0f, 1.0f);
    g.setColour (juce::Colour (0x14FFFFFF));
    g.fillRect (frame.getX() + 8.0f, frame.getY(), frame.getWidth() - 16.0f, 1.0f);
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (frame.getX() + 1.0f, frame.getY() + 31.0f, frame.getWidth() - 2.0f, 1.0f);

    g.setColour (kTitle);
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    // The title starts 14 from the left and ends 96 before the right edge, which keeps it 24 clear
    // of the detach button at 72. A very narrow frame still gets 40 for it.
    g.drawText (pluginName.isEmpty() ? juce::String ("Synth") : pluginName,
                juce::Rectangle<float> (frame.getX() + 14.0f, frame.getY() + 1.0f, std::max (40.0f, frame.getWidth() - 110.0f), 30.0f),
                juce::Justification::centredLeft, true);

    // Counted from the right edge, the close button covers 38 to 8 and the detach button 72 to 42,
    // leaving a gap of 4 between them.
    closeButtonArea = { frame.getRight() - 38.0f, frame.getY() + 6.0f, 30.0f, 20.0f };
    detachButtonArea = { frame.getRight() - 72.0f, frame.getY() + 6.0f, 30.0f, 20.0f };

    {
        const auto c = detachButtonArea.getCentre();

        if (detachHover)
        {
            g.setColour (juce::Colour (0xFF1D2838));
            g.fillRoundedRectangle (detachButtonArea, 4.0f);
        }

        g.setColour (detachHover ? juce::Colours::white : kIcon);
        // A small square with an arrow leaving it to the upper right, drawn around the button's
        // centre so that it moves with the area.
        g.drawRect (juce::Rectangle<float> (c.x - 5.0f, c.y - 2.0f, 7.0f, 7.0f), 1.2f);
        g.drawLine (c.x + 0.5f, c.y - 1.0f, c.x + 5.0f, c.y - 5.5f, 1.3f);
        g.drawLine (c.x + 1.5f, c.y - 5.5f, c.x + 5.0f, c.y - 5.5f, 1.3f);
        g.drawLine (c.x + 5.0f, c.y - 5.5f, c.x + 5.0f, c.y - 2.0f, 1.3f);
    }

    {
        const auto c = closeButtonArea.getCentre();

        if (closeHover)
        {
            g.setColour (juce::Colour (0xD9D92626));
            g.fillRoundedRectangle (closeButtonArea, 4.0f);
        }

        g.setColour (closeHover ? juce::Colours::white : kIcon);
        g.drawLine (c.x - 4.0f, c.y - 4.0f, c.x + 4.0f, c.y + 4.0f, 1.4f);
        g.drawLine (c.x - 4.0f, c.y + 4.0f, c.x + 4.0f, c.y - 4.0f, 1.4f);
    }
}

void HostedPluginEditor::paintPlaceholder (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF0A0E1A));
    const float width = (float) getWidth();
    const float cx = width / 2.0f, cy = (float) getHeight() * kPlaceholderCentreY;

    g.setColour (juce::Colour (0x2638BDF8));
    g.drawEllipse (cx - 30.0f, cy - 30.0f, 60.0f, 60.0f, 2.0f);
    g.setColour (juce::Colour (0x6638BDF8));
    g.fillEllipse (cx - 6.0f, cy - 6.0f, 12.0f, 12.0f);

    g.setColour (kTitle);
    g.setFont (VoiceStyle::juraSemiBold (18.0f));
    g.drawText ("Synth Detached", juce::Rectangle<float> (0.0f, cy + 45.0f, width, 30.0f), juce::Justification::centred, true);
    g.setColour (kMuted);
    g.setFont (VoiceStyle::juraMedium (13.0f));
    g.drawText ((pluginName.isEmpty() ? juce::String ("Synth") : pluginName) + " is in a separate window",
                juce::Rectangle<float> (0.0f, cy + 70.0f, width, 24.0f), juce::Justification::centred, true);

    // Two buttons of 110 stand 6 either side of the centre line: -116 to -6 and 6 to 116. The
    // areas are kept for the mouse methods.
    redockButtonArea = { cx - 116.0f, cy + 105.0f, 110.0f, 32.0f };
    showSynthButtonArea = { cx + 6.0f, cy + 105.0f, 110.0f, 32.0f };
    drawPlaceholderButton (g, redockButtonArea, 0x38BDF8, "Re-dock", redockHover);
    drawPlaceholderButton (g, showSynthButtonArea, 0x94A3B8, "Show Synth", showSynthHover);

    const bool pinned = Settings::get().detachedSynthOnTop;
    const juce::Colour row (pinned ? 0xFF4ADE80 : 0xFF94A3B8);
    // The clickable row is wider than the 14 pixel box, so a click on the label toggles the pin as
    // well.
    pinToggleArea = { cx - 69.0f, cy + 146.0f, 140.0f, 22.0f };
    const juce::Rectangle<float> box (cx - 65.0f, cy + 150.0f, 14.0f, 14.0f);
    g.setColour (row.withAlpha (pinHover ? 0.3f : 0.18f));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (row.withAlpha (pinHover ? 0.9f : 0.55f));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);

    if (pinned)
    {
        g.setColour (row);
        // The tick is made of two strokes that meet at its lowest point, (cx - 59, cy + 160).
        g.drawLine (cx - 62.0f, cy + 157.0f, cx - 59.0f, cy + 160.0f, 2.0f);
        g.drawLine (cx - 59.0f, cy + 160.0f, cx - 54.0f, cy + 154.0f, 2.0f);
    }

    g.setColour (row.withAlpha (pinHover ? 1.0f : 0.7f));
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText (pinned ? "Pinned" : "Auto", juce::Rectangle<float> (cx - 45.0f, cy + 150.0f, 100.0f, 14.0f),
                juce::Justification::centredLeft, true);
}

void HostedPluginEditor::paintLoading (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF0A0E1A));
    const float width = (float) getWidth();
    const float cx = width / 2.0f, cy = (float) getHeight() * kPlaceholderCentreY;
    const juce::Colour green (0xFF22C55E);

    // Drawn from the outside in, growing stronger towards the middle: n = 3 has radius 64 and
    // alpha 0.06, n = 0 has radius 22 and alpha 0.15.
    for (int n = 3; n >= 0; --n)
    {
        const float r = 22.0f + 14.0f * (float) n;
        g.setColour (green.withAlpha (0.06f + 0.03f * (float) (3 - n)));
        g.drawEllipse (cx - r, cy - r, 2.0f * r, 2.0f * r, 1.5f);
    }

    g.setColour (juce::Colour (0x8022C55E));
    g.fillEllipse (cx - 8.0f, cy - 8.0f, 16.0f, 16.0f);
    g.setColour (green);
    g.fillEllipse (cx - 4.0f, cy - 4.0f, 8.0f, 8.0f);

    g.setColour (kTitle);
    g.setFont (VoiceStyle::juraSemiBold (20.0f));
    g.drawText (loadingName.isNotEmpty() ? "Loading " + loadingName + "..." : juce::String ("Loading plugin..."),
                juce::Rectangle<float> (0.0f, cy + 60.0f, width, 30.0f), juce::Justification::centred, true);
    g.setColour (kMuted);
    g.setFont (VoiceStyle::juraMedium (12.0f));
    g.drawText ("First load after an update is the slowest - cached after that",
                juce::Rectangle<float> (0.0f, cy + 88.0f, width, 20.0f), juce::Justification::centred, true);
}

//==================================================================================================
void HostedPluginEditor::mouseDown (const juce::MouseEvent& e)
{
    // Only an embedded editor shares the page's window and needs raising within it by a click.
    const bool embedded = hostedEditor != nullptr && ! nativeWindowMode && ! detached;

    // The page listens to the hosted editor's mouse events too. Their positions belong to another
    // component, so they must never reach the hit tests below.
    if (e.eventComponent != this)
    {
        // A click into the plug-in's editor brings it (and its own child window) forward.
        if (embedded && (e.eventComponent == hostedEditor.get() || hostedEditor->isParentOf (e.eventComponent)))
        {
            hostedEditor->toFront (false);

            if (const auto peerWindow = windowHelpers->getNativeWindowOf (*this))
                windowHelpers->raiseChildAt (peerWindow, hostedEditor->getScreenPosition());
        }

        return;
    }

    const auto p = e.position;

    if (detached)
    {
        // Docking can run at once here, because the click came from the page and not from the
        // window that is about to be deleted.
        if (redockButtonArea.contains (p))
            setDetached (false);
        else if (showSynthButtonArea.contains (p))
        {
            if (detachedWindow != nullptr)
                detachedWindow->toFront (false);
        }
        else if (pinToggleArea.contains (p))
            togglePinned();

        return;
    }

    if (hostedEditor == nullptr)
        return;

    // Both buttons lie inside the header bar, so they are tested first; otherwise a click on them
    // would start a drag.
    if (detachButtonArea.contains (p))
        setDetached (true);
    else if (closeButtonArea.contains (p))
    {
        if (onCloseEditor)
            onCloseEditor();
    }
    else if (headerBarArea.contains (p))
    {
        if (! nativeWindowMode)
        {
            hostedEditor->toFront (false);

            if (const auto peerWindow = windowHelpers->getNativeWindowOf (*this))
                windowHelpers->raiseChildAt (peerWindow, hostedEditor->getScreenPosition());
        }

        dragging = true;
        // The anchor is the click's distance from the frame's corner: an offset of (100, 50)
        // clicked at (130, 60) gives (30, 10), and dragging to (180, 90) then yields an offset of
        // (150, 80).
        dragAnchor = p.roundToInt() - placement.editorOffset;
    }
}

void HostedPluginEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent != this || ! dragging || hostedEditor == nullptr)
        return;

    // From now on a size change no longer recentres the frame, until a new editor clears the flag.
    placement.userMoved = true;
    placement.editorOffset = e.position.roundToInt() - dragAnchor;
    // The anchor stays as it was, so a frame stopped at the edge picks up the pointer again when
    // it returns.
    clampEditorOffset();

    if (nativeWindowMode)
        positionNativeEditorWindow();
    else
        positionEmbeddedEditor();

    repaint();
}

void HostedPluginEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.eventComponent == this)
        dragging = false;
}

void HostedPluginEditor::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    const auto p = e.position;

    if (detached)
    {
        // The margin of 2 cannot make two areas overlap: the buttons are 12 apart and the pin row
        // lies 9 below them.
        const auto near = [p] (juce::Rectangle<float> r) { return r.expanded (kPlaceholderHoverMargin).contains (p); };
        const bool redock = near (redockButtonArea), show = near (showSynthButtonArea), pin = near (pinToggleArea);

        // Cursor and repaint are touched only when a hover state changes, not on every mouse move.
        if (redock != redockHover || show != showSynthHover || pin != pinHover)
        {
            redockHover = redock;
            showSynthHover = show;
            pinHover = pin;
            setMouseCursor (redock || show || pin ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
            repaint();
        }

        return;
    }

    if (hostedEditor == nullptr)
        return;

    const bool detachNow = detachButtonArea.contains (p), closeNow = closeButtonArea.contains (p);

    if (detachNow != detachHover || closeNow != closeHover)
    {
        detachHover = detachNow;
        closeHover = closeNow;
        // The hover shows only in the header, so the rest of the page is not redrawn.
        repaint (headerBarArea.expanded (kHeaderRepaintMargin).getSmallestIntegerContainer());
    }

    setMouseCursor (detachNow || closeNow ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void HostedPluginEditor::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return;

    // Clears the hover states of both views together, since the page may have switched view since
    // they were set.
    if (detachHover || closeHover || redockHover || showSynthHover || pinHover)
    {
        detachHover = closeHover = redockHover = showSynthHover = pinHover = false;
        repaint();
    }
}
