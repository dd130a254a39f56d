#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>

class NorvalentoAudioProcessor;

/** One reading of every figure the performance overlay and report show: the processor's
    decaying peaks and counters, the roll's paint sections and what the session holds. Read once
    per paint or report, so every line of one text agrees with the others. */
struct PerfFigures
{
    static constexpr int kNumPaintSections = 11;
    /** The roll's paint layers, in the order prep, grid, ghosts, spectro, image, headnav, notes,
        lfo, control, expr, dialogs. */
    using PaintSectionPeaks = std::array<float, kNumPaintSections>;

    float blockMs = 0.0f;
    float synthMs = 0.0f;
    float fxMs = 0.0f;
    float engineMs = 0.0f;
    float expandMs = 0.0f;
    int overrunCount = 0;
    float overrunLevel = 0.0f;
    int lastBlockSamples = 0;

    float paintMs = 0.0f;
    PaintSectionPeaks paintSections {};
    float uiTickMs = 0.0f;
    /** The roll's paints since the overlay was shown, and the pixels they covered: an idle
        window adds none. */
    std::int64_t rollPaints = 0;
    std::int64_t rollPaintedPixels = 0;

    double sampleRate = 0.0;
    int preparedBlockSize = 0;
    int reportedLatency = 0;
    int synthLatency = 0;
    int activeVoices = 0;
    int noteCount = 0;
    juce::String synthName;
    juce::AudioProcessor::WrapperType wrapperType = juce::AudioProcessor::wrapperType_Undefined;
    int editorWidth = 0;
    int editorHeight = 0;

    /** Reads the processor's figures (relaxed loads), its session and its hosted synth. */
    static PerfFigures capture (NorvalentoAudioProcessor& processor, const PaintSectionPeaks& rollPaintSections,
                                int editorWidth, int editorHeight);

    /** The block the budget is for: the last timed block, else the prepared block size. */
    int blockSamples() const noexcept;

    /** The block's real-time budget in ms; 0 before the processor knows its sample rate. */
    double budgetMs() const noexcept;

    /** The audio block's peak as a percentage of the budget; 0 without a budget. */
    double loadPercent() const noexcept;

    /** True while the overrun level says blocks overran recently. */
    bool overrunActive() const noexcept { return overrunLevel > kActiveOverrunLevel; }

    static constexpr float kActiveOverrunLevel = 0.5f;
};
