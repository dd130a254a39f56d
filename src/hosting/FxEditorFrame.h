#pragma once

#include "hosting/FxMixerPanel.h"

/** A docked effect editor: a framed child of the synth page (or the editor window) with a header
    that carries the plug-in's name, a MIDI pill, a pop-out and a close button, dragged by its
    header. It owns the editor. */
class FxMixerPanel::FxEditorFrame : public juce::Component,
                                    public juce::ComponentListener,
                                    private juce::Timer
{
public:
    FxEditorFrame (const juce::String& name, std::unique_ptr<juce::Component> editor, std::function<void()> onClose,
                   std::function<void()> onPopOut);
    ~FxEditorFrame() override;

    /** Stops following the editor and hands it over (the pop-out takes it to a window). */
    std::unique_ptr<juce::Component> releaseEditor();
    void layoutAroundEditor();

    /** The panel that owns the frame: it says where the frame may be dragged. */
    const FxMixerPanel* owner = nullptr;
    std::function<bool()> isMidiEnabled;
    std::function<void (bool)> setMidiEnabled;
    juce::Rectangle<int> lastBounds;
    juce::String name;
    std::unique_ptr<juce::Component> editor;
    std::function<void()> onClose;
    std::function<void()> onPopOut;
    juce::Rectangle<float> popOutButton, closeButton, midiButton;
    int hover = 0;
    bool editorHadFocus = false;
    bool dragging = false;
    juce::Point<int> dragStart;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void moved() override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

private:
    void timerCallback() override;
    void repaintParentAround();
    void computeButtons();

    static constexpr int kFocusPollMs = 100;
    static constexpr int kRepaintMargin = 24;
};
