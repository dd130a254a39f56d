#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The MPE guide over the editor window, kept in one of the window's dialog slots while open. Its
    pages come with the synth browser; the owner closes it through onClose. */
class MpeGuideDialog : public juce::Component
{
public:
    MpeGuideDialog();

    std::function<void()> onClose;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MpeGuideDialog)
};
