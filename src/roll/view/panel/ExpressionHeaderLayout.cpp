/*
 * Lays out the expression header from left to right: title and toggle, curve tabs, controller
 * tabs, add button, then the buttons of the current lane kind. compute works from plain inputs and
 * returns every rectangle at once; with the panel closed it stops after the title part. What
 * remains between the left content and the right-hand buttons becomes freeBounds.
 */
#include "roll/view/panel/ExpressionHeaderLayout.h"

#include <algorithm>

namespace
{
// Sizes at 100 %; all scale with the UI.
constexpr float kTitleX = 12.0f;
/** The toggle area runs this far past the title: its chevron and a margin. */
constexpr float kToggleTail = 43.0f;
constexpr float kChevronOffset = 15.0f;
// The pitch is the tab width plus a gap of 4, so changing one means changing the other.
constexpr float kTabWidth = 86.0f, kTabPitch = 90.0f, kTabsGap = 8.0f, kMaxTabHeight = 26.0f;
constexpr float kCcTabGap = 4.0f, kMinCcTabWidth = 76.0f, kCcTabMargin = 12.0f;
constexpr float kAddButtonWidth = 28.0f;
constexpr float kMaxButtonHeight = 20.0f, kButtonWidth = 44.0f, kSimpWidth = 40.0f;
constexpr float kStrikeWidth = 52.0f, kReleaseWidth = 66.0f;
constexpr float kRightMargin = 8.0f, kButtonGap = 6.0f, kSimpGap = 4.0f;
constexpr float kContentGap = 10.0f, kClosedContentGap = 12.0f, kMinFreeWidth = 60.0f;
} // namespace

ExpressionHeaderLayout ExpressionHeaderLayout::compute (const Inputs& in)
{
    const float s = in.uiScale;
    const float h = in.height;
    const float top = in.top;
    const float W = in.width;

    ExpressionHeaderLayout layout;
    // titleWidth is already in pixels and is not scaled again; the same holds for ccTabWidth
    // further down.
    layout.headerLeft = in.titleWidth + kToggleTail * s;
    layout.toggleBounds = { 0.0f, top, layout.headerLeft, h };
    layout.titleBox = { static_cast<int> (kTitleX * s), static_cast<int> (top), static_cast<int> (in.titleWidth),
                        static_cast<int> (h) };
    layout.chevronCentre = { kTitleX * s + in.titleWidth + kChevronOffset * s, top + h / 2.0f };
    // Never thinner than one pixel, so the line does not fade at small scales.
    layout.separator = { layout.headerLeft, top + 6.0f * s, std::max (s, 1.0f), h - 12.0f * s };
    layout.panelVisible = in.panelVisible;

    if (! in.panelVisible)
    {
        layout.contentEnd = layout.headerLeft + kClosedContentGap * s;
        const float freeWidth = W - kRightMargin * s - layout.contentEnd;

        // Below 60s freeBounds keeps its default value. At scale 1 a title of 80 puts contentEnd
        // at 135, and a width of 400 then leaves 257.
        if (freeWidth >= kMinFreeWidth * s)
            layout.freeBounds = { static_cast<int> (layout.contentEnd), static_cast<int> (top),
                                  static_cast<int> (freeWidth), static_cast<int> (h) };

        return layout;
    }

    // A height of 30 at scale 1 gives tabs of 24; from 32 upwards they stay at 26 and are centred.
    const float th = std::min (h - 6.0f * s, kMaxTabHeight * s);
    const float ty = top + (h - th) / 2.0f;
    const float firstTab = layout.headerLeft + kTabsGap * s;

    for (int i = 0; i < kCurveTabCount; ++i)
        layout.curveTabs[static_cast<size_t> (i)] = { firstTab + static_cast<float> (i) * kTabPitch * s, ty,
                                                      kTabWidth * s, th };

    // The last curve tab's gap is already included, so the controller tabs can start right here.
    const float tabsEnd = firstTab + static_cast<float> (kCurveTabCount) * kTabPitch * s;
    const float ccPitch = in.ccTabWidth + kCcTabGap * s;
    const int tabbedLanes = std::clamp (in.ccLaneCount, 0, kMaxCcLaneTabs);

    for (int i = 0; i < tabbedLanes; ++i)
        layout.ccLaneTabs.emplace_back (tabsEnd + static_cast<float> (i) * ccPitch, ty, in.ccTabWidth, th);

    // Past eight lanes the "+" follows the last tab rather than slots no tab fills.
    layout.addLaneButton = { tabsEnd + static_cast<float> (tabbedLanes) * ccPitch, ty, kAddButtonWidth * s, th };

    const float bh = std::min (h - 10.0f * s, kMaxButtonHeight * s);
    const float by = top + (h - bh) / 2.0f;
    const float rightButtonX = W - kButtonWidth * s - kRightMargin * s;
    float contentRight = 0.0f;
    float leftmostRightButton = 0.0f;

    // Kind 0 has strike and release following the add button, so they move as lanes are added;
    // only its record button is tied to the right edge.
    if (in.laneKind == 0)
    {
        layout.strikeButton = { layout.addLaneButton.getRight() + 12.0f * s, by, kStrikeWidth * s, bh };
        layout.releaseButton = { layout.strikeButton.getRight() + 4.0f * s, by, kReleaseWidth * s, bh };
        layout.recButton = { rightButtonX, by, kButtonWidth * s, bh };
        contentRight = layout.releaseButton.getRight() + 4.0f * s;
        leftmostRightButton = layout.recButton.getX();
    }
    else
    {
        layout.snapButton = { rightButtonX, by, kButtonWidth * s, bh };
        // The right-hand buttons are placed from right to left, end being the right edge of the
        // next one. At width 1000 and scale 1, snap starts at 948, record at 898 and simp at 854;
        // for kind 4 the lock button takes 898 and moves the other two 50 further left.
        float end = layout.snapButton.getX() - kButtonGap * s;

        if (in.laneKind == 4)
        {
            layout.lockButton = { end - kButtonWidth * s, by, kButtonWidth * s, bh };
            end = layout.lockButton.getX() - kButtonGap * s;
        }

        layout.recButton = { end - kButtonWidth * s, by, kButtonWidth * s, bh };
        layout.simpButton = { layout.recButton.getX() - kSimpGap * s - kSimpWidth * s, by, kSimpWidth * s, bh };
        contentRight = layout.addLaneButton.getRight() + 4.0f * s;
        leftmostRightButton = layout.simpButton.getX();
    }

    layout.contentEnd = std::max (contentRight + kContentGap * s, layout.headerLeft + kClosedContentGap * s);
    // Goes negative when both sides meet in a narrow header; the test below then leaves freeBounds
    // at its default.
    const float freeWidth = leftmostRightButton - kContentGap * s - layout.contentEnd;

    if (freeWidth >= kMinFreeWidth * s)
        layout.freeBounds = { static_cast<int> (layout.contentEnd), static_cast<int> (top),
                              static_cast<int> (freeWidth), static_cast<int> (h) };

    return layout;
}

juce::String ExpressionHeaderLayout::ccLaneTabLabel (const CcLane& lane)
{
    // A lane's own name wins over its number. The two special values are tested before the general
    // lookup, which is left with the remaining numbers.
    if (lane.name.isNotEmpty())
        return lane.name;

    if (lane.ccNumber == CcLane::kPitchBend)
        return "Pitch Bend";

    if (lane.ccNumber == CcLane::kChannelPressure)
        return "Aftertouch";

    return ccNumberName (lane.ccNumber);
}

float ExpressionHeaderLayout::ccLaneTabWidth (float widestLabel, float uiScale) noexcept
{
    // At scale 1 a widest label of 70 gives 82, while one of 50 stays at the minimum of 76.
    return std::max (kMinCcTabWidth * uiScale, widestLabel + kCcTabMargin * uiScale);
}
