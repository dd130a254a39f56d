#pragma once

#include "live/TriggerCue.h"

#include <vector>

/** What an open MIDI Triggers window shows others: the cues as they are being edited there (they
    reach the processor only when committed) and the one selected. The window implements it; the
    roll draws these instead of the processor's cues while the window is open in TRIGGER mode. */
class TriggerCueWorkingList
{
public:
    virtual ~TriggerCueWorkingList() = default;

    virtual const std::vector<TriggerCue>& getWorkingCues() const = 0;
    /** -1 when no cue is selected. */
    virtual int getSelectedCueIndex() const = 0;
};
