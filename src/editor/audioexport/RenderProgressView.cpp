/*
 * Shows how far a render has got, from an atomic float that this view reads but does not write.
 * The timer set up by the constructor calls for repaints at a fixed interval, and paint fetches
 * the value afresh, so no change message is needed. Text and bar both pass through
 * getClampedProgress.
 */
#include "editor/audioexport/RenderProgressView.h"

#include "ui/foundation/VoiceStyle.h"

namespace
{
const juce::Colour kStatusText { 0xFFE2E8F0 };
const juce::Colour kTrack { 0xFF0B1322 };
const juce::Colour kBar { 0xFF22C55E };
const juce::Colour kNote { 0xFF64748B };
constexpr float kBarTop = 24.0f;
constexpr float kBarHeight = 13.0f;
constexpr float kBarRadius = 6.5f;
constexpr float kInset = 10.0f;
} // namespace

// The reference is kept, not a copy: the atomic must outlive the view.
RenderProgressView::RenderProgressView (const std::atomic<float>& renderProgress)
    : progress (renderProgress)
{
    setSize (kWidth, kHeight);
    startTimer (kRepaintIntervalMs);
}

RenderProgressView::~RenderProgressView()
{
    stopTimer();
}

float RenderProgressView::getClampedProgress() const noexcept
{
    const float p = progress.load();
    // NaN and infinity count as 0, because jlimit alone would not make a NaN drawable.
    return std::isfinite (p) ? juce::jlimit (0.0f, 1.0f, p) : 0.0f;
}

juce::String RenderProgressView::getStatusText() const
{
    return "Rendering offline - " + juce::String (juce::roundToInt (getClampedProgress() * 100.0f)) + "%";
}

void RenderProgressView::paint (juce::Graphics& g)
{
    const float p = getClampedProgress();
    const float w = (float) getWidth() - 2.0f * kInset;

    g.setFont (VoiceStyle::juraSemiBold (12.5f));
    g.setColour (kStatusText);
    g.drawText (getStatusText(), juce::Rectangle<float> (kInset, 2.0f, w, 16.0f), juce::Justification::centredLeft, false);

    g.setColour (kTrack);
    g.fillRoundedRectangle (kInset, kBarTop, w, kBarHeight, kBarRadius);

    // At 0 % a pill as wide as it is high still shows.
    g.setColour (kBar);
    // At the default size w is 340, so the bar keeps its 13 pixel minimum up to about 3.8 %.
    g.fillRoundedRectangle (kInset, kBarTop, juce::jmax (w * p, kBarHeight), kBarHeight, kBarRadius);

    g.setFont (VoiceStyle::juraMedium (10.0f));
    g.setColour (kNote);
    g.drawText ("Faster than realtime when the synth allows it.", juce::Rectangle<float> (kInset, 44.0f, w, 14.0f),
                juce::Justification::centredLeft, false);
}

void RenderProgressView::timerCallback()
{
    repaint();
}
