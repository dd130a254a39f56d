#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BuiltInSampler;
class SamplerPage;

/** The built-in sampler's page: one component that paints the whole sampler (header, waveform
    with its regions, loop and crossfade, the sample row, the envelope and filter cards) on a fixed
    960 x 600 design canvas, scaled to fit and centred, and that edits the sampler from the mouse,
    the wheel, desktop file drops and the "Load Sample" chooser. It has no child components; the
    drawing, hit areas and gestures live in its SamplerPage, which the component forwards to. */
class BuiltInSamplerPanel : public juce::Component,
                            public juce::FileDragAndDropTarget,
                            private juce::Timer
{
public:
    /** The waveform's playing position and the hover looks follow at this period while shown. */
    static constexpr int kTimerIntervalMs = 50;

    BuiltInSamplerPanel();
    ~BuiltInSamplerPanel() override;

    void setSource (BuiltInSampler& sampler);
    BuiltInSampler* getSource() const noexcept;

    /** Called when the SYNTH pill is clicked. */
    std::function<void()> onShowSynth;

    /** The page behind the component: its hit areas, gestures and menu answers. */
    SamplerPage& getPage() noexcept { return *page; }

    /** "5ms", "12.5ms" below a second, "1.50s" from there on. */
    static juce::String formatSeconds (double seconds);
    /** The sharp name and octave of a MIDI note: 60 is "C5", 0 "C0", -1 "B-1". */
    static juce::String noteName (int note);

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

private:
    void timerCallback() override;

    std::unique_ptr<SamplerPage> page;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BuiltInSamplerPanel)
};
