#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <optional>

/** A calibrated voice: the room's noise floor, level and gate references, the input gain, the
    singer's pitch range and five measured vowels. The editor keeps the current one and applies it
    to the voice engine; calibration measures a fresh one; files keep it as a "VoiceProfile"
    element.

    A plain value. Moving one copies the numbers and the vowels and swaps the names (as the
    framework's strings move); copying copies everything. */
struct VoiceProfile
{
    static constexpr int kNumVowels = 5;
    static constexpr int kShapeBands = 16;
    static constexpr int kNumRegisters = 2;

    /** The vowels in template order, as the XML names them. */
    static constexpr std::array<const char*, kNumVowels> kVowelNames { "OO", "OH", "AH", "EH", "EE" };

    static constexpr float kNoNoiseFloorDb = -100.0f;
    /** The input gain of a profile that stores none; any gain from kNoInputGainFromDb up means
        the same, so a gain knob never reads it as a level. */
    static constexpr float kNoInputGainDb = 999.0f;
    static constexpr float kNoInputGainFromDb = 900.0f;

    /** A vowel's spectral envelope on one register: the unit-length mean of the 16-band shapes of
        its takes, the mean pitch they were sung at, and how many takes it holds. */
    struct Shape
    {
        std::array<float, kShapeBands> v {};
        float f0 = 0.0f;
        int reps = 0;
    };

    /** One measured vowel: the medians of its takes' formants (with their ranges as spreads),
        brightness, resonance and pitch, and a shape for the low (0) and the high (1) register. */
    struct VowelTemplate
    {
        float f1 = 0.0f, f2 = 0.0f;
        float f1Spread = 0.0f, f2Spread = 0.0f;
        float brightness = 0.0f, reso = 0.0f;
        float f0 = 0.0f;
        int reps = 0;
        std::array<Shape, kNumRegisters> shapes {};
    };

    juce::String name;
    float noiseFloorDb = kNoNoiseFloorDb;
    float quietPeakDb = 0.0f, loudPeakDb = 0.0f;
    bool haveLevels = false;
    float gateOnDb = 0.0f, gateOffDb = 0.0f, loudFloorDb = 0.0f;
    float inputGainDb = kNoInputGainDb;
    bool haveChain = false;
    float pitchLoNote = 0.0f, pitchHiNote = 0.0f;
    std::array<VowelTemplate, kNumVowels> vowels {};

    /** True when every vowel holds a measurement: takes, and both formants above 0. */
    bool hasVowelTemplates() const noexcept;

    bool hasInputGain() const noexcept { return inputGainDb < kNoInputGainFromDb; }

    /** The "VoiceProfile" element: the scalars as attributes, then one "Vowel" child per template
        with a "Shape" child for every register that holds takes and a pitch. */
    std::unique_ptr<juce::XmlElement> toXml() const;

    /** A new profile from a "VoiceProfile" element: what the element does not mention keeps a new
        profile's value (at most five "Vowel" children, in order; each "Shape" to its register,
        clamped to 0..1, with up to 16 values). Nothing for another element, or for any value that
        is there but is no finite number: a profile half read from a damaged file is never used. */
    static std::optional<VoiceProfile> fromXml (const juce::XmlElement& element);

    /** A profile file: the whole file parsed as XML, then fromXml. Nothing for a missing, oversized,
        truncated or otherwise unreadable file. */
    static std::optional<VoiceProfile> load (const juce::File& file);
};
