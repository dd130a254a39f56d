#pragma once

#include "editor/NorvalentoAudioProcessorEditor.h"
#include "processor/NorvalentoAudioProcessor.h"
#include "voice/panel/VoiceSettingsComponent.h"

#include <cmath>
#include <vector>

namespace nvtest
{
/** What the panel's tick asks to repaint, caught where the window would be told of it: a cached
    image of the panel that keeps the union of the invalidated areas and paints nothing itself. */
class TickRepaintCatcher final : public juce::CachedComponentImage
{
public:
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        whole = true;
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        dirty = dirty.isEmpty() ? area : dirty.getUnion (area);
        return false;
    }
    void releaseResources() override {}

    /** The area asked for since the last call (bounds when the whole panel was), then forgotten. */
    juce::Rectangle<int> take (juce::Rectangle<int> bounds)
    {
        const auto area = whole ? bounds : dirty;
        dirty = {};
        whole = false;
        return area;
    }

private:
    juce::Rectangle<int> dirty;
    bool whole = false;
};

/** The TUNE tab while singing: spectrum, pitch wheel and a full 512-column trace shown, and each
    sing() a tick's worth of new voice: 1600 samples of a sliding tone into the recorder, a new
    trace column, the level and the tracked pitch moved. tick() runs the panel's own tick and
    paints what it asked for into the window's kept buffer. */
struct LiveTuneScene
{
    static constexpr double kRate = 48000.0;
    static constexpr int kSamplesPerTick = 1600;

    LiveTuneScene (NorvalentoAudioProcessorEditor& e, VoiceSettingsComponent& p) : editor (e), panel (p)
    {
        auto& engine = editor.processor.voiceEngine;
        editor.processor.recorder.prepareForHostInput (kRate, false);

        for (int i = 0; i < VoiceEngine::kTraceSize; ++i)
            writeColumn (i);

        engine.traceWriteIndex = (std::uint32_t) (4 * VoiceEngine::kTraceSize);
        engine.nearestScaleNote = 62;
        panel.showSpectrum = true;
        panel.showPitchWheel = true;
        panel.selectTab (voicelayout::kTune);
        panel.setVisible (true);
        // The panel owns the catcher from here.
        catcher = new TickRepaintCatcher();
        panel.setCachedComponentImage (catcher);
        buffer = juce::Image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        block.resize ((size_t) kSamplesPerTick);

        // The window's first paint of the whole panel.
        juce::Graphics g (buffer);
        panel.paintEntireComponent (g, true);
    }

    ~LiveTuneScene() { panel.setCachedComponentImage (nullptr); }

    float pitchAt (int column) const { return 62.0f + 3.0f * std::sin ((float) column / 30.0f); }

    void writeColumn (int column)
    {
        auto& engine = editor.processor.voiceEngine;
        const auto i = (size_t) (column % VoiceEngine::kTraceSize);
        const float pitch = pitchAt (column);
        engine.traceTracked[i] = pitch;
        engine.traceSounding[i] = std::round (pitch);
        engine.traceHeld[i] = std::round (pitch) + 1.0f;
    }

    /** A tick's worth of singing, as the audio and analysis threads would leave it. */
    void sing()
    {
        auto& engine = editor.processor.voiceEngine;
        auto& recorder = editor.processor.recorder;
        const int column = (int) engine.traceWriteIndex.load();
        const float pitch = pitchAt (column);
        const double hz = 440.0 * std::pow (2.0, (pitch - 69.0) / 12.0);

        for (auto& s : block)
        {
            s = 0.4f * (float) std::sin (phase);
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * hz / kRate, juce::MathConstants<double>::twoPi);
        }

        const float* channels[] { block.data() };
        recorder.processHostInput (channels, 1, kSamplesPerTick);
        writeColumn (column);
        engine.traceWriteIndex = (std::uint32_t) (column + 1);
        engine.displayTrackedPitch = pitch;
        engine.displaySoundingPitch = std::round (pitch);
        recorder.peakHold = 0.3f + 0.2f * std::abs (std::sin ((float) column / 7.0f));
    }

    /** The panel's own tick; the area it asked to repaint. */
    juce::Rectangle<int> runTick()
    {
        panel.timerCallback();
        return catcher->take (panel.getLocalBounds());
    }

    /** The window's paint of an area the tick asked for, into its kept buffer. */
    void paintAsked (juce::Rectangle<int> area)
    {
        if (area.isEmpty())
            return;

        juce::Graphics g (buffer);
        g.reduceClipRegion (area);
        panel.paintEntireComponent (g, true);
    }

    /** The tick, then the paint of what it asked for; that area. */
    juce::Rectangle<int> tick()
    {
        const auto area = runTick();
        paintAsked (area);
        return area;
    }

    NorvalentoAudioProcessorEditor& editor;
    VoiceSettingsComponent& panel;
    TickRepaintCatcher* catcher = nullptr;
    juce::Image buffer;
    std::vector<float> block;
    double phase = 0.0;

};
} // namespace nvtest
