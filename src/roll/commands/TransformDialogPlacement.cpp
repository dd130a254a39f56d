/*
 * Computes the rectangle of a transform dialog from the roll's size and the UI scale. The kind is
 * looked up twice, first for the base size, then for the position rule, so a new kind needs an
 * entry in both switches. Only the dialog's size is scaled; the margins stay the same at every
 * scale.
 */
#include "roll/commands/TransformDialogPlacement.h"

#include <algorithm>

namespace
{
struct BaseSize
{
    int width = 0, height = 0;
};

// A kind without an entry gets a zero width, which placeTransformDialog answers with an empty
// rectangle.
BaseSize baseSizeOf (TransformDialogKind kind) noexcept
{
    switch (kind)
    {
        case TransformDialogKind::arpeggiator: return { 460, 360 };
        case TransformDialogKind::tuning:      return { 460, 480 };
        case TransformDialogKind::unison:      return { 420, 352 };
        case TransformDialogKind::chop:        return { 520, 734 };
        case TransformDialogKind::lfo:         return { 480, 430 };
        case TransformDialogKind::quantize:    return { 568, 300 };
        case TransformDialogKind::groove:      return { 520, 286 };
        case TransformDialogKind::strum:       return { 480, 430 };
        case TransformDialogKind::ramp:        return { 448, 440 };
    }

    return {};
}

// Dialogs keep clear of the roll's edge and of the strip above the grid.
constexpr int kEdgeMargin = 10;
constexpr int kRightMargin = 20;
constexpr int kTopMargin = 30;
constexpr int kBottomMargin = 70;

// In these helpers the left or top margin wins when the roll is too small, so the dialog's near
// edge stays inside and its far edge may run over.
int nearRightEdge (int W, int w) noexcept { return std::max (kEdgeMargin, W - w - kRightMargin); }
int centredVertically (int H, int h) noexcept { return std::max (kTopMargin, (H - h) / 2); }
// A dialog 734 high on a roll 800 high gives 800 - 734 - 70 = -4, so it starts at 30 and the
// bottom margin shrinks.
int aboveBottom (int H, int h) noexcept { return std::max (kTopMargin, H - h - kBottomMargin); }
} // namespace

juce::Rectangle<int> placeTransformDialog (TransformDialogKind kind, int W, int H, float s)
{
    const auto base = baseSizeOf (kind);

    if (base.width == 0)
        return {};

    const int w = static_cast<int> (static_cast<float> (base.width) * s);
    const int h = static_cast<int> (static_cast<float> (base.height) * s);

    switch (kind)
    {
        // With W = 1200 and w = 460 the centre lies at 800, so x = 570. With W = 600 that rule
        // gives 170, but the right margin limits it to 130.
        case TransformDialogKind::arpeggiator:
            return { std::max (kEdgeMargin, std::min (2 * W / 3 - w / 2, W - w - kEdgeMargin)), centredVertically (H, h), w, h };
        case TransformDialogKind::tuning:
            return { nearRightEdge (W, w), centredVertically (H, h), w, h };
        case TransformDialogKind::unison:
        case TransformDialogKind::chop:
        case TransformDialogKind::lfo:
        case TransformDialogKind::strum:
        case TransformDialogKind::ramp:
            return { nearRightEdge (W, w), aboveBottom (H, h), w, h };
        // With h = 300, a roll 1000 high puts the top at 620, while at 800 the bottom limit of 492
        // comes before 62 percent, 496.
        case TransformDialogKind::quantize:
        case TransformDialogKind::groove:
            // Low enough to leave the notes above it visible, never off the roll's bottom.
            return { std::max (0, (W - w) / 2), std::max (0, std::min (std::max (0, H - h - 8), static_cast<int> (0.62 * H))), w, h };
    }

    return {};
}
