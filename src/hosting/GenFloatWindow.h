#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class FxMixerPanel;

/** The MIDI generator's editor window: always on top, never takes the keyboard focus. */
class GenFloatWindow : public juce::DocumentWindow
{
public:
    GenFloatWindow (const juce::String& generatorName, FxMixerPanel& mixer);
    ~GenFloatWindow() override;

    void closeButtonPressed() override;

    std::function<void()> onClose;
};
