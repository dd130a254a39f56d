#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BuiltInSynth;
class SynthPage;

/** The built-in synth's page: one component that paints the whole synth (header, five cards,
    knobs with their modulation rings, previews, expression pads, assignment overlay and hover
    help) on a fixed 960 x 756 design canvas, scaled to fit and centred, and that edits the synth
    from the mouse. It has no child components; the drawing, the hit areas and the gestures live
    in its SynthPage, which the component forwards to. */
class BuiltInSynthPanel : public juce::Component,
                          private juce::Timer
{
public:
    /** Repaint period while voices sound or a hover help waits. */
    static constexpr int kTimerIntervalMs = 33;

    BuiltInSynthPanel();
    ~BuiltInSynthPanel() override;

    void setSource (BuiltInSynth& synth);
    BuiltInSynth* getSource() const noexcept;

    /** The document's "midiOutputEnabled", as the panel shows it. */
    bool midiOutputEnabled = true;

    /** Called when the SAMPLER pill is clicked. */
    std::function<void()> onShowSampler;

    /** The page behind the component: its hit areas, gestures and menu answers. */
    SynthPage& getPage() noexcept { return *page; }

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

private:
    void timerCallback() override;

    std::unique_ptr<SynthPage> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSynthPanel)
};
