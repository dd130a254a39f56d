/*
 * Draws one row of a popup menu and turns mouse movement and releases into hover feedback, a
 * delete call and the menu's closing. Painting, hovering and releasing all size the cross's zone
 * the same way from the current width, so the cross is drawn where a release deletes. mouseMove
 * and mouseExit keep deleteHovered, which paint reads only to pick the cross's colour; mouseUp
 * tests the release position afresh.
 */
#include "transforms/lfo_groove_tuning/SavedShapeRow.h"

#include "ui/foundation/VoiceStyle.h"

#include <algorithm>

namespace
{
const juce::Colour kHighlightFill { 0x22ffffff };
const juce::Colour kNameText { 0xffcbd5e1 };
const juce::Colour kCrossHovered { 0xfff87171 };
const juce::Colour kCross { 0xff64748b };

constexpr float kHighlightCorner = 3.0f;
constexpr float kNameSize = 12.0f;
constexpr float kCrossThickness = 1.4f;
constexpr int kCrossInset = 9;
constexpr int kThumbnailX = 5;
constexpr int kThumbnailWidth = 56;
constexpr int kNameX = 68;
// Holds kNameX plus 4 pixels between the name and the cross's zone. At 214 wide the name gets 214
// - 26 - 72 = 116 pixels, from x 68 to 184, and the zone starts at 188.
constexpr int kNameRightGap = 72;
constexpr int kShortestName = 10;
} // namespace

// With false the menu does not trigger the item on a release, so mouseUp has to call
// triggerMenuItem itself.
SavedShapeRow::SavedShapeRow (juce::String rowName, juce::Image picture, std::function<void()> deleteCallback)
    : juce::PopupMenu::CustomComponent (false),
      name (std::move (rowName)),
      thumbnail (std::move (picture)),
      onDelete (std::move (deleteCallback))
{
}

SavedShapeRow::~SavedShapeRow() = default;

void SavedShapeRow::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = kIdealWidth;
    idealHeight = kIdealHeight;
}

bool SavedShapeRow::isInDeleteZone (juce::Point<int> position) const noexcept
{
    const int w = getWidth();
    const int m = std::min (w, kDeleteZoneWidth);
    return position.x >= w - m && position.x < w && position.y >= 0 && position.y < getHeight();
}

void SavedShapeRow::mouseMove (const juce::MouseEvent& e)
{
    const bool over = isInDeleteZone (e.getPosition());

    if (over != deleteHovered)
    {
        deleteHovered = over;
        repaint();
    }
}

void SavedShapeRow::mouseExit (const juce::MouseEvent&)
{
    deleteHovered = false;
    // Repaints even when the cross was not hovered, because paint's highlight also depends on
    // isMouseOver.
    repaint();
}

void SavedShapeRow::mouseUp (const juce::MouseEvent& e)
{
    if (isInDeleteZone (e.getPosition()) && onDelete)
        onDelete();

    // Outside a menu (a row on its own) there is no menu to close.
    if (getParentComponent() != nullptr)
        triggerMenuItem();
}

void SavedShapeRow::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int m = std::min (w, kDeleteZoneWidth);
    const bool highlighted = isItemHighlighted() || isMouseOver();

    if (highlighted)
    {
        g.setColour (kHighlightFill);
        g.fillRoundedRectangle (juce::Rectangle<int> (1, 1, std::max (w - 2, 0), std::max (h - 2, 0)).toFloat(),
                                kHighlightCorner);
    }

    // Images are drawn at the context's opacity, which the translucent highlight just set.
    g.setOpacity (1.0f);

    if (thumbnail.isValid())
        g.drawImage (thumbnail, juce::Rectangle<int> (kThumbnailX, 1, kThumbnailWidth, std::max (h - 2, 0)).toFloat(),
                     juce::RectanglePlacement::centred);

    g.setFont (VoiceStyle::juraMedium (kNameSize));
    g.setColour (highlighted ? juce::Colours::white : kNameText);
    g.drawText (name, juce::Rectangle<int> (kNameX, 0, std::max (w - m - kNameRightGap, kShortestName), h),
                juce::Justification::centredLeft, true);

    if (highlighted)
    {
        // At 214 by 24 the strokes run between x 197 and 205 and y 9 and 15; in a row too small
        // for both insets the extent is held at 0 instead of turning negative.
        const float x0 = static_cast<float> (w - m + kCrossInset);
        const float y0 = static_cast<float> (kCrossInset);
        const float x1 = x0 + static_cast<float> (std::max (m - 2 * kCrossInset, 0));
        const float y1 = y0 + static_cast<float> (std::max (h - 2 * kCrossInset, 0));
        g.setColour (deleteHovered ? kCrossHovered : kCross);
        g.drawLine (x0, y0, x1, y1, kCrossThickness);
        g.drawLine (x0, y1, x1, y0, kCrossThickness);
    }
}
