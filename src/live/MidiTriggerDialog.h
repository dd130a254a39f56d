#pragma once

#include "live/TriggerCueWorkingList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The MIDI Triggers dialog as the roll uses it while it is open: a working copy of the trigger
    cues and the selected cue. The roll's ruler edits that copy, repaints the dialog and copies the
    list into the processor. */
class MidiTriggerDialog : public juce::Component, public TriggerCueWorkingList
{
public:
    std::vector<TriggerCue> cues;
    /** -1 when no cue is selected. */
    int selectedCueIndex = -1;

    const std::vector<TriggerCue>& getWorkingCues() const override { return cues; }
    int getSelectedCueIndex() const override { return selectedCueIndex; }

    /** The selected cue, or null when the index names none. */
    TriggerCue* getSelectedCue() noexcept
    {
        return selectedCueIndex >= 0 && selectedCueIndex < static_cast<int> (cues.size())
                 ? &cues[(size_t) selectedCueIndex]
                 : nullptr;
    }
};
