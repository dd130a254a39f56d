// The snap toolbar right-aligned below the grid (paint pass step 43): pitch grid, time and pitch
// snapping, the tuning and the scale lock. It shares the EXPRESSION header strip and shows only
// while the panel is closed and nothing covers the roll.

#include "roll/view/PianoRollEditor.h"

#include "roll/view/frame/SnapToolbar.h"
#include "ui/foundation/Settings.h"
#include "ui/foundation/ThemeStore.h"
#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kDotColour { 0xFF64748B };
} // namespace

// The three hit rectangles are cleared, the early return is tested, and the visible items are then
// drawn with their hit rectangles stored anew. Clicks therefore follow what the last paint showed.
void PianoRollEditor::paintSnapToolbar (juce::Graphics& g)
{
    auto& ex = expressionPanel;
    // Clearing must come before the early return. Otherwise a hidden toolbar, or an item missing
    // from this frame, would keep its old clickable area.
    ex.timeSnapItemBounds = {};
    ex.pitchSnapItemBounds = {};
    ex.scaleLockItemBounds = {};

    const auto& p = panels;

    if (p.helpOverlayOpen || p.designPanelOpen || p.preferencesPanelOpen || p.cameraPanelOpen || p.shortcutsPanelOpen
        || p.exportPanelOpen || view.expressionPanelOpen || tools.currentTool == RollToolState::performTool)
        return;

    SnapToolbar::Inputs in;
    in.pitchDivisions = scale.pitchDivisions;
    in.timeSnapEnabled = timeline.timeSnapEnabled;
    in.pitchSnapEnabled = timeline.pitchSnapEnabled;
    in.tuningSnapEnabled = scale.tuningSnapEnabled;
    in.hasActiveTuning = scale.hasActiveTuning;
    in.tuningName = scale.activeTuning.name;
    in.scaleHighlight = scale.scaleHighlight;
    in.scaleLock = scale.scaleLock;
    // Read at paint time, so a key pressed or released shows here at the next repaint.
    in.modifiers = juce::ModifierKeys::currentModifiers;
    in.accent = ThemeStore::get().getAccent();

    // Kept from frame to frame, so a toolbar redrawn while the view scrolls reuses their storage.
    thread_local std::vector<SnapToolbar::Item> items;
    // Both run parallel to items: index i means the same entry in the three lists.
    thread_local std::vector<float> widths, xs;
    SnapToolbar::items (in, items);
    const float s = Settings::get().getUiScale();
    const auto font = VoiceStyle::juraSemiBold (11.0f);

    // The storage outlives the call, so without this the last frame's widths would stay in front
    // and be paired with the wrong items.
    widths.clear();

    for (const auto& item : items)
        widths.push_back (font.getStringWidthFloat (item.text));

    // Centres the 16 px text row in the lane strip: with a strip height of 40 and a scale of 1,
    // the row starts (40 - 16) / 2 = 12 px below the grid.
    const float ty = getGridArea().getBottom() + (static_cast<float> (view.laneStripHeight) - 16.0f * s) / 2.0f;
    SnapToolbar::itemPositions (widths, static_cast<float> (getWidth()), ex.expressionHeaderContentEnd + 8.0f * s, s,
                                xs);
    const float gap = SnapToolbar::kGap * s;
    const float dot = SnapToolbar::kDot * s;

    g.setFont (font);

    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& item = items[i];
        const float x = xs[i];
        const float w = widths[i];
        // Grows the text row by 4 px on each side, so a word 30 px wide gets an area of 38 by 24
        // at scale 1.
        const juce::Rectangle<float> hitArea (x - 4.0f * s, ty - 4.0f * s, w + 8.0f * s, 24.0f * s);

        switch (item.kind)
        {
            case SnapToolbar::ItemKind::timeSnap:  ex.timeSnapItemBounds = hitArea; break;
            case SnapToolbar::ItemKind::pitchSnap: ex.pitchSnapItemBounds = hitArea; break;
            case SnapToolbar::ItemKind::scaleLock: ex.scaleLockItemBounds = hitArea; break;
            case SnapToolbar::ItemKind::label:     break;
        }

        g.setColour (item.colour.withAlpha (item.dim ? 0.5f : 1.0f));
        // The spare 4 px keep the cut to whole pixels from leaving the box narrower than the text,
        // which would end it in an ellipsis.
        g.drawText (item.text, juce::Rectangle<float> (x, ty, w + 4.0f * s, 16.0f * s).toType<int>(),
                    juce::Justification::centredLeft, true);

        // Dots stand between neighbours, so three items get two dots and the last has none after
        // it.
        if (i + 1 < items.size())
        {
            g.setColour (kDotColour.withAlpha (0.5f));
            g.fillEllipse (x + w + gap, ty + 6.0f * s, dot, dot);
        }
    }
}
