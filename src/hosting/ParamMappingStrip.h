#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class NorvalentoAudioProcessor;

/** The strip above the synth page that maps hosted parameters to the 128 host parameters. It holds
    the names its selector offers, the synth it names and the callbacks its owner wires; its
    controls come with the mapping itself. */
class ParamMappingStrip : public juce::Component
{
public:
    ParamMappingStrip();

    // The mapping group's four controls, which the strip lends the built-in shell while it shows.
    /** The help button "?", the parameter box, the clear button "×" and the "Learn" button. */
    juce::TextButton helpButton { "?" };
    juce::ComboBox paramBox;
    juce::TextButton clearButton { juce::String (juce::CharPointer_UTF8 ("\xc3\x97")) };
    juce::TextButton learnButton { "Learn" };
    /** The four are lent out: the strip's layout leaves them alone. */
    bool learnControlsBorrowed = false;
    void resized() override;

    /** Hooks the strip up to a processor (its names are refreshed at once); null detaches it. */
    void setProcessor (NorvalentoAudioProcessor* processorToShow);
    NorvalentoAudioProcessor* getProcessor() const noexcept { return processor; }

    /** One entry per host parameter: its mapped name, or "Param " and its number when unmapped. */
    void refreshParamNames();
    const juce::StringArray& getParamNames() const noexcept { return paramNames; }

    /** The synth the strip names, a note about it and its compatibility tier 0..3. */
    void setSynthInfo (const juce::String& name, const juce::String& note, int tier);
    const juce::String& getSynthName() const noexcept { return synthName; }
    const juce::String& getSynthNote() const noexcept { return synthNote; }
    int getSynthTier() const noexcept { return synthTier; }

    /** The synth page lives in a window of its own. */
    bool detached = false;

    std::function<void()> onMixer;
    std::function<void()> onWindowSize;
    std::function<void()> onNewSynth;

private:
    NorvalentoAudioProcessor* processor = nullptr;
    juce::StringArray paramNames;
    juce::String synthName, synthNote;
    int synthTier = 3;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamMappingStrip)
};
