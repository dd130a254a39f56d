#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** A MIDI trigger: a key that starts a beat range of the sketch. */
struct TriggerCue
{
    /** A sketch never holds more: every commit trims the list to this many. */
    static constexpr int kMaxCues = 16;
    static constexpr int kNumColours = 8;
    static constexpr std::array<juce::uint32, kNumColours> kPalette { 0xFF22D3EE, 0xFFF59E0B, 0xFFA78BFA, 0xFF34D399,
                                                                      0xFFF472B6, 0xFF60A5FA, 0xFFFBBF24, 0xFFFB923C };

    int note = 60;
    double beat = 0.0;
    /** -1 = no end: the range plays on. */
    double endBeat = -1.0;
    bool allOctaves = false;
    bool anyKey = false;
    bool enabled = true;
    int colorIndex = 0;
    double loopDur = -1.0;
    double loopBack = -1.0;
    int sync = 0;
    /** Shown in the triggers dialog; never read by the audio thread. */
    juce::String name;

    /** The palette colour (ARGB) of any colour index, negative ones folded the same way. */
    static constexpr juce::uint32 colourArgb (int colourIndex) noexcept
    {
        return kPalette[static_cast<size_t> (((colourIndex % kNumColours) + kNumColours) % kNumColours)];
    }

    /** "C5" for 60 ("C0" for 0); the pitch class alone when the key fires in every octave. */
    static juce::String noteName (int midiNote, bool everyOctave)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        const int n = juce::jmax (0, midiNote);
        const juce::String name (names[n % 12]);
        return everyOctave ? name : name + juce::String (n / 12);
    }

    /** The name shown for the cue at this list position: its own, else "Trigger N" from 1. */
    juce::String displayName (int index) const
    {
        return name.isNotEmpty() ? name : "Trigger " + juce::String (index + 1);
    }
};
