#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

/** The standalone application's first run switches on every MIDI input, so a controller plugged in
    before the first start plays at once; later runs switch on the inputs the user wanted. */
struct FirstRunMidiInputs
{
    /** The MIDI inputs of the device set-up: their names, and switching one on (true when it
        reports on afterwards; a port another program holds stays off). */
    struct Inputs
    {
        std::function<juce::StringArray()> available;
        std::function<bool (const juce::String& name)> enable;
    };

    struct Outcome
    {
        /** The inputs now on, to become the wanted inputs. */
        juce::StringArray enabled;
        /** The banner; no title when there is nothing to say. */
        juce::String title, subtitle;
    };

    /** With no wanted input and no earlier choice: every input switched on and the outcome to
        report (the caller marks the choice made). With wanted inputs: those of them available are
        switched on (exact names) and nothing is returned. Otherwise nothing happens. */
    static std::optional<Outcome> run (const juce::StringArray& wanted, bool inputsChosen, const Inputs& inputs);
};
