#pragma once

#include "instruments/panels/BuiltInSamplerPanel.h"
#include "instruments/panels/BuiltInSynthPanel.h"

#include <array>
#include <functional>

/** The synth page's built-in instrument: the synth panel or the sampler panel, one at a time,
    filling the shell. The panels belong to the shell's owner. */
class BuiltInSynthShell : public juce::Component
{
public:
    BuiltInSynthShell (BuiltInSynthPanel& synthPanel, BuiltInSamplerPanel& samplerPanel);

    // Detaching and lent header controls: the current page pops out into a window of the editor's,
    // and the editor lends the shell four controls of the mapping strip while the shell shows.

    /** The look the lent buttons wear in the shell's header. */
    class ShellPillLnF : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& background,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
    };

    /** True hides both panels (the window holds the current one) and the lent controls; false takes
        the panels back and shows the current page's. */
    void setDetached (bool shouldBeDetached);
    bool isDetached() const noexcept { return detached; }
    /** 0 the synth page, 1 the sampler page. */
    int getCurrentPage() const noexcept { return showingSampler ? 1 : 0; }
    BuiltInSynthPanel& getSynthPanel() noexcept { return synthPanel; }
    BuiltInSamplerPanel& getSamplerPanel() noexcept { return samplerPanel; }

    /** Controls lent by the editor, placed in the header; not owned. */
    std::array<juce::Component*, 4> headerControls {};
    /** The last lent control's width: wide enough for every caption it shows. */
    int lastHeaderControlWidth = kLastHeaderControlWidth;
    static constexpr int kLastHeaderControlWidth = 64;
    /** The looks the three lent buttons had before they took the shell's. */
    std::array<juce::LookAndFeel*, 3> savedLookAndFeels {};
    ShellPillLnF pillLookAndFeel;

    void showSynthPage();
    void showSamplerPage();
    bool isShowingSampler() const noexcept { return showingSampler; }

    void resized() override;

    /** The shell is the synth page's instrument. */
    bool active = false;

    /** A parameter of the built-in instrument changed. */
    std::function<void()> onParametersChanged;

private:
    BuiltInSynthPanel& synthPanel;
    BuiltInSamplerPanel& samplerPanel;
    bool showingSampler = false;
    bool detached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthShell)
};
