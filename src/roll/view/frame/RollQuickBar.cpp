/*
 * Fits the quick bar's column to the room left in the grid, sets how strongly its buttons are
 * drawn and moves its flyouts. The measures come first, since the buttons and the collapse tab are
 * placed from them. Only stepFlyout changes state: it is called once per frame, with a time from
 * the same clock as the flyout's leaveMs.
 */
#include "roll/view/frame/RollQuickBar.h"

#include "ui/foundation/Settings.h"

#include <cmath>

namespace RollQuickBar
{
float sizeFactor (float freeHeight, float uiScale) noexcept
{
    const float full = kFullHeight * uiScale;

    // At UI scale 1, 250 px free gives 250 / 359, about 0.70, while 150 px would give 0.42 and is
    // held at 0.55.
    if (freeHeight > 120.0f && freeHeight < full)
        return uiScale * std::max (kSmallestFactor, freeHeight / full);

    return uiScale;
}

Measures computeMeasures (juce::Rectangle<float> grid, float gridBottom, float helpOverlayTop, int componentWidth,
                          float uiScale) noexcept
{
    const float bottom = std::min ({ gridBottom - 4.0f, grid.getBottom(), helpOverlayTop });
    const float freeHeight = bottom - (grid.getY() + 8.0f * uiScale) - 6.0f;

    Measures m;
    m.s = sizeFactor (freeHeight, uiScale);
    m.width = 36.0f * m.s;
    m.height = 33.0f * m.s;
    m.gap = 5.0f * m.s;
    m.x = static_cast<float> (componentWidth) - m.width - 4.0f * m.s;
    m.gridTop = grid.getY();
    return m;
}

juce::Rectangle<float> tabBounds (const Measures& m, int componentWidth, bool collapsed) noexcept
{
    // Nine rows and the eight gaps between them lie above the open column's tab.
    const float y = collapsed ? m.gridTop + 8.0f * m.s
                              : m.gridTop + 8.0f * m.s + 8.0f * m.gap + 9.0f * m.height + 4.0f;
    return { static_cast<float> (componentWidth) - 38.0f * m.s, y, 32.0f * m.s, 18.0f * m.s };
}

ButtonLook actionButtonLook (int k, const RollQuickBarState& bar, bool noteSelected) noexcept
{
    const bool joinOpen = k == kJoinButton && bar.joinFlyout.open;
    const bool active = bar.quickBarHoverIndex == k || joinOpen;
    const float strength = noteSelected || joinOpen ? 1.0f : 0.35f;

    ButtonLook look;
    look.active = active;
    // An open Join panel without a selected note is active but keeps the neutral gradient.
    look.accent = active && noteSelected;
    look.alpha = (active ? bar.quickBarOpacity : bar.quickBarOpacity * 0.75f) * strength;
    return look;
}

bool stepFlyout (RollQuickBarState::Flyout& flyout, double nowMs) noexcept
{
    // Runs before the target is chosen, so the slide back starts in the same frame as the close.
    if (flyout.closing && nowMs - flyout.leaveMs > kCloseDelayMs)
    {
        flyout.open = false;
        flyout.closing = false;
    }

    const float target = flyout.open ? 1.0f : 0.0f;

    if (target != flyout.animTarget)
    {
        flyout.animStartMs = nowMs;
        // Must read anim before it is recomputed below, or a reversed slide would jump.
        flyout.animFrom = flyout.anim;
        flyout.animTarget = target;
    }

    const double t = juce::jlimit (0.0, 1.0, (nowMs - flyout.animStartMs) / kSlideMs);
    // Cubic ease-out: half the time, 90 ms, already covers 0.875 of the way.
    const double eased = 1.0 - std::pow (1.0 - t, 3.0);
    flyout.anim = flyout.animFrom + (target - flyout.animFrom) * static_cast<float> (eased);
    // A pending close keeps the frames coming even when the slide is done; without them nothing
    // would notice the delay running out.
    return t < 1.0 || flyout.closing;
}
} // namespace RollQuickBar

void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, bool pointingLeft)
{
    const float s = Settings::get().getUiScale();
    const float cx = area.getCentreX(), cy = area.getCentreY();
    // The sign puts the two ends opposite the tip, which lies at cx - dx.
    const float dx = (pointingLeft ? 3.2f : -3.2f) * s;

    juce::Path chevron;
    chevron.startNewSubPath (cx + dx, cy - 4.5f * s);
    chevron.lineTo (cx - dx, cy);
    chevron.lineTo (cx + dx, cy + 4.5f * s);
    g.strokePath (chevron, juce::PathStrokeType (1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
