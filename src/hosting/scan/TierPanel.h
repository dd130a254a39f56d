#pragma once

#include "hosting/scan/SynthListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One compatibility tier of the synth browser: the tier's caption in its colour, an optional
    warning and the number of plug-ins, above a framed, vertically scrolling list of them.
    Message thread. */
class TierPanel : public juce::Component
{
public:
    TierPanel();

    /** Shows these rows, in this order, with the list's accent bars in the tier's colour. */
    void setRows (const juce::Array<ScanResult>& newRows);

    void resized() override;
    void paint (juce::Graphics&) override;

    juce::String caption;
    juce::String warning;
    juce::Colour tierColour { 0xFF22C55E };
    SynthListBox list;
    juce::Viewport viewport;

    static constexpr int kScrollBarThickness = 6;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TierPanel)
};
