/*
 * Drives FirstRunMidiInputs::run with a list of port names and a switch-on callback in place of
 * real MIDI devices. Each call passes the wanted names, a flag that is false for the first run and
 * true for later ones, and the fake's two callbacks. A first run returns an outcome with a title,
 * a subtitle and the enabled inputs; later runs return none and show their effect only in
 * switchedOn.
 */
#include "editor/tick/FirstRunMidiInputs.h"

#include <gtest/gtest.h>

namespace
{
/** Ports by name; those in `held` belong to another program and stay off. */
struct FakeInputs
{
    juce::StringArray names, held, switchedOn;

    // Both lambdas capture this, so the fake must stay alive and in place while the returned
    // Inputs are in use.
    FirstRunMidiInputs::Inputs inputs()
    {
        return { [this] { return names; },
                 [this] (const juce::String& name) {
                     if (held.contains (name))
                         return false;
                     switchedOn.add (name);
                     return true;
                 } };
    }
};
} // namespace

TEST (FirstRunMidiInputs, TheFirstRunSwitchesEveryInputOnAndSaysSo)
{
    struct Case
    {
        juce::StringArray names, held;
        juce::String title;
        int enabled;
    };

    const Case cases[] = {
        { { "Keys" }, {}, "MIDI input enabled: Keys", 1 },
        { { "Keys", "Pads" }, {}, "2 MIDI inputs enabled", 2 },
        { { "Keys", "Pads" }, { "Keys", "Pads" }, "MIDI ports are in use by another program", 0 },
        { {}, {}, "", 0 },
    };

    for (const auto& c : cases)
    {
        FakeInputs fake { c.names, c.held, {} };
        const auto outcome = FirstRunMidiInputs::run ({}, false, fake.inputs());
        ASSERT_TRUE (outcome.has_value());
        EXPECT_EQ (outcome->title, c.title);
        EXPECT_EQ (outcome->enabled.size(), c.enabled);
    }

    FakeInputs held { { "Keys", "Pads" }, { "Keys", "Pads" }, {} };
    EXPECT_TRUE (FirstRunMidiInputs::run ({}, false, held.inputs())->subtitle.startsWith ("2 port(s) found but none"));
}

TEST (FirstRunMidiInputs, LaterRunsSwitchOnOnlyTheWantedInputs)
{
    // The third port differs from the wanted one only in case, so a match that ignored case would
    // switch on two.
    FakeInputs fake { { "Keys", "Pads", "keys" }, {}, {} };
    EXPECT_FALSE (FirstRunMidiInputs::run ({ "Keys" }, true, fake.inputs()).has_value());
    EXPECT_EQ (fake.switchedOn, juce::StringArray ({ "Keys" }));

    // A choice made once is not made again.
    FakeInputs chosen { { "Keys" }, {}, {} };
    EXPECT_FALSE (FirstRunMidiInputs::run ({}, true, chosen.inputs()).has_value());
    EXPECT_TRUE (chosen.switchedOn.isEmpty());
}
