#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class AudioExportFlow;

/** The content of the "Export Audio" card: format, depth, rate and range buttons, the tail
    slider, the normalise and effects toggles and a summary of length, duration and estimated
    size. It writes the export's options directly and refreshes itself after every change. The
    panel has no background: the card shows through. Unscaled pixels; style-kit fonts. */
class ExportAudioOptionsPanel : public juce::Component
{
public:
    static constexpr int kWidth = 430;
    static constexpr int kHeight = 266;

    static constexpr juce::uint32 kCurrentColour = 0x4022C55E;
    static constexpr juce::uint32 kOtherColour = 0xFF1A2235;

    /** The option buttons, in creation order. */
    enum Option
    {
        wav, flac,
        bits16, bits24, bits32,
        rate44k1, rate48k, rate96k,
        loopRegion, selection, allContent,
        numOptions
    };

    explicit ExportAudioOptionsPanel (AudioExportFlow& exportFlow);
    ~ExportAudioOptionsPanel() override;

    /** Button colours and enablement from the options, and the summary line. */
    void refresh();

    /** Clicks an option as the user would. */
    void choose (Option option);

    juce::TextButton& getOptionButton (Option option) noexcept { return optionButtons[(size_t) option]; }
    juce::ToggleButton& getNormalizeToggle() noexcept { return normalizeToggle; }
    juce::ToggleButton& getEffectsToggle() noexcept { return effectsToggle; }
    juce::Slider& getTailSlider() noexcept { return tailSlider; }
    juce::String getSummaryText() const { return summary.getText(); }
    /** Whether a button shows its value as the current one. */
    bool isShownAsCurrent (Option option) const;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    AudioExportFlow* exportFlow;
    std::array<juce::TextButton, numOptions> optionButtons;
    juce::ToggleButton normalizeToggle { "Normalize peak to -1 dB" };
    juce::ToggleButton effectsToggle { "Include effects and master level" };
    juce::Slider tailSlider { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight };
    juce::Label summary;

    bool isCurrentValue (Option option) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExportAudioOptionsPanel)
};
