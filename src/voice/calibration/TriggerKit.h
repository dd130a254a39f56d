#pragma once

#include "voice/panel/TriggerPad.h"

#include <juce_core/juce_core.h>

#include <vector>

/** Trigger kits on disk: a text XML file (root NVKit, one Trig element per pad) that carries every
    pad's settings, teaching and take audio. GUI-free.

    Trig's attributes, in the order written (reader default in brackets):
      name ["Trigger"], note [36], vel [1], sample [""], tmplN [0], simLo [1.0], guardMs [30.0],
      type [0], cutSelf [0], takeCount [0], takeDb, takeDbE, takeBr (lists of takeCount values,
      2, 2 and 3 decimals), bank0 .. bank<takeCount-1> (32 values, 5 decimals), tmpl (16 values,
      5 decimals), aud<j> (the take's audio as text, only for takes that hold audio).
    A list is each value followed by a comma; an empty list is an empty attribute.

    Kits come from anyone: the reader keeps every value in its range (note 0..127, guard
    30..250 ms, type 0..5 else Auto, takeCount 0..12) and refuses a file whose text or take audio
    is broken rather than load half of it. */
namespace triggerkit
{
static constexpr const char* kRootTag = "NVKit";
static constexpr const char* kPadTag = "Trig";
static constexpr const char* kExtension = ".nvkit";
static constexpr const char* kPattern = "*.nvkit";
static constexpr int kMaxPads = 8;
/** Larger than a full kit of 96 long takes can be; a larger file is refused unread. */
static constexpr juce::int64 kMaxKitBytes = 32 * 1024 * 1024;
/** Take audio is stored at this rate, as 16-bit samples. */
static constexpr double kTakeAudioRate = 22050.0;
/** Take audio is decoded from at most this many bytes (30 s), so a crafted count cannot ask for more. */
static constexpr size_t kMaxTakeAudioBytes = 2 * 30 * 22050;
static constexpr float kMinGuardMs = 30.0f, kMaxGuardMs = 250.0f;

/** A rate that take audio is held at: the given one, at least 8000. */
double takeAudioRate (double processorRate) noexcept;

/** Channel 0 of take at rate as 16-bit samples at 22050 Hz in the framework's memory-block
    base-64 text; empty for a take without samples. */
juce::String encodeTakeAudio (const juce::AudioBuffer<float>& take, double rate);

/** The text back into take, one channel at rate: true when it now holds audio. Empty, broken or
    too-short text empties the take. */
bool decodeTakeAudio (const juce::String& text, juce::AudioBuffer<float>& take, double rate);

/** A list attribute's text: each value with decimals digits and a comma. */
juce::String formatList (const float* values, int count, int decimals);

/** Values from a list attribute's text into values[0 .. count); items missing stay as they were. */
void readList (const juce::String& text, float* values, int count);

/** The pads as Trig children of root, in list order. */
void writeKitXml (juce::XmlElement& root, const std::vector<TriggerPad>& pads, double rate);

/** One pad from a Trig element's attributes; false when its take audio is broken. */
bool readPad (const juce::XmlElement& element, TriggerPad& pad, double rate);

/** What reading a kit gave: the pads (at least one), or why not. */
struct ReadResult
{
    std::vector<TriggerPad> pads;
    juce::String error;

    bool ok() const noexcept { return error.isEmpty(); }
};

/** Reads a kit file through the program's gate for files from outside: at most 8 pads; a root
    without children gives one pad "Kick" on note 36. */
ReadResult readKitFile (const juce::File& file, double rate);

/** The kit's text, as written to disk. */
juce::String kitText (const std::vector<TriggerPad>& pads, double rate);

/** Writes the kit to target so that a failure leaves the old file as it was. */
juce::Result writeKitFile (const juce::File& target, const std::vector<TriggerPad>& pads, double rate);

/** Documents/Norvalento/Voice Profiles/Kits (not created here). */
juce::File kitFolder();

/** The kit label's text for the open kit file. */
juce::String kitLabelText (const juce::File& kitFile);

/** The file a chooser's answer is saved as: its name with the .nvkit extension. */
juce::File saveTargetFor (const juce::File& chosen);
} // namespace triggerkit
