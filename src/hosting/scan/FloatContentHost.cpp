/*
 * Hosts a detached synth's component below a header bar with three pills: re-dock, pin and space
 * key. Pill geometry depends on the UI scale and the pin setting, so painting and the move, press
 * and release handlers refresh it before use. A press arms one pill and a release on that same
 * pill runs its action. A timer watches the UI scale and, when it changes, resizes the enclosing
 * window so the content area keeps its height.
 */
#include "hosting/scan/FloatContentHost.h"

#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

#include <cmath>

namespace
{
constexpr int kHeaderHeight = 32, kMinWidth = 220;
constexpr int kMinPercent = 100, kMaxPercent = 200;

// Header sizes follow the scale only between 100 and 200 percent; a setting of 80 counts as 100.
int clampedPercent (int percent) { return juce::jlimit (kMinPercent, kMaxPercent, percent); }
int currentPercent() { return clampedPercent (Settings::get().getUiScalePercent()); }

juce::Colour scaledRgb (juce::Colour c, float factor)
{
    // The product is truncated, so 200 at two thirds becomes 133. Factors must not exceed 1, or a
    // bright channel would no longer fit in a byte.
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) (int) ((float) v * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** One header pill: the mixer's floating header look, drawn s lower while pressed and outlined on
    its own rectangle. */
void drawPill (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, bool hovered,
               bool active, bool pressed, float s)
{
    const auto accent = ThemeStore::get().getAccent();
    const auto drawn = pressed ? area.translated (0.0f, s) : area;
    const float corner = 3.0f * s;

    const auto top = active ? scaledRgb (accent, 0.86956525f) : juce::Colour (hovered ? 0xE8101820 : 0xE0080C14);
    const auto bottom = active ? scaledRgb (accent, 0.6666667f) : juce::Colour (0xF0040810);
    g.setGradientFill (juce::ColourGradient::vertical (top, drawn.getY(), bottom, drawn.getBottom()));
    g.fillRoundedRectangle (drawn, corner);

    const auto outline = active ? scaledRgb (accent, 0.6666667f)
                                : hovered ? accent.withAlpha ((juce::uint8) 0xE6) : juce::Colour (0xFF475569);
    g.setColour (outline);
    // The line never gets thinner than 0.8, so the outline stays visible at small scales.
    g.drawRoundedRectangle (drawn, corner, std::max (0.8f, 0.8f * s));

    g.setColour (hovered || active ? juce::Colours::white : juce::Colour (0xFF94A3B8));
    g.setFont (VoiceStyle::juraSemiBold (10.0f));
    g.drawText (text, drawn.toNearestInt(), juce::Justification::centred, true);
}
} // namespace

int synthHeaderBarHeightAt (int scalePercent)
{
    // At 125 percent the bar is 32 * 1.25 = 40 pixels high.
    return juce::roundToInt (kHeaderHeight * clampedPercent (scalePercent) / 100.0);
}

int synthHeaderMinWidthAt (int scalePercent)
{
    return juce::roundToInt (kMinWidth * clampedPercent (scalePercent) / 100.0);
}

int synthHeaderBarHeight() { return synthHeaderBarHeightAt (currentPercent()); }
int synthHeaderMinWidth() { return synthHeaderMinWidthAt (currentPercent()); }

// Swaps the old header height for the new one and leaves the content area alone: 400 by 532 going
// from 100 to 150 percent becomes 400 by 548, as the header grows from 32 to 48. The width is only
// raised to the minimum, here 330, and never reduced.
juce::Point<int> followUiScale (juce::Point<int> windowSize, int oldPercent, int newPercent)
{
    const int oldHeader = juce::roundToInt (oldPercent * kHeaderHeight / 100.0);
    const int newHeader = synthHeaderBarHeightAt (newPercent);
    return { std::max (windowSize.x, synthHeaderMinWidthAt (newPercent)),
             std::max (1, windowSize.y - oldHeader + newHeader) };
}

//==================================================================================================
FloatContentHost::PillLayout FloatContentHost::layoutPills (float s, bool pinned)
{
    PillLayout pills;
    const float top = 6.0f * s, height = 20.0f * s;
    pills.redock = { 6.0f * s, top, 58.0f * s, height };
    // The pinned pill is 8 units wider. At scale 1 it spans 68 to 126 instead of 68 to 118, which
    // moves the space pill's left edge from 122 to 130.
    pills.pin = { 68.0f * s, top, (pinned ? 58.0f : 50.0f) * s, height };
    pills.space = { pills.pin.getRight() + 4.0f * s, top, 92.0f * s, height };
    return pills;
}

// Starts from the present scale, so the first timer tick does not resize a window already made for
// it.
FloatContentHost::FloatContentHost() : scalePercent (currentPercent())
{
    startTimer (kScaleFollowMs);
}

FloatContentHost::~FloatContentHost()
{
    content = nullptr;
    onRedock = nullptr;
    onPinToggle = nullptr;
    onSpaceToggled = nullptr;
    stopTimer();
}

std::unique_ptr<FloatContentHost> createFloatContentHost()
{
    return std::make_unique<FloatContentHost>();
}

void FloatContentHost::setContent (juce::Component* component, bool fill)
{
    content = component;
    fillContent = fill;

    if (component != nullptr)
    {
        addAndMakeVisible (component);
        // Adding a child does not lay it out, and this host's own size has not changed, so the
        // layout is run by hand.
        resized();
    }
}

void FloatContentHost::resized()
{
    auto* c = content.getComponent();

    if (c == nullptr)
        return;

    const int hh = synthHeaderBarHeight();
    const int below = std::max (0, getHeight() - hh);

    // Filling content takes the whole area below the header. Other content keeps its size and is
    // centred: 300 by 200 in a 400 by 532 host with a 32 pixel header lands at 50, 182. Content
    // larger than the area is held at the left edge and just below the header, so it never covers
    // the pills.
    if (fillContent)
        c->setBounds (0, hh, getWidth(), below);
    else
        c->setTopLeftPosition (std::max (0, (getWidth() - c->getWidth()) / 2),
                               hh + std::max (0, (below - c->getHeight()) / 2));
}

void FloatContentHost::updatePillAreas()
{
    const auto pills = layoutPills (Settings::get().getUiScale(), Settings::get().detachedSynthOnTop);
    redockButton = pills.redock;
    pinButton = pills.pin;
    spaceButton = pills.space;
}

void FloatContentHost::paint (juce::Graphics& g)
{
    auto& settings = Settings::get();
    const float s = settings.getUiScale();
    const bool pinned = settings.detachedSynthOnTop;
    const bool spaceLock = settings.synthSpaceLock;
    const int w = getWidth(), h = getHeight();
    const int hh = synthHeaderBarHeight();

    g.fillAll (juce::Colour (0xFF0A0E18));
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xFF161D2B), 0.0f, juce::Colour (0xFF0A0E18), (float) hh));
    g.fillRect (0, 0, w, std::min (h, hh));
    g.setColour (juce::Colour (0x14FFFFFF));
    g.fillRect (4, 0, w - 8, 1);
    g.setColour (juce::Colour (0x50000000));
    g.fillRect (0, hh - 1, w, 1);

    updatePillAreas();
    drawPill (g, redockButton, "RE-DOCK", hoverRedock, false, pressedRedock, s);
    drawPill (g, pinButton, pinned ? "PINNED" : "AUTO", hoverPin, pinned, pressedPin, s);
    drawPill (g, spaceButton, spaceLock ? "SPACE: ROLL" : "SPACE: SYNTH", hoverSpace, spaceLock, pressedSpace, s);

    const float right = spaceButton.getRight();
    const int captionX = (int) (right + 8.0f * s);
    g.setColour (juce::Colour (0xFF64748B));
    g.setFont (VoiceStyle::juraMedium (10.0f));
    // The caption gets what is left between the space pill and the right margin. In a 400 pixel
    // wide host at scale 1, unpinned, it starts at 222 and is 172 wide; the clamp to 0 covers
    // narrow hosts.
    g.drawText (pinned ? "Stays above all windows" : "Hover piano roll to hide, hover away to show",
                captionX, (int) (6.0f * s), std::max (0, w - juce::roundToInt (6.0f * s) - captionX), (int) (20.0f * s),
                juce::Justification::centredLeft, true);
}

//==================================================================================================
void FloatContentHost::mouseMove (const juce::MouseEvent& e)
{
    updatePillAreas();
    const auto p = e.position;
    const auto near = [p] (juce::Rectangle<float> r) { return r.expanded (kHoverMarginPx).contains (p); };
    const bool redock = near (redockButton), pin = near (pinButton), space = near (spaceButton);

    // Mouse moves come often, so the cursor and the repaint are left alone unless a hover flag
    // changes.
    if (redock == hoverRedock && pin == hoverPin && space == hoverSpace)
        return;

    hoverRedock = redock;
    hoverPin = pin;
    hoverSpace = space;
    setMouseCursor (redock || pin || space ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void FloatContentHost::mouseExit (const juce::MouseEvent&)
{
    if (! (hoverRedock || hoverPin || hoverSpace))
        return;

    hoverRedock = hoverPin = hoverSpace = false;
    repaint();
}

void FloatContentHost::mouseDown (const juce::MouseEvent& e)
{
    updatePillAreas();
    const auto p = e.position;

    // A press in the hover margin selects nothing: only the pill itself arms its action.
    if (redockButton.contains (p))
        pressedRedock = true;
    else if (pinButton.contains (p))
        pressedPin = true;
    else if (spaceButton.contains (p))
        pressedSpace = true;
    else
        return;

    repaint();
}

void FloatContentHost::mouseUp (const juce::MouseEvent& e)
{
    updatePillAreas();
    const auto p = e.position;

    // The release must fall on the pill that was pressed, so dragging off a pill cancels its
    // action.
    if (pressedSpace && spaceButton.contains (p))
    {
        pressedSpace = false;
        auto& settings = Settings::get();
        settings.synthSpaceLock = ! settings.synthSpaceLock;
        // Stored before the callback runs, so a listener that reads the setting sees the new
        // value.
        settings.save();

        if (onSpaceToggled)
            onSpaceToggled();

        repaint();
    }
    else if (pressedRedock && redockButton.contains (p) && onRedock)
    {
        // The owner deletes this host from here on: nothing of it is touched afterwards.
        pressedRedock = false;
        onRedock();
    }
    else if (pressedPin && pinButton.contains (p) && onPinToggle)
    {
        pressedPin = false;
        onPinToggle();
    }
    else
    {
        // Reached when the release misses the armed pill or its callback is unset; all three flags
        // are dropped so no pill stays drawn as pressed.
        pressedSpace = pressedRedock = pressedPin = false;
        repaint();
    }
}

//==================================================================================================
void FloatContentHost::timerCallback()
{
    const int p = currentPercent();

    if (p == scalePercent)
        return;

    // The old percentage is kept because followUiScale needs it to know how much of the window
    // height was header.
    const int old = scalePercent;
    scalePercent = p;

    auto* top = getTopLevelComponent();

    // Without an enclosing window the host is its own top-level component, and its size is left to
    // whoever set it.
    if (top != nullptr && top != this)
    {
        auto* peer = top->getPeer();

        // A maximised window keeps its size; only the host's layout follows.
        if (peer == nullptr || ! peer->isFullScreen())
        {
            const auto size = followUiScale ({ top->getWidth(), top->getHeight() }, old, p);
            top->setSize (size.x, size.y);
        }
    }

    // Run explicitly because setSize lays nothing out when the size stays the same, and a
    // full-screen window is not resized at all, yet the header height has changed.
    resized();
    repaint();
}
