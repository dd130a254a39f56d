/*
 * Decides which MIDI inputs to switch on at start and, on a first run, what to tell the user. The
 * wanted list is looked at first, then the earlier choice, and the caller's two functions do the
 * device work.
 */
#include "editor/tick/FirstRunMidiInputs.h"

std::optional<FirstRunMidiInputs::Outcome> FirstRunMidiInputs::run (const juce::StringArray& wanted, bool inputsChosen,
                                                                    const Inputs& inputs)
{
    const auto available = inputs.available ? inputs.available() : juce::StringArray();

    if (! wanted.isEmpty())
    {
        // Walking the available ports rather than the wanted names skips a controller that is not
        // plugged in.
        for (const auto& name : available)
            if (wanted.contains (name))  // exact, as the document saved it
                inputs.enable (name);

        return std::nullopt;
    }

    if (inputsChosen)
        return std::nullopt;

    Outcome outcome;

    for (const auto& name : available)
        if (inputs.enable (name))
            outcome.enabled.add (name);

    if (outcome.enabled.isEmpty())
    {
        // With no ports at all the outcome goes back without a title, yet it is still an outcome,
        // so the caller marks the choice made.
        if (! available.isEmpty())
        {
            outcome.title = "MIDI ports are in use by another program";
            outcome.subtitle = juce::String (available.size())
                             + " port(s) found but none could be opened - close the DAW or standalone holding them, "
                               "then enable them in MIDI Settings.";
        }

        return outcome;
    }

    outcome.title = outcome.enabled.size() == 1 ? "MIDI input enabled: " + outcome.enabled[0]
                                                : juce::String (outcome.enabled.size()) + " MIDI inputs enabled";
    outcome.subtitle = "First run - your controllers are switched on. Change this any time in MIDI Settings.";
    return outcome;
}
