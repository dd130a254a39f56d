#pragma once

#include "voice/PitchTracker.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** The decisions of the voice panel's file feed as plain values: which dropped or chosen files it
    takes, and the trusted pitch range a loaded file's analysis frames give. The panel applies them
    to the recorder, the engine and the banner; tests read them without a panel. */
namespace filerange
{
/** The extensions the feed decodes, compared without regard to case. */
inline constexpr const char* kAudioExtensions = "wav;aif;aiff;mp3;flac;ogg";
/** The chooser's patterns for the same extensions. */
inline constexpr const char* kChooserPatterns = "*.wav;*.aif;*.aiff;*.mp3;*.flac;*.ogg";

/** The path ends in one of the feed's extensions (any case). */
bool isAcceptedAudioFile (const juce::String& path);
/** The first path the feed accepts; empty when there is none. */
juce::String firstAcceptedAudioFile (const juce::StringArray& paths);

/** The trusted range, in fractional MIDI notes. */
struct PitchRange
{
    float low = 0.0f, high = 0.0f;
};

/** Only a confident frame with a pitch strictly inside the singable span counts. */
inline constexpr float kMinConfidence = 0.6f, kLowestPitch = 24.0f, kHighestPitch = 108.0f;
/** Fewer counted frames than this say too little about the voice. */
inline constexpr int kMinFrames = 30;
/** The range reaches from the 4th to the 96th percentile of the counted pitches, widened by the
    margin on both sides. */
inline constexpr double kLowPercentile = 0.04, kHighPercentile = 0.96;
inline constexpr float kMarginSemitones = 3.0f;
/** A spread narrower than this between the two percentiles is one held note, not a voice's span:
    taken as a range it would fold every later note into six semitones. */
inline constexpr float kMinSpreadSemitones = 5.0f;

/** The range the frames give; none with too few counted frames or too narrow a spread. */
std::optional<PitchRange> rangeFromFrames (const std::vector<PitchTracker::Frame>& frames);

/** A note's sharp name and octave from its truncated number, note 60 reading "C5"; empty from
    128 up or below 0. */
juce::String noteName (float note);
/** The banner's second line for a range taken from a file. */
juce::String rangeDetail (PitchRange range);
} // namespace filerange
