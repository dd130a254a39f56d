#pragma once

#include "hosting/FxMixerPanel.h"

/** Draws a header pill of the floating editor windows: a gradient body, an outline and its text. */
void drawHeaderPill (juce::Graphics&, juce::Rectangle<float> area, const juce::String& text, bool hovered, bool active);

/** The content of a floating effect editor window: the RE-DOCK, PINNED/AUTO and MIDI pills over
    the editor, which the window owns. */
class FxMixerPanel::FxFloatHost : public juce::Component
{
public:
    static int fxFloatHeaderHeight();

    std::function<void()> onRedock;
    std::function<void (bool)> onPinChanged;
    std::function<bool()> isMidiEnabled;
    std::function<void (bool)> setMidiEnabled;
    bool pinned = true;
    juce::Component* editor = nullptr;
    juce::Rectangle<float> redockButton, pinButton, midiButton;
    int hover = 0;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void computePills();
};

/** A floating effect editor window: a native title bar with a close button, the host as content. */
class FxMixerPanel::FxEditorWindow : public juce::DocumentWindow
{
public:
    explicit FxEditorWindow (const juce::String& title);
    ~FxEditorWindow() override;

    void closeButtonPressed() override;

    std::unique_ptr<juce::Component> editor;
    std::unique_ptr<FxFloatHost> host;
    std::function<void()> onClose;
};
