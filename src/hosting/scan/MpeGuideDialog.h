#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** A card over its owner's whole area that tells, step by step, how to set a synth up for the
    sketch's MIDI: the MPE steps its setup hint lists, or for a synth without MPE the pitch-wheel
    steps. It dims what it covers and closes on "OK", its close button, a click beside the card,
    Escape or Return; it reports that through onClose and never deletes itself. Message thread. */
class MpeGuideDialog : public juce::Component
{
public:
    MpeGuideDialog (const juce::String& synthName, const juce::String& hint);
    ~MpeGuideDialog() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

    std::function<void()> onClose;

    /** The hint's steps: the two pitch-wheel steps for a basic-MIDI synth, else its non-blank
        comma-separated parts, else the hint itself. */
    static juce::StringArray stepsFromHint (const juce::String& hint);
    static bool isPitchWheelHint (const juce::String& hint);

    /** Where everything goes on a component of the given size at the UI scale s. */
    struct Layout
    {
        juce::Rectangle<float> card, closeButton, okButton;
        juce::Rectangle<int> nameLine, titleLine;
        /** The top of the first step row and each row's height. */
        float firstRowY = 0.0f;
        std::vector<float> rowHeights;
    };

    static Layout computeLayout (int width, int height, const juce::StringArray& steps, float s);

    const juce::String& getSynthName() const noexcept     { return synthName; }
    bool isPitchWheelGuide() const noexcept               { return pitchWheelGuide; }
    const juce::StringArray& getSteps() const noexcept    { return steps; }
    juce::Rectangle<float> getCardBounds() const noexcept { return cardArea; }
    juce::Rectangle<float> getCloseBounds() const noexcept { return closeArea; }
    juce::Rectangle<float> getOkBounds() const noexcept   { return okArea; }

private:
    juce::String synthName;
    bool pitchWheelGuide = false;
    juce::StringArray steps;
    // Written by paint, read by the mouse: a press before the first paint counts as outside.
    juce::Rectangle<float> cardArea, closeArea, okArea;
    bool closeHover = false;
    bool okHover = false;

    void close();
    void paintOkButton (juce::Graphics& g, juce::Colour accent) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MpeGuideDialog)
};
