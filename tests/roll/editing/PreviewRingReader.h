#pragma once

#include "processor/NorvalentoAudioProcessor.h"

#include <string>
#include <vector>

namespace nvtest
{
/** Takes what the roll queued for the audio thread's preview and spells each message as a short
    text ("on 16 60 80", "off 16 60", "wheel 16 8192", "cc 16 10 64", "pressure 16 127"), so a
    test compares whole sequences at a glance. */
class PreviewRingReader
{
public:
    explicit PreviewRingReader (NorvalentoAudioProcessor& processorToRead) : processor (processorToRead) {}

    /** Every waiting message, oldest first; the ring is empty afterwards. */
    std::vector<std::string> drain()
    {
        std::vector<std::string> texts;
        processor.previewMidiRing.drain ([&texts] (const juce::MidiMessage& m, juce::int64) { texts.push_back (describe (m)); });
        return texts;
    }

    /** Every message sent, as the audio thread hears them over blocks with the message thread's
        ticks between: those that waited for room in the ring too. */
    std::vector<std::string> drainAll()
    {
        std::vector<std::string> texts;

        do
        {
            const auto block = drain();
            texts.insert (texts.end(), block.begin(), block.end());
        } while (processor.flushPreviewMidi() || processor.previewMidiRing.peek (&peeked, 1) > 0);

        return texts;
    }

    /** Every waiting message as its bytes in hex ("BF 4A 3F"), oldest first; the ring is empty
        afterwards. */
    std::vector<std::string> drainBytes()
    {
        std::vector<std::string> texts;
        processor.previewMidiRing.drain ([&texts] (const juce::MidiMessage& m, juce::int64)
        {
            texts.push_back (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase().toStdString());
        });
        return texts;
    }

    static std::string describe (const juce::MidiMessage& m)
    {
        const auto channel = std::to_string (m.getChannel()) + " ";

        if (m.isNoteOn())
            return "on " + channel + std::to_string (m.getNoteNumber()) + " " + std::to_string (m.getVelocity());
        if (m.isNoteOff())
            return "off " + channel + std::to_string (m.getNoteNumber());
        if (m.isPitchWheel())
            return "wheel " + channel + std::to_string (m.getPitchWheelValue());
        if (m.isController())
            return "cc " + channel + std::to_string (m.getControllerNumber()) + " " + std::to_string (m.getControllerValue());
        if (m.isChannelPressure())
            return "pressure " + channel + std::to_string (m.getChannelPressureValue());

        return "other";
    }

private:
    NorvalentoAudioProcessor& processor;
    juce::MidiMessage peeked;
};
} // namespace nvtest
