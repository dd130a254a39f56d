#pragma once

#include "live/TriggerCue.h"
#include "live/TriggerCueWorkingList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The MIDI Triggers window as the roll sees it while it is open: its own copy of the processor's
    trigger cues, which the roll's ruler edits and the lane draws, and the cue selected in it. The
    roll keeps it in its trigger-window slot. The window's controls build on this class. */
class MidiTriggerDialog : public juce::Component,
                          public TriggerCueWorkingList
{
public:
    explicit MidiTriggerDialog (std::vector<TriggerCue> cuesToEdit = {}) : cues (std::move (cuesToEdit)) {}

    const std::vector<TriggerCue>& getWorkingCues() const override { return cues; }
    int getSelectedCueIndex() const override { return selectedCueIndex; }

    std::vector<TriggerCue> cues;
    /** -1 none. */
    int selectedCueIndex = -1;

    /** The selected cue, or null when the index names none. */
    TriggerCue* getSelectedCue() noexcept
    {
        return selectedCueIndex >= 0 && selectedCueIndex < static_cast<int> (cues.size())
                 ? &cues[(size_t) selectedCueIndex]
                 : nullptr;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiTriggerDialog)
};
