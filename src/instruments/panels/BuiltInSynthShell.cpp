/*
 * Frames the synth and sampler panels in a movable, resizable card with a title bar, or shows a
 * small notice with a re-dock button while they float elsewhere. cardBounds() is the source of the
 * docked layout: resized(), painting and the mouse handlers derive their rectangles from it, and
 * it combines the size and offset set by dragging with the current UI scale. Pop-out, close and
 * re-dock clicks only call the owner's callbacks; the state itself changes through setDetached().
 * The panels and header controls are referenced, not owned.
 */
#include "instruments/panels/BuiltInSynthShell.h"

#include "hosting/scan/FloatContentHost.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
// Card sizes at UI scale 1; every measure below is multiplied by the scale.
constexpr float kAutoCardWidth = 1004.0f, kAutoCardHeight = 816.0f;
// In a shell too small for these, cardBounds() and mouseDrag() fall back to the room there is.
constexpr float kMinCardWidth = 640.0f, kMinCardHeight = 420.0f;
/** The automatic card leaves this much of the shell around it; any card keeps half the edge margin clear on each side. */
constexpr float kAutoMargin = 24.0f, kEdgeMargin = 8.0f, kEdgeInset = 4.0f;
/** A move never stores an offset beyond this, so a wild drag cannot overflow the layout. */
constexpr float kMaxOffset = 4000.0f;
constexpr float kGripSide = 22.0f;

const juce::Colour kShellFill { 0xFF080B14 };

float uiScale()
{
    return Settings::get().getUiScale();
}

float textWidth (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
}
} // namespace

BuiltInSynthShell::BuiltInSynthShell (BuiltInSynthPanel& synth, BuiltInSamplerPanel& sampler)
    : synthPanel (synth), samplerPanel (sampler)
{
    // Added without being shown; resized() makes the current page's panel visible.
    addChildComponent (synthPanel);
    addChildComponent (samplerPanel);
    // Held as a function so it can be replaced; mouseDown() also accepts it empty.
    saveSettings = [] { Settings::get().save(); };
}

BuiltInSynthShell::~BuiltInSynthShell()
{
    onDetach = onClose = onRedock = onSpaceModeChanged = onParametersChanged = saveSettings = nullptr;
}

juce::String BuiltInSynthShell::pageTitle() const
{
    return currentPage == 1 ? "Norvalento Sampler" : "Norvalento Synth";
}

//==================================================================================================
void BuiltInSynthShell::showSynthPage()
{
    currentPage = 0;
    pageShown = true;

    // While detached the panels may sit in another parent, so their visibility is left alone and
    // only the page number, and with it the title, changes.
    if (! detached)
    {
        samplerPanel.setVisible (false);
        synthPanel.setVisible (true);
    }

    setVisible (true);
    // Called directly because showing a component of unchanged size triggers no layout by itself.
    resized();
    repaint();
}

void BuiltInSynthShell::showSamplerPage()
{
    currentPage = 1;
    pageShown = true;

    if (! detached)
    {
        synthPanel.setVisible (false);
        samplerPanel.setVisible (true);
    }

    setVisible (true);
    resized();
    repaint();
}

// Panels that should stay visible when detaching must have moved to their floating parent before
// this call, because those still in the shell are hidden.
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
        // addChildComponent() takes the panel out of its former parent, so the caller need not.
        addChildComponent (synthPanel);
        addChildComponent (samplerPanel);
        synthPanel.setVisible (currentPage == 0);
        samplerPanel.setVisible (currentPage == 1);
    }

    // The lent controls have no place in the floating notice; empty slots are allowed.
    for (auto* control : headerControls)
        if (control != nullptr)
            control->setVisible (! detached);

    resized();
    repaint();
}

//==================================================================================================
juce::Rectangle<float> BuiltInSynthShell::cardBounds() const
{
    const float s = uiScale();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // A stored size of 0 or less means automatic. In a 1280 x 720 shell at scale 1 the width is
    // min (1004, 1256) = 1004 and the height min (816, 696) = 696.
    float w = cardWidth > 0.0f ? cardWidth : std::min (kAutoCardWidth * s, width - kAutoMargin * s);
    float h = cardHeight > 0.0f ? cardHeight : std::min (kAutoCardHeight * s, height - kAutoMargin * s);

    // At most the shell less the edge margin, at least the least card (or all there is).
    w = std::max (std::min (w, width - kEdgeMargin * s), std::min (kMinCardWidth * s, width - kEdgeMargin * s));
    // A 400-high shell at scale 1 first gives 376 and then 392, because the least height of 420 is
    // itself limited to 400 - 8.
    h = std::max (std::min (h, height - kEdgeMargin * s), std::min (kMinCardHeight * s, height - kEdgeMargin * s));

    const float inset = kEdgeInset * s;
    // Offsets count from the centred position and are limited here, not in the stored value, so a
    // card pushed in by a shrinking shell returns when it grows again. At full width both limits
    // meet at the inset; the inner max keeps rounding from putting the upper one below the lower,
    // which jlimit() does not allow.
    const float x = juce::jlimit (inset, std::max (inset, width - w - inset), (width - w) / 2.0f + cardOffsetX);
    const float y = juce::jlimit (inset, std::max (inset, height - h - inset), (height - h) / 2.0f + cardOffsetY);
    return { x, y, w, h };
}

juce::Rectangle<float> BuiltInSynthShell::gripBounds() const
{
    const float side = kGripSide * uiScale();
    const auto card = cardBounds();
    return { card.getRight() - side, card.getBottom() - side, side, side };
}

float BuiltInSynthShell::spaceHintWidth() const
{
    const float s = uiScale();
    const auto font = VoiceStyle::sairaSemiBold (9.0f);
    // Measures both captions so the pill keeps its width when a click swaps them.
    const float widest = std::max (textWidth (font, "SPACE: ROLL"), textWidth (font, "SPACE: SYNTH"));
    return std::max (widest + 16.0f * s, 92.0f * s);
}

float BuiltInSynthShell::headerRightReserve() const
{
    // The 80 is the sum used in layoutHeaderAreas(): 8 + 30 + 4 + 30 + 8, from the card's edge
    // over both buttons to the pill. Change the two together, or the lent controls in resized()
    // run over the pill or leave a gap.
    return spaceHintWidth() + 80.0f * uiScale();
}

// Places the buttons from right to left, each from its right-hand neighbour, and stores the areas.
// Docked painting and the mouse handlers that test them call it again first, so hits match the
// drawing even if the scale changed without a resize.
void BuiltInSynthShell::layoutHeaderAreas()
{
    const float s = uiScale();
    const auto card = cardBounds();
    const float header = (float) synthHeaderBarHeight();
    const float top = card.getY() + (header - 20.0f * s) / 2.0f;
    const float buttonHeight = 20.0f * s;

    closeArea = { card.getRight() - 8.0f * s - 30.0f * s, top, 30.0f * s, buttonHeight };
    popOutArea = { closeArea.getX() - 4.0f * s - 30.0f * s, top, 30.0f * s, buttonHeight };
    const float hintWidth = spaceHintWidth();
    spaceHintArea = { popOutArea.getX() - 8.0f * s - hintWidth, top, hintWidth, buttonHeight };
}

//==================================================================================================
void BuiltInSynthShell::resized()
{
    // The panels may belong to a floating window now; laying them out here would move them inside
    // it.
    if (detached)
        return;

    synthPanel.setVisible (currentPage == 0);
    samplerPanel.setVisible (currentPage == 1);

    const float s = uiScale();
    const auto card = cardBounds();
    const int header = synthHeaderBarHeight();
    const int margin = juce::roundToInt (5.0f * s);
    // The panel fills the card below the header, with the margin at the sides and bottom. Both
    // panels get the same bounds, hidden or not.
    const auto panelBounds = juce::Rectangle<float> (card.getX() + (float) margin, card.getY() + (float) header,
                                                     card.getWidth() - 2.0f * (float) margin,
                                                     card.getHeight() - (float) margin - (float) header)
                                 .toNearestInt();
    synthPanel.setBounds (panelBounds);
    samplerPanel.setBounds (panelBounds);
    layoutHeaderAreas();

    // An empty first slot is taken to mean that no controls were lent.
    if (headerControls[0] == nullptr)
        return;

    // One row of lent controls: centred in the card when there is room, pushed right to clear
    // the title, but never into the reserve on the right where the pill and buttons stand.
    const int u = juce::roundToInt (22.0f * s);
    const int rowHeight = juce::roundToInt (32.0f * s);
    int wide = juce::roundToInt (168.0f * s);
    const int last = std::max (juce::roundToInt (68.0f * s), lastHeaderControlWidth);
    const int gap = juce::roundToInt (4.0f * s);
    // Captures by reference, so calling it after wide has shrunk gives the new width. At scale 1
    // and with the least last slot it is 22 + 4 + 168 + 4 + 22 + 4 + 68 = 292.
    const auto rowWidth = [&] { return u + gap + wide + gap + u + gap + last; };

    const float titleRoom = textWidth (VoiceStyle::juraSemiBold (13.0f), pageTitle()) + 28.0f * s;
    const float reserve = headerRightReserve();
    const float room = card.getWidth() - titleRoom - reserve - 16.0f * s;

    if (room < (float) rowWidth())
    {
        // Only the wide slot gives way. With room for 250 of 292 the shortfall is 42 and it drops
        // from 168 to 126; at 90 it stops shrinking.
        const int shortfall = (int) std::ceil ((float) rowWidth() - room);
        wide = std::max (juce::roundToInt (90.0f * s), wide - shortfall);
    }

    const int d = rowWidth();
    // The outer min has the last word: in a card too narrow for everything, the row moves left
    // over the title rather than over the pill and buttons.
    const int x0 = std::min ((int) (card.getX() + card.getWidth() - reserve) - d,
                             std::max ((int) (card.getX() + card.getWidth() / 2.0f) - d / 2, (int) (card.getX() + titleRoom)));
    const int top = (int) (card.getY() + (float) (rowHeight - u) / 2.0f);
    // Four slots stand here, so headerControls must not hold more; each start is the previous end
    // plus one gap.
    const juce::Rectangle<int> slots[] = { { x0, top, u, u },
                                           { x0 + u + gap, top, wide, u },
                                           { x0 + u + gap + wide + gap, top, u, u },
                                           { x0 + 2 * u + wide + 3 * gap, top, last, u } };

    for (size_t i = 0; i < headerControls.size(); ++i)
        if (auto* control = headerControls[i])
            control->setBounds (slots[i]);
}

//==================================================================================================
void BuiltInSynthShell::paint (juce::Graphics& g)
{
    if (detached)
        paintDetached (g);
    else
        paintDocked (g);
}

void BuiltInSynthShell::paintDocked (juce::Graphics& g)
{
    const float s = uiScale();
    const auto card = cardBounds();
    const float header = (float) synthHeaderBarHeight();
    layoutHeaderAreas();

    g.fillAll (kShellFill);

    juce::DropShadow (juce::Colour (0x90000000), juce::roundToInt (20.0f * s), { 0, juce::roundToInt (7.0f * s) })
        .drawForRectangle (g, card.toNearestInt());

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF161D2B), card.getX(), card.getY(),
                                             juce::Colour (0xFF0A0E18), card.getX(), card.getBottom(), false));
    g.fillRoundedRectangle (card, 8.0f * s);
    g.setColour (juce::Colour (0xFF334155));
    // Half a pixel inwards, so the one-pixel line stays inside the card instead of straddling its
    // edge.
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f * s, 1.0f);
    g.setColour (juce::Colour (0x14FFFFFF));
    // The highlight leaves out 8 units at each end, the corner radius, so it does not stick out
    // past the rounded corners.
    g.fillRect (juce::Rectangle<float> (card.getX() + 8.0f * s, card.getY(), card.getWidth() - 16.0f * s, 1.0f));
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (juce::Rectangle<float> (card.getX() + 1.0f, card.getY() + header - 1.0f, card.getWidth() - 2.0f, 1.0f));

    // Title.
    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.setColour (juce::Colour (0xFFE2E8F0));
    // The box normally ends 10 units before the pill: it starts at 14 and gives up 24. Longer text
    // gets an ellipsis.
    g.drawText (pageTitle(),
                juce::Rectangle<float> (card.getX() + 14.0f * s, card.getY() + 1.0f,
                                        std::max (40.0f, spaceHintArea.getX() - card.getX() - 24.0f * s), header - 2.0f)
                    .toNearestIntEdges(),
                juce::Justification::centredLeft, true);

    // SPACE pill.
    const bool spaceLock = Settings::get().isSynthSpaceLock();
    const auto accent = ThemeStore::get().getAccent();
    // The uint8 cast picks the 0..255 form of withAlpha(), 0x33 being 51 of 255 or 20%; the float
    // form expects 0..1.
    g.setColour (spaceLock ? accent.withAlpha ((juce::uint8) 0x33) : juce::Colour (0x10FFFFFF));
    g.fillRoundedRectangle (spaceHintArea, 4.0f * s);
    g.setColour (spaceLock ? accent.withAlpha ((juce::uint8) 0xCC) : juce::Colour (0x2AFFFFFF));
    g.drawRoundedRectangle (spaceHintArea.reduced (0.5f), 4.0f * s, 1.0f);
    g.setFont (VoiceStyle::sairaSemiBold (9.0f));
    g.setColour (spaceLock ? juce::Colours::white : juce::Colour (0xFFB8C4D6));
    g.drawText (spaceLock ? "SPACE: ROLL" : "SPACE: SYNTH", spaceHintArea, juce::Justification::centred, true);

    // Pop-out button: a window with an arrow leaving it.
    {
        const auto c = popOutArea.getCentre();

        if (popOutHover)
        {
            g.setColour (juce::Colour (0xFF1D2838));
            g.fillRoundedRectangle (popOutArea, 4.0f * s);
        }

        g.setColour (popOutHover ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.drawRect (juce::Rectangle<float> (c.x - 5.0f * s, c.y - 2.0f * s, 7.0f * s, 7.0f * s), 1.2f * s);
        juce::Path arrow;
        // Two strokes in one path: the shaft, then the head as a corner drawn through the shaft's
        // tip.
        arrow.startNewSubPath (c.x + 0.5f * s, c.y - s);
        arrow.lineTo (c.x + 5.0f * s, c.y - 5.5f * s);
        arrow.startNewSubPath (c.x + 1.5f * s, c.y - 5.5f * s);
        arrow.lineTo (c.x + 5.0f * s, c.y - 5.5f * s);
        arrow.lineTo (c.x + 5.0f * s, c.y - 2.0f * s);
        g.strokePath (arrow, juce::PathStrokeType (1.3f * s));
    }

    // Close button.
    {
        const auto c = closeArea.getCentre();

        if (closeHover)
        {
            g.setColour (juce::Colour (0xD9D92626));
            g.fillRoundedRectangle (closeArea, 4.0f * s);
        }

        g.setColour (closeHover ? juce::Colours::white : juce::Colour (0xFF94A3B8));
        g.drawLine (c.x - 4.0f * s, c.y - 4.0f * s, c.x + 4.0f * s, c.y + 4.0f * s, 1.4f * s);
        g.drawLine (c.x - 4.0f * s, c.y + 4.0f * s, c.x + 4.0f * s, c.y - 4.0f * s, 1.4f * s);
    }

    // Resize grip.
    {
        const float r = card.getRight(), b = card.getBottom();
        juce::Path corner;
        corner.addTriangle (r - 2.0f * s, b - 20.0f * s, r - 2.0f * s, b - 2.0f * s, r - 20.0f * s, b - 2.0f * s);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (gripHover ? 0x2E : 0x14)));
        g.fillPath (corner);
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (gripHover ? 0xC0 : 0x60)));

        // Each value is a diagonal's distance from the corner, so the three lines grow longer away
        // from it.
        for (const float a : { 5.0f, 9.5f, 14.0f })
            g.drawLine (r - a * s, b - 4.0f * s, r - 4.0f * s, b - a * s, 1.2f * s);
    }
}

juce::Rectangle<float> BuiltInSynthShell::placeholderCard() const
{
    const float s = uiScale();
    // Centred in the shell, neither limited to its size nor moved by the card's offset.
    return juce::Rectangle<float> (320.0f * s, 110.0f * s).withCentre (getLocalBounds().toFloat().getCentre());
}

juce::Rectangle<float> BuiltInSynthShell::redockButton() const
{
    const float s = uiScale();
    const auto card = placeholderCard();
    const float w = std::max (textWidth (VoiceStyle::juraSemiBold (11.5f), "Re-dock") + 24.0f * s, 88.0f * s);
    const float h = 26.0f * s;
    return { card.getCentreX() - w / 2.0f, card.getBottom() - 14.0f * s - h, w, h };
}

void BuiltInSynthShell::paintDetached (juce::Graphics& g)
{
    const float s = uiScale();
    const auto card = placeholderCard();
    redockArea = redockButton();

    g.fillAll (kShellFill);
    g.setColour (juce::Colour (0xF20D1322));
    g.fillRoundedRectangle (card, 8.0f * s);
    g.setColour (juce::Colour (0xFF334155));
    g.drawRoundedRectangle (card.reduced (0.5f), 8.0f * s, 1.0f);

    g.setFont (VoiceStyle::juraSemiBold (13.0f));
    g.setColour (juce::Colour (0xFFC4D0E2));
    g.drawText (pageTitle() + " is floating", card.withHeight (card.getHeight() - 38.0f * s), juce::Justification::centred,
                true);

    const bool hovered = redockArea.contains (hoverPos);
    const auto accent = ThemeStore::get().getAccent();
    g.setColour (hovered ? accent.withAlpha ((juce::uint8) 0x40) : juce::Colour (0x14FFFFFF));
    g.fillRoundedRectangle (redockArea, 6.0f * s);
    g.setColour (hovered ? accent : juce::Colour (0x2EFFFFFF));
    g.drawRoundedRectangle (redockArea.reduced (0.5f), 6.0f * s, 1.0f);
    g.setFont (VoiceStyle::juraSemiBold (11.5f));
    g.setColour (juce::Colours::white);
    g.drawText ("Re-dock", redockArea, juce::Justification::centred, true);
}

//==================================================================================================
void BuiltInSynthShell::mouseMove (const juce::MouseEvent& event)
{
    hoverPos = event.position;

    if (detached)
    {
        redockArea = redockButton();
        gripHover = popOutHover = closeHover = false;
        setMouseCursor (redockArea.contains (hoverPos) ? juce::MouseCursor::PointingHandCursor
                                                       : juce::MouseCursor::NormalCursor);
        repaint();
        return;
    }

    layoutHeaderAreas();
    const auto card = cardBounds();
    gripHover = gripBounds().contains (hoverPos);
    popOutHover = popOutArea.contains (hoverPos);
    closeHover = closeArea.contains (hoverPos);
    const bool overHeader = card.contains (hoverPos) && hoverPos.y < card.getY() + (float) synthHeaderBarHeight();

    // The first match wins; the buttons come before the header because they lie inside it.
    setMouseCursor (gripHover                  ? juce::MouseCursor::BottomRightCornerResizeCursor
                    : popOutHover || closeHover ? juce::MouseCursor::PointingHandCursor
                    : overHeader                ? juce::MouseCursor::DraggingHandCursor
                                                : juce::MouseCursor::NormalCursor);
    repaint();
}

void BuiltInSynthShell::mouseDown (const juce::MouseEvent& event)
{
    hoverPos = event.position;
    const auto p = event.position;

    if (detached)
    {
        // Worked out afresh instead of read from redockArea, which is set only by painting and
        // mouse moves.
        if (redockButton().contains (p) && onRedock != nullptr)
            onRedock();

        return;
    }

    layoutHeaderAreas();
    const auto card = cardBounds();

    // Buttons and pill are tested before the header they stand in; otherwise a click on them would
    // start a move.
    if (popOutArea.contains (p))
    {
        if (onDetach != nullptr)
            onDetach();
    }
    else if (closeArea.contains (p))
    {
        if (onClose != nullptr)
            onClose();
    }
    else if (spaceHintArea.contains (p))
    {
        auto& settings = Settings::get();
        // Changed and saved before the callback, so a listener reads the new mode.
        settings.synthSpaceLock = ! settings.synthSpaceLock;

        if (saveSettings != nullptr)
            saveSettings();

        if (onSpaceModeChanged != nullptr)
            onSpaceModeChanged();

        repaint();
    }
    else if (gripBounds().contains (p))
    {
        dragMode = resizingCard;
        dragStartPos = p;
        // Drags are reckoned from this starting state, not from step to step, so limits hit on the
        // way leave no lasting error.
        dragStartCard = card;
    }
    else if (card.contains (p) && p.y < card.getY() + (float) synthHeaderBarHeight())
    {
        dragMode = movingCard;
        dragStartPos = p;
        dragStartOffset = { cardOffsetX, cardOffsetY };
    }
}

void BuiltInSynthShell::mouseDrag (const juce::MouseEvent& event)
{
    const auto p = event.position;
    const float s = uiScale();
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (dragMode == resizingCard)
    {
        // The lower limit shrinks with the shell so that it cannot exceed the upper one.
        const float w = juce::jlimit (std::min (kMinCardWidth * s, width - kEdgeMargin * s), width - kEdgeMargin * s,
                                      dragStartCard.getWidth() + (p.x - dragStartPos.x));
        const float h = juce::jlimit (std::min (kMinCardHeight * s, height - kEdgeMargin * s), height - kEdgeMargin * s,
                                      dragStartCard.getHeight() + (p.y - dragStartPos.y));
        cardWidth = w;
        cardHeight = h;
        // The top-left corner stays where it was.
        cardOffsetX = dragStartCard.getX() - (width - w) / 2.0f;
        // Undoes the centring in cardBounds(). In a 720-high shell, a 500-high card at y = 110
        // dragged 100 taller would centre at 60, so the offset becomes 50 and y stays 110.
        cardOffsetY = dragStartCard.getY() - (height - h) / 2.0f;
    }
    else if (dragMode == movingCard)
    {
        cardOffsetX = juce::jlimit (-kMaxOffset, kMaxOffset, dragStartOffset.x + (p.x - dragStartPos.x));
        cardOffsetY = juce::jlimit (-kMaxOffset, kMaxOffset, dragStartOffset.y + (p.y - dragStartPos.y));
    }
    else
    {
        return;
    }

    // Dragging the card leaves the shell's own size alone, so the layout has to be requested.
    resized();
    repaint();
}

void BuiltInSynthShell::mouseUp (const juce::MouseEvent&)
{
    dragMode = noDrag;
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
    // Inset by half a pixel so the one-pixel outline falls on whole pixels and is not clipped at
    // the button's edge.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) button.getWidth() - 1.0f, (float) button.getHeight() - 1.0f);
    g.setColour (juce::Colour (down ? 0xFF24334A : highlighted ? 0xFF1D2838 : 0x14FFFFFF));
    g.fillRoundedRectangle (area, 4.0f * s);
    g.setColour (juce::Colour (highlighted ? 0xFF64748B : 0xFF334155));
    g.drawRoundedRectangle (area, 4.0f * s, 1.0f);
}

void BuiltInSynthShell::ShellPillLnF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    g.setFont (VoiceStyle::juraSemiBold (11.0f));
    // A toggled-on button keeps the bright text without the mouse over it.
    g.setColour (highlighted || button.getToggleState() ? juce::Colours::white : juce::Colour (0xFFB8C4D6));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}
