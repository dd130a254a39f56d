#pragma once

#include "roll/editing/RollEditingFixture.h"

#include <functional>
#include <vector>

namespace nvtest
{
/** The editing roll with its EXPRESSION panel open (on the velocity lane unless said): the
    header strip from y 392, the panel's ruler from 432 and a 150 px body from 450 down to the
    roll's bottom. Menus the roll shows are kept in `menus`, to be read and answered. */
class ExpressionEditingFixture : public RollEditingFixture
{
public:
    struct ShownMenu
    {
        juce::PopupMenu menu;
        std::function<void (int)> choose;
        int minimumWidth = 0;
    };

    ExpressionEditingFixture()
    {
        roll.menuPresenter = [this] (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                                     std::function<void (int)> answer) {
            menus.push_back ({ std::move (menu), std::move (answer), options.getMinimumWidth() });
        };
        roll.mousePositionSource = [] { return std::optional<juce::Point<float>>(); };
        openPanel (0);
    }

    void openPanel (int kind, int laneId = -1)
    {
        roll.view.expressionPanelOpen = true;
        roll.view.expressionPanelAnim = 1.0f;
        roll.view.expressionLaneKind = kind;
        roll.view.expressionLaneIndex = laneId;
    }

    juce::Rectangle<float> body() const { return roll.getExpressionPanelArea(); }
    juce::Rectangle<float> ruler() const { return roll.getExpressionRulerArea(); }
    float headerTop() const { return roll.getGridArea().getBottom(); }
    float headerMiddle() const { return headerTop() + static_cast<float> (roll.view.laneStripHeight) / 2.0f; }
    float yOfValue (double value) const { return PianoRollEditor::expressionValueToY (value, body()); }

    /** A CC lane (controller 11) holding the points; returns its id. */
    int addLane (const CurvePointList& points)
    {
        const int id = store().addCcLane (11, {});
        store().replaceCcLanePoints (id, points);
        roll.syncCcLanes();
        return id;
    }

    CcLane laneOf (int id) const
    {
        for (const auto& lane : processor.noteStore.copyCcLanes())
            if (lane.id == id)
                return lane;

        return {};
    }

    std::vector<double> laneTimes (int id) const
    {
        std::vector<double> times;

        for (const auto& p : laneOf (id).points)
            times.push_back (p.time);

        return times;
    }

    Note noteOf (int id) const
    {
        for (const auto& n : notes())
            if (n.id == id)
                return n;

        return {};
    }

    /** The menu's items as "id text" ("-" for a separator); sub-menus are not opened. */
    static std::vector<juce::String> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::String> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            items.push_back (item.isSeparator ? juce::String ("-") : juce::String (item.itemID) + " " + item.text);
        }

        return items;
    }

    std::vector<ShownMenu> menus;
};
} // namespace nvtest
