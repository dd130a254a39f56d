// The snapping menu: time and pitch snapping and the Tuning Snap panel. The snap toolbar under
// the grid opens it at the pointer.

#include "roll/view/PianoRollEditor.h"

namespace
{
constexpr int kMenuMinimumWidth = 180;
} // namespace

juce::PopupMenu PianoRollEditor::buildSnappingMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, timeline.timeSnapEnabled ? "Time Snapping  (On)" : "Time Snapping  (Off)");
    menu.addItem (2, timeline.pitchSnapEnabled ? "Pitch Snapping  (On)" : "Pitch Snapping  (Off)");
    menu.addSeparator();
    menu.addItem (3, scale.tuningSnapEnabled ? "Tuning Snap  (On)" : "Tuning Snap...");
    return menu;
}

void PianoRollEditor::handleSnappingMenuResult (int result)
{
    switch (result)
    {
        case 1:  timeline.timeSnapEnabled = ! timeline.timeSnapEnabled; break;
        case 2:  timeline.pitchSnapEnabled = ! timeline.pitchSnapEnabled; break;
        case 3:  panels.tuningSnapPanelOpen = ! panels.tuningSnapPanelOpen; break;
        default: return;
    }

    repaintRoll();
}

void PianoRollEditor::showSnappingMenu (juce::Point<int> screenPosition)
{
    showRollMenu (buildSnappingMenu(), screenPosition, [this] (int result) { handleSnappingMenuResult (result); },
                  kMenuMinimumWidth);
}
