// The Stretch MIDI panel's tempo fields and its result. The editor window opens the panel (it
// makes the two fields and sets the callback); the panel's buttons end here.

#include "roll/view/PianoRollEditor.h"

namespace
{
constexpr int kCancelAction = 0;
constexpr int kStretchAndSetTempoAction = 2;
constexpr int kErrorMessageMs = 4000;
} // namespace

void PianoRollEditor::applyStretchMidi (int action)
{
    if (action != kCancelAction && stretchFromField != nullptr && stretchToField != nullptr && onStretchMidiApply)
    {
        const double fromBpm = stretchFromField->getText().getDoubleValue();
        const double toBpm = stretchToField->getText().getDoubleValue();

        if (fromBpm >= 1.0 && toBpm >= 1.0)
            onStretchMidiApply (fromBpm, toBpm, action == kStretchAndSetTempoAction);
        else
            showStatusMessage ("Stretch needs two tempos above 1 BPM", kErrorMessageMs);
    }

    panels.stretchPanelOpen = false;

    for (auto* slot : { &stretchFromField, &stretchToField })
    {
        if (*slot != nullptr)
            removeChildComponent (slot->get());

        slot->reset();
    }

    repaintRoll();
}
