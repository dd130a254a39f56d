/*
 * Lays out the roll's small notices and fixed buttons from sizes the caller passes in, without
 * keeping state, so the calls have no required order. Text boxes grow with their measured text
 * from a scaled minimum up to the room available. That room has an unscaled floor of its own,
 * which keeps the width positive in a very narrow roll.
 */
#include "roll/view/overlays/RollNotices.h"

#include <cmath>

namespace RollNotices
{
namespace
{
constexpr float kButtonSize = 24.0f;
constexpr float kButtonMargin = 8.0f;
constexpr float kButtonGap = 28.0f;
constexpr float kScanTrackWidth = 220.0f;
constexpr float kScanFillMinWidth = 2.0f;
} // namespace

CornerButtons cornerButtons (juce::Rectangle<float> grid, float gridBottom, float s) noexcept
{
    // Both buttons hang below gridBottom, and the 28s step leaves 4s between them.
    const float x = grid.getRight() - kButtonSize * s - kButtonMargin * s;
    return { { x, gridBottom, kButtonSize * s, kButtonSize * s },
             { x, gridBottom + kButtonGap * s, kButtonSize * s, kButtonSize * s } };
}

juce::Rectangle<float> shortcutsButton (juce::Rectangle<float> grid, float s) noexcept
{
    return { grid.getX() + 6.0f * s, grid.getBottom() - 25.0f * s, 18.0f * s, 20.0f * s };
}

juce::String scanProgressText (float progress)
{
    // Truncating keeps 100% for full progress: 0.999 still reads 99%.
    return "Analyzing... " + juce::String (static_cast<int> (progress * 100.0f)) + "%";
}

ScanProgressBox scanProgressBox (juce::Point<float> gridCentre, float progress) noexcept
{
    // 110 is half the track's width, which centres the track; the box adds 10 px on either side.
    const float left = gridCentre.x - 110.0f;
    const float top = gridCentre.y - 14.0f;
    const float fillWidth = progress * kScanTrackWidth;

    ScanProgressBox b;
    b.box = { left - 10.0f, top - 8.0f, 240.0f, 44.0f };
    b.textArea = { left - 10.0f, top - 8.0f, 240.0f, 16.0f };
    b.track = { left, top + 2.0f, kScanTrackWidth, 24.0f };

    // At 0.005 the fill would be 1.1 px wide and stays empty; at 0.01 it is 2.2 px and appears.
    if (fillWidth > kScanFillMinWidth)
        b.fill = { left, top + 2.0f, fillWidth, 24.0f };

    b.cancel = { left + 234.0f, top + 6.0f, 16.0f, 16.0f };
    return b;
}

juce::Rectangle<float> disabledBox (juce::Rectangle<float> grid, float titleWidth, float detailWidth, float s) noexcept
{
    // The outer minimum lets the grid win over the text: at s = 1 a grid 200 wide gives 184,
    // although the box would otherwise be at least 280.
    const float width = std::min (std::max (280.0f * s, std::max (titleWidth, detailWidth) + 48.0f * s),
                                  std::max (120.0f, grid.getWidth() - 16.0f * s));
    return juce::Rectangle<float> (width, 80.0f * s).withCentre (grid.getCentre());
}

BannerLayout bannerLayout (float rollWidth, float rollHeight, float rise, float titleWidth, float detailWidth,
                           float s) noexcept
{
    // A 54s text block: the title line 26s, a gap of 8s, the detail line 20s.
    BannerLayout b;
    b.centreX = rollWidth / 2.0f;
    b.textTop = rollHeight / 2.0f - rise - 27.0f * s;
    b.textWidth = std::min (std::max (520.0f * s, std::max (titleWidth, detailWidth) + 32.0f * s),
                            std::max (160.0f, rollWidth - 40.0f * s));
    const float boxWidth = b.textWidth + 40.0f * s;
    // The height of 78s is the 54s text block plus 12s above and below; the sides get 20s each.
    b.box = { b.centreX - boxWidth / 2.0f, b.textTop - 12.0f * s, boxWidth, 78.0f * s };
    return b;
}

juce::Rectangle<float> keyboardWarning (juce::Rectangle<float> grid, float textWidth, float s) noexcept
{
    const float width = std::min (std::max (320.0f * s, textWidth + 24.0f * s),
                                  std::max (120.0f, grid.getWidth() - 16.0f * s));
    // The box ends 32s above the grid's bottom, which clears the shortcuts button, whose top is at
    // 25s.
    return { grid.getCentreX() - width / 2.0f, grid.getBottom() - 26.0f * s - 32.0f * s, width, 26.0f * s };
}

juce::String recArmedActionWord (bool capturePanelOpen)
{
    return capturePanelOpen ? "close" : "settings";
}

juce::Rectangle<float> recArmedBadge (float rollWidth, float gridTop, float recWidth, float actionWidth,
                                      float s) noexcept
{
    // The terms run from left to right: 26s before the first text, 10s between the two, 8s after
    // the second.
    const float width = std::max (186.0f * s, 26.0f * s + recWidth + 10.0f * s + actionWidth + 8.0f * s);
    return { rollWidth - width - 52.0f * s, gridTop + 10.0f * s, width, 26.0f * s };
}

float recArmedDotAlpha (double milliseconds) noexcept
{
    // The opacity swings between 0.44 and 1, so the dot never disappears.
    return 0.72f + 0.28f * static_cast<float> (std::sin (milliseconds / 280.0));
}

float customNoteDialogTop (float currentTop, float newHeight, float rollHeight, float gridTop) noexcept
{
    if (currentTop < gridTop)
        return gridTop;

    // A dialog at 500 that grows to 320 in a roll 700 high moves up to 376.
    return std::min (rollHeight - newHeight - 4.0f, currentTop);
}
} // namespace RollNotices
