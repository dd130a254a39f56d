#pragma once

#include <juce_core/juce_core.h>

/** The texts the audio export shows, as plain functions of the values they describe. */
namespace AudioExportTexts
{
/** "24-bit 48kHz WAV", "16-bit 44.1kHz FLAC, normalized, dry (no FX)", "32-bit float 96kHz WAV". */
juce::String describeRender (int bitDepth, double sampleRate, bool flac, bool normalize, bool includeFx);

/** The options card's summary: the span in beats, the duration as m:ss and the estimated size,
    e.g. "32 beats  |  0:18  |  ~4.94385 MB", with " (est.)" for FLAC and "  |  dry" without
    effects. */
juce::String describeExportSummary (double spanBeats, double seconds, double sampleRate, int bitDepth, bool flac,
                                    bool includeFx);

/** The estimated file size in MiB: seconds x rate x 2 channels x bytes per sample, times 0.6 for
    FLAC (4 bytes for 32-bit, otherwise depth / 8 but at least 2). */
double estimateMegabytes (double seconds, double sampleRate, int bitDepth, bool flac);

/** The peak in dBFS with one decimal ("-6.0 dBFS"), or "SILENT" at 0.00001 and below. */
juce::String describePeak (float peak);

/** "<n> MIDI events   peak " + the peak text. */
juce::String describeEvents (int midiEventCount, float peak);

/** The size in MiB with one decimal and " MB". */
juce::String describeSize (juce::int64 bytes);

/** The duration with one decimal and "s". */
juce::String describeDuration (double seconds);

/** The text of the "Export is silent" warning: why a successful render came out silent. */
juce::String describeSilentRender (int midiEventCount);
} // namespace AudioExportTexts
