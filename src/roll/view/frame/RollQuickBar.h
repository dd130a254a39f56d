#pragma once

#include "roll/view/state/RollQuickBarState.h"

#include <juce_graphics/juce_graphics.h>

/** The quick bar's measures, looks and slides as plain functions; the painter draws from them
    and stores the rectangles the mouse code tests. */
namespace RollQuickBar
{
/** The column at full size needs this much free height (times the UI scale). */
constexpr float kFullHeight = 359.0f;
constexpr float kSmallestFactor = 0.55f;
/** A flyout closes once this long has passed since the mouse left it, then slides in this long. */
constexpr double kCloseDelayMs = 150.0;
constexpr double kSlideMs = 180.0;
constexpr int kFlipRow = 8;
constexpr int kJoinButton = 3;

/** The size factor s for a free height R: u × max(0.55, R / 359u) while 120 < R < 359u, else u
    (a grid too short for the column keeps the full size). */
float sizeFactor (float freeHeight, float uiScale) noexcept;

struct Measures
{
    float s = 1.0f;
    /** Button width and height, gap (also the corner radius), left edge of the column. */
    float width = 36.0f, height = 33.0f, gap = 5.0f, x = 0.0f;
    float gridTop = 0.0f;

    /** Row k's top: grid top + 8s + k (H + gap). */
    float rowTop (int k) const noexcept { return gridTop + 8.0f * s + static_cast<float> (k) * (height + gap); }
    juce::Rectangle<float> button (int k) const noexcept { return { x, rowTop (k), width, height }; }
};

/** The measures for the grid area, the grid's usable bottom and, while the help overlay is open,
    its card's top (else pass a huge value). */
Measures computeMeasures (juce::Rectangle<float> grid, float gridBottom, float helpOverlayTop, int componentWidth,
                          float uiScale) noexcept;

/** The collapse tab: under the column while open, at the column's top while collapsed. */
juce::Rectangle<float> tabBounds (const Measures& m, int componentWidth, bool collapsed) noexcept;

/** How an action button is drawn. */
struct ButtonLook
{
    float alpha = 0.0f;
    /** The accent gradient instead of the neutral one. */
    bool accent = false;
    /** The icon drawn as on an active button. */
    bool active = false;
};

/** Button k (0 Ramp .. 7 Quantize): hovered buttons are active, the Join button also while its
    panel is open; without a selected note the buttons fade to 35 % (Join not while its panel is
    open). */
ButtonLook actionButtonLook (int k, const RollQuickBarState& bar, bool noteSelected) noexcept;

/** Closed, not closing and slid fully in: nothing to move, no clock to read. */
inline bool isFlyoutAtRest (const RollQuickBarState::Flyout& flyout) noexcept
{
    return ! flyout.open && ! flyout.closing && flyout.animTarget == 0.0f && flyout.anim == 0.0f;
}

/** One frame of a flyout: closes it once its delay has passed, retargets its slide when it opened
    or closed (starting from where the slide stands, so it never jumps) and eases it out over
    180 ms. True while the bar must keep repainting itself. */
bool stepFlyout (RollQuickBarState::Flyout& flyout, double nowMs) noexcept;
} // namespace RollQuickBar

/** A chevron centred in the area, 1.8s wide with round ends, in the current colour. */
void drawChevron (juce::Graphics& g, juce::Rectangle<float> area, bool pointingLeft);
