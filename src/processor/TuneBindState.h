#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** The MIDI key that engages the voice's pitch correction. While learn is armed, the next note-on
    on the MIDI input becomes the key and disarms learn; after that the key's note-ons and note-offs
    move two states, held (from its note-on to its note-off) and toggled (flipped at each note-on).
    The audio thread writes them as the messages pass; the editor's tick reads the one the key mode
    chooses. Every field is written by one atomic store or exchange. */
struct TuneBindState
{
    static constexpr int kHoldMode = 0, kToggleMode = 1;

    std::atomic<bool> learnArmed { false };
    /** The learned key's note number, -1 while none is learned. */
    std::atomic<int> learnedKey { -1 };
    std::atomic<int> keyMode { kHoldMode };
    std::atomic<bool> held { false };
    std::atomic<bool> toggled { false };

    // audio thread: no allocation, no waiting
    void trackMessage (const juce::MidiMessage& message) noexcept
    {
        if (! message.isNoteOnOrOff())
            return;

        const int note = message.getNoteNumber();

        if (message.isNoteOn())
        {
            if (learnArmed.load())
            {
                learnedKey.exchange (note);
                learnArmed.exchange (false);
                return;
            }

            if (note != learnedKey.load())
                return;

            held.exchange (true);
            toggled.exchange (! toggled.load());
            return;
        }

        if (note == learnedKey.load())
            held.exchange (false);
    }

    // audio thread: no allocation, no waiting
    void trackMidi (const juce::MidiBuffer& midi) noexcept
    {
        for (const auto event : midi)
            trackMessage (event.getMessage());
    }

    /** Whether the learned key engages correction in the chosen mode; false with no key. */
    bool keyEngaged() const noexcept
    {
        return keyMode.load() == kToggleMode ? toggled.load() : held.load();
    }
};
