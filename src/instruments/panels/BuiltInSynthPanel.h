#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BuiltInSynth;

/** The built-in synth's page inside the built-in instrument shell. It knows the synth it edits and
    whether the synth's MIDI also goes out; its controls come with the synth's panel itself. */
class BuiltInSynthPanel : public juce::Component
{
public:
    BuiltInSynthPanel() = default;

    void setSource (BuiltInSynth& synth);
    BuiltInSynth* getSource() const noexcept { return source; }

    /** The document's "midiOutputEnabled", as the panel shows it. */
    bool midiOutputEnabled = true;

private:
    BuiltInSynth* source = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthPanel)
};
