/*
 * Turns render settings and render results into short display strings. The summary line takes its
 * size from estimateMegabytes and the events line takes its ending from describePeak, so a change
 * to either helper shows in both places. No state is kept between calls.
 */
#include "editor/audioexport/AudioExportTexts.h"

#include "io/OfflineAudioRender.h"

#include <cmath>
#include <sstream>

namespace
{
constexpr double kBytesPerMegabyte = 1048576.0;
constexpr double kFlacSizeShare = 0.6;

/** A double as a stream writes it by default: up to six significant digits, no trailing zeros. */
juce::String shortNumber (double value)
{
    // From a million up the default format turns to an exponent: 1234567 gives 1.23457e+06.
    std::ostringstream stream;
    stream << value;
    return stream.str();
}
} // namespace

namespace AudioExportTexts
{
juce::String describeRender (int bitDepth, double sampleRate, bool flac, bool normalize, bool includeFx)
{
    const juce::String bits = bitDepth == 32 ? juce::String ("32-bit float") : juce::String (bitDepth) + "-bit";
    const juce::String rate = sampleRate == 44100.0 ? juce::String (sampleRate / 1000.0, 1) : juce::String (sampleRate / 1000.0, 0);

    return bits + " " + rate + "kHz " + (flac ? "FLAC" : "WAV") + (normalize ? ", normalized" : "")
         + (includeFx ? "" : ", dry (no FX)");
}

double estimateMegabytes (double seconds, double sampleRate, int bitDepth, bool flac)
{
    const int bytesPerSample = bitDepth == 32 ? 4 : juce::jmax (bitDepth / 8, 2);
    // The 2.0 is the channel count. 18 s at 48000 Hz and 24 bits is 18 x 48000 x 2 x 3 = 5184000
    // bytes, or 4.94385 MB; the FLAC share brings that to about 2.96631.
    const double megabytes = seconds * sampleRate * 2.0 * bytesPerSample / kBytesPerMegabyte;
    return flac ? megabytes * kFlacSizeShare : megabytes;
}

juce::String describeExportSummary (double spanBeats, double seconds, double sampleRate, int bitDepth, bool flac,
                                    bool includeFx)
{
    // Cuts the fraction instead of rounding: 125.9 s shows as 2:05, while the size estimate below
    // still uses the full 125.9.
    const int wholeSeconds = (int) seconds;

    return shortNumber (spanBeats) + " beats  |  " + juce::String (wholeSeconds / 60) + ":"
         + juce::String (wholeSeconds % 60).paddedLeft ('0', 2) + "  |  ~"
         + shortNumber (estimateMegabytes (seconds, sampleRate, bitDepth, flac)) + " MB" + (flac ? " (est.)" : "")
         + (includeFx ? "" : "  |  dry");
}

juce::String describePeak (float peak)
{
    // The negated comparison also sends a NaN peak to SILENT; a plain "at or below" test would let
    // it through to the decibel conversion.
    if (! (peak > kSilentPeak))
        return "SILENT";

    // Full scale is 0 dBFS: a peak of 0.5 gives -6.0, and one of 2.0, above full scale, gives 6.0.
    return juce::String (juce::Decibels::gainToDecibels (peak, -100.0f), 1) + " dBFS";
}

juce::String describeEvents (int midiEventCount, float peak)
{
    return juce::String (midiEventCount) + " MIDI events   peak " + describePeak (peak);
}

juce::String describeSize (juce::int64 bytes)
{
    return juce::String ((double) bytes / kBytesPerMegabyte, 1) + " MB";
}

juce::String describeDuration (double seconds)
{
    return juce::String (seconds, 1) + "s";
}

juce::String describeSilentRender (int midiEventCount)
{
    if (midiEventCount > 0)
        return "Norvalento generated " + juce::String (midiEventCount)
             + " MIDI events, but the synth returned silence for every one of them. Usually the synth was still "
               "loading its patch, or its output is routed somewhere Norvalento cannot see. Play the roll first to "
               "confirm you hear it, then export.";

    return "The render produced no MIDI at all, so the synth had nothing to play. The export range covers no notes - "
           "check the loop range if you exported a loop rather than everything.";
}
} // namespace AudioExportTexts
