/*
 * Turns a pointer position into one cursor shape and reports the move as handled, returning true
 * on each path. The card is tested with fixed pixel offsets from its corner, while the bands of
 * the stamp panel grow with the UI scale. Over the panel the tests run from the top strip down and
 * the first match returns, so their order decides which cursor wins where areas meet.
 */
#include "roll/view/PianoRollEditor.h"

#include "roll/editing/RollPress.h"
#include "roll/panels/stamps/PatternBrowser.h"
#include "ui/foundation/Settings.h"

#include <algorithm>

// The Stamp tool's hover over its panel and the Save-as-Pattern card: the cursor says which items
// a press would take, walking the same layouts as the presses.

bool PianoRollEditor::hoverSaveAsPattern (const RollPress& move)
{
    const auto card = getSaveAsPatternCard();
    const juce::Point<float> p (move.x, move.y);
    const float left = card.getX() + 20.0f;
    const float buttonsTop = card.getY() + 324.0f;

    auto shown = juce::MouseCursor (juce::MouseCursor::NormalCursor);

    if (card.contains (p))
    {
        const auto chips = getSaveAsPatternChips();
        const bool onChip = std::any_of (chips.begin(), chips.end(), [p] (const auto& r) { return r.contains (p); });
        // Both buttons are 136 wide with an 8 px gap that keeps the arrow. With the card at x =
        // 100, left is 120 and the buttons span 120 to 256 and 264 to 400, right ends excluded.
        const bool onButton = move.y >= buttonsTop && move.y < buttonsTop + 30.0f
                           && ((move.x >= left && move.x < left + 136.0f) || (move.x >= left + 144.0f && move.x < card.getX() + 300.0f));

        if (juce::Rectangle<float> (left, card.getY() + 128.0f, 280.0f, 24.0f).contains (p))
            shown = juce::MouseCursor::IBeamCursor;
        else if (onChip || onButton)
            shown = juce::MouseCursor::PointingHandCursor;
    }

    setMouseCursor (shown);
    return true;
}

bool PianoRollEditor::hoverStampTool (const RollPress& move)
{
    const auto& panel = stamp.stampPanelRect;
    const juce::Point<float> p (move.x, move.y);

    // With an empty panel rectangle the whole roll counts as grid, where a negative result from
    // findNoteAt means that no note lies under the pointer.
    if (panel.isEmpty() || ! panel.contains (p))
    {
        setMouseCursor (findNoteAt (move.x, move.y) >= 0 ? cursors.pointCursor : cursors.listCursor);
        return true;
    }

    const float s = Settings::get().getUiScale();
    const auto hand = juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    const auto arrow = juce::MouseCursor (juce::MouseCursor::NormalCursor);

    // No lower bound is needed, since the pointer is already known to be inside the panel. At a
    // scale of 1.5 this strip is 27 px high and the next band ends at 63 px.
    if (move.y < panel.getY() + 18.0f * s)
        return setMouseCursor (juce::MouseCursor::DraggingHandCursor), true;

    if (move.y < panel.getY() + 42.0f * s)
        return setMouseCursor (hand), true;

    if (stamp.stampPatternsTab)
    {
        const auto layout = PatternBrowser::layoutOf (*this);
        const bool onChip = layout.allChip.contains (p)
                         || std::any_of (layout.tagChips.begin(), layout.tagChips.end(),
                                         [p] (const auto& chip) { return chip.area.contains (p); });

        if (layout.openFolder.contains (p) || layout.rescan.contains (p) || onChip || layout.cellAt (p) >= 0)
            setMouseCursor (hand);
        else if (layout.searchRow.contains (p))
            setMouseCursor (juce::MouseCursor::IBeamCursor);
        else
            setMouseCursor (arrow);
        return true;
    }

    if (stamp.stampCustomChordButtonRect.contains (p))
        return setMouseCursor (hand), true;

    const auto layout = getStampChordsLayout();

    for (const auto& item : layout.items)
        if (item.kind != StampPanelLayout::Kind::createChip && item.area.contains (p))
            return setMouseCursor (hand), true;

    // The gate rectangle counts only while stampArp is on, so a rectangle left from earlier does
    // not change the cursor.
    if (stamp.stampArp && ! stamp.stampGateRect.isEmpty() && stamp.stampGateRect.contains (p))
        return setMouseCursor (juce::MouseCursor::LeftRightResizeCursor), true;

    setMouseCursor (arrow);
    return true;
}
