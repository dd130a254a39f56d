#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class NorvalentoAudioProcessorEditor;

/** The voice window's content: every setting of live voice to MIDI, built fresh each time the
    window opens and after a preset or profile replaced the settings, so that it always starts
    from the current values. It keeps nothing that must outlive the window.

    This holds the panel's frame: its size and background. Message thread only. */
class VoiceSettingsComponent : public juce::Component
{
public:
    static constexpr int kWidth = 480, kHeight = 850;
    /** Kept between the panel and the edges of the display's user area, unscaled. */
    static constexpr int kDisplayMargin = 40;

    /** uiScale: the effective UI scale; userArea: the primary display's user area, when known. */
    VoiceSettingsComponent (NorvalentoAudioProcessorEditor& editor, float uiScale,
                            std::optional<juce::Rectangle<int>> userArea);
    ~VoiceSettingsComponent() override;

    /** The panel's own scale: the UI scale kept within 0.75..2.5. */
    static float panelScale (float uiScale) noexcept;
    /** 480 x 850 scaled, each at most the user area's less the scaled margin. */
    static juce::Point<int> panelSize (float uiScale, std::optional<juce::Rectangle<int>> userArea) noexcept;

    void paint (juce::Graphics& g) override;

    NorvalentoAudioProcessorEditor& getEditor() const noexcept { return editor; }

private:
    NorvalentoAudioProcessorEditor& editor;
    const float scale;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceSettingsComponent)
};
