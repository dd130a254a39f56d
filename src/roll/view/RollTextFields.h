#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PianoRollEditor;

/** Takes a typed field out of the roll: its slot is emptied first (removing the field moves its
    focus, and a focus-loss callback must find no field), then the field is hidden and removed.
    It is deleted once the current call has returned, as it may be ending itself from one of its
    own key callbacks; until then the returned pointer still reads its text. Null when the slot
    held none. */
std::shared_ptr<juce::TextEditor> takeTextField (PianoRollEditor& roll, std::unique_ptr<juce::TextEditor>& slot);
