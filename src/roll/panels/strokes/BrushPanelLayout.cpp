/*
 * Places the BRUSH card's corner, then chains its rows downwards from it, so a changed row height
 * or gap moves the rows below. Text rows and the card's width grow with the scale, while insets,
 * gaps and the track stay fixed. The two slider functions undo each other between 0.05 and 1.
 */
#include "roll/panels/strokes/BrushPanelLayout.h"

#include <algorithm>

namespace
{
constexpr float kWidth = 236.0f;
constexpr float kScaledHeight = 89.0f, kFixedHeight = 75.0f;
constexpr float kRightMargin = 52.0f;
constexpr float kTopGap = 6.0f;
/** The card's top stays this far above the roll's bottom at the lowest. */
constexpr float kBottomKeep = 60.0f;
constexpr float kInset = 14.0f;
constexpr float kTitleStripHeight = 18.0f;
constexpr float kTrackHeight = 6.0f;
constexpr float kCheckBox = 13.0f;
constexpr float kSimplifyFloor = 0.05f;
} // namespace

float brushSimplifyAt (juce::Rectangle<float> slider, float x) noexcept
{
    const float along = slider.getWidth() > 0.0f ? (x - slider.getX()) / slider.getWidth() : 0.0f;
    // Halfway along gives 0.5 * 0.95 + 0.05 = 0.525; a slider without width gives 0.05.
    return std::clamp (along, 0.0f, 1.0f) * (1.0f - kSimplifyFloor) + kSimplifyFloor;
}

float brushSliderFraction (float simplify) noexcept
{
    return std::clamp ((simplify - kSimplifyFloor) / (1.0f - kSimplifyFloor), 0.0f, 1.0f);
}

BrushPanelLayout BrushPanelLayout::make (float uiScale, juce::Rectangle<float> roll, float gridTop, juce::Point<float> offset) noexcept
{
    const float s = std::max (uiScale, 1.0f);
    const float rowHeight = 20.0f * s;
    const float w = kWidth * s;
    // At s = 1.5 this is 133.5 + 75 = 208.5; it is not summed from the rows, so a new row needs
    // these constants raised.
    const float h = kScaledHeight * s + kFixedHeight;

    float x = roll.getRight() - w - kRightMargin * s + offset.x;
    // In a roll narrower than the card the upper limit becomes the roll's left edge, so the left
    // edge wins.
    x = x < roll.getX() ? roll.getX() : std::min (x, std::max (roll.getRight() - w, roll.getX()));

    float y = gridTop + kTopGap + offset.y;
    y = y < gridTop ? gridTop : std::min (y, std::max (roll.getBottom() - kBottomKeep, gridTop));

    BrushPanelLayout l;
    l.panel = { x, y, w, h };
    l.titleStrip = { x, y, w, kTitleStripHeight };

    const float left = x + kInset, width = w - 2.0f * kInset;
    l.titleRow = { left, y + kTitleStripHeight, width, rowHeight };
    l.simplifyRow = { left, l.titleRow.getBottom() + 6.0f, width, rowHeight };
    l.track = { left, l.simplifyRow.getBottom() + 4.0f, width, kTrackHeight };
    // Reaches 5 above the thin track and 7 below it, so a near miss still counts.
    l.sliderHit = { left, l.track.getY() - 5.0f, width, 18.0f };
    l.detailRow = { left, l.simplifyRow.getBottom() + 14.0f, width, 12.0f };
    l.snapRow = { left, l.detailRow.getY() + 10.0f, width, rowHeight };
    l.checkBox = { left, l.snapRow.getCentreY() - kCheckBox / 2.0f, kCheckBox, kCheckBox };
    l.separatorY = l.snapRow.getBottom() + 12.0f;
    l.hint1 = { left, l.separatorY + 9.0f, width, 14.0f * s };
    l.hint2 = l.hint1.translated (0.0f, 14.0f * s);
    return l;
}
