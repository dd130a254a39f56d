#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** The progress card's content while a render runs: the percentage over a bar and a line on
    speed. It reads the render's progress (written by the render thread) and repaints every
    66 ms. */
class RenderProgressView : public juce::Component,
                           private juce::Timer
{
public:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 62;
    static constexpr int kRepaintIntervalMs = 66;

    explicit RenderProgressView (const std::atomic<float>& progress);
    ~RenderProgressView() override;

    /** "Rendering offline - 42%" for the current progress, clamped to 0..100 %. */
    juce::String getStatusText() const;

    void paint (juce::Graphics&) override;

private:
    const std::atomic<float>& progress;

    float getClampedProgress() const noexcept;
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenderProgressView)
};
