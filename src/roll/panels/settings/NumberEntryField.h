#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The short-lived numeric field of the roll's in-canvas panels. When the slot is empty it makes a
    single-line field there (at most 7 characters from "0123456789.", centred Jura Medium 15 on
    0xFF0E1220 with a 0xFF334155 outline, the accent when focused) and adds it visible to the
    parent; in every case it then sets the field's text to the value with two decimals, with a
    change notification. The caller places the field and later reads and deletes it. */
void showNumberEntryField (juce::Component& parent, std::unique_ptr<juce::TextEditor>& slot, const juce::String& name,
                           double value);
