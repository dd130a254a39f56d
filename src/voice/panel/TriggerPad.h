#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** One percussive voice trigger as the voice panel edits it: what it is called, the note it
    fires and how, the sample it may play, and what its teaching takes taught it.

    Row i of every per-take array is valid for i < takeCount. The pad owns its take buffers:
    copying a pad copies them, and the pad list moves pads when it erases one.

    Kit files carry every field but the sample's overview and loaded flag (see
    voice/calibration/TriggerKit.h for the attribute each field is written as). */
struct TriggerPad
{
    static constexpr int kMaxTakes = 12;
    static constexpr int kFeatures = 32;
    static constexpr int kShapeBands = 16;
    static constexpr int kOverviewSlices = 48;

    /** Types by index: what kind of sound the pad is. Auto reads it from the takes. */
    enum Type
    {
        autoType = 0,
        kick,
        snare,
        hiHat,
        click,
        reject
    };

    juce::String name;
    /** The MIDI note the pad fires. */
    int midiNote = 36;
    /** The hit's loudness sets the velocity; off, one fixed velocity. */
    bool velocityFromHit = true;
    int takeCount = 0;
    /** Per take: the whole hit's peak in dB (floor -60). */
    std::array<float, kMaxTakes> takeDb {};
    /** Running mean of the band shape (the first 16 features) of the takes taught normally. */
    std::array<float, kShapeBands> tmpl {};
    /** Takes averaged into tmpl; a pad with any is active in the bank. */
    int tmplN = 0;
    /** The one-shot sample file assigned to the pad. */
    juce::String samplePath;
    /** The lowest similarity (0.35 or more) with which an accepted take matched the earlier ones. */
    float simLo = 1.0f;
    /** Per take: the hit's 32 features as the engine measures them; 0..15 the band shape. */
    std::array<std::array<float, kFeatures>, kMaxTakes> bank {};
    /** Per take: the peak in dB (floor -60) reached by the moment the live matcher decides. */
    std::array<float, kMaxTakes> takeDbE {};
    /** Peak of channel 0 in each of 48 equal slices of the loaded sample; not saved. */
    std::array<float, kOverviewSlices> sampleOverview {};
    /** The sample was decoded into the pad's playback slot; not saved. */
    bool sampleLoaded = false;
    /** Per take: brightness 0..1. */
    std::array<float, kMaxTakes> takeBr {};
    /** After firing, the pad cannot fire again for this long. */
    float guardMs = 30.0f;
    int type = autoType;
    /** A new hit of this pad stops its own ringing sample. */
    bool cutSelf = false;
    /** Per take: the recorded hit at the processor's rate, mono. */
    std::array<juce::AudioBuffer<float>, kMaxTakes> takeAudio;
    std::array<bool, kMaxTakes> takeAudioValid {};
    float gain = 1.0f;

    /** The Auto reading of the takes: 0 (unclassified, fewer than 2 takes) or 1..4; never Reject.
        (voice/calibration/TriggerBank.cpp) */
    int classify() const noexcept;
    /** type when it is not Auto, else classify(). */
    int effectiveType() const noexcept;
};

/** "Auto", "Kick", "Snare", "Hi-hat", "Click", "Reject" for 0..5; any other value reads "Auto". */
juce::String getTriggerTypeName (int type);
/** The same as plain text, for readouts that make no string. */
const char* triggerTypeText (int type) noexcept;

/** The guard a type starts with: Kick 45 ms, Snare 40 ms, any other 30 ms. */
float defaultGuardMsForType (int type) noexcept;
