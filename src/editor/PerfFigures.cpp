/*
 * Copies the processor's timing figures and session state into one plain value, then derives the
 * audio load from that copy alone. blockSamples picks the block length, budgetMs turns it into
 * time and loadPercent sets the block peak against it. capture leaves rollPaints and
 * rollPaintedPixels at zero, so the caller has to fill them in.
 */
#include "editor/PerfFigures.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>

PerfFigures PerfFigures::capture (NorvalentoAudioProcessor& processor, const PaintSectionPeaks& rollPaintSections,
                                  int width, int height)
{
    const auto& perf = processor.perf;
    // Each load is atomic but the set is not: neighbouring figures may come from different audio
    // blocks.
    constexpr auto relaxed = std::memory_order_relaxed;

    PerfFigures figures;
    figures.blockMs = perf.peakBlockMs.load (relaxed);
    figures.synthMs = perf.synthMs.load (relaxed);
    figures.fxMs = perf.fxMs.load (relaxed);
    figures.engineMs = perf.engineMs.load (relaxed);
    figures.expandMs = perf.expandMs.load (relaxed);
    figures.overrunCount = perf.overrunCount.load (relaxed);
    figures.overrunLevel = perf.overrunLevel.load (relaxed);
    figures.lastBlockSamples = perf.lastBlockSize.load (relaxed);
    figures.paintMs = perf.perfPaintPeakMs.load (relaxed);
    figures.paintSections = rollPaintSections;
    figures.uiTickMs = perf.perfUiTickPeakMs.load (relaxed);

    figures.sampleRate = processor.getSampleRate();
    figures.preparedBlockSize = processor.getBlockSize();
    figures.reportedLatency = std::max (0, processor.reportedLatencySamples);
    figures.synthLatency = processor.synthHost.getPluginLatencySamples();
    figures.activeVoices = processor.engine.getActiveVoiceCount();
    figures.noteCount = processor.noteStore.getNoteCount();
    figures.synthName = processor.synthHost.isPluginLoaded() ? processor.synthHost.getPluginName() : juce::String();
    figures.wrapperType = processor.wrapperType;
    figures.editorWidth = width;
    figures.editorHeight = height;
    return figures;
}

int PerfFigures::blockSamples() const noexcept
{
    // Falls back to the prepared size while no block length has been recorded.
    return lastBlockSamples > 0 ? lastBlockSamples : preparedBlockSize;
}

double PerfFigures::budgetMs() const noexcept
{
    // For example, 512 samples at 48000 Hz give 10.67 ms.
    return sampleRate > 0.0 ? (double) blockSamples() / sampleRate * 1000.0 : 0.0;
}

double PerfFigures::loadPercent() const noexcept
{
    const double budget = budgetMs();
    // The budget test also covers a block size of zero, which would otherwise divide by zero.
    return sampleRate > 0.0 && budget > 0.0 ? (double) blockMs / budget * 100.0 : 0.0;
}
