#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <cmath>

// The expression a sounding preview carries: the MPE Expression Defaults panel's current set, or
// a note's own curves at a time. Pan (CC10), slide (CC74) and pressure go out in that order, each
// 0..1 scaled to 0..127.

namespace
{
int toMidiValue (double value) noexcept
{
    return juce::jlimit (0, 127, static_cast<int> (std::round (value * 127.0)));
}

void sendExpression (NorvalentoAudioProcessor& processor, int channel, double pressure, double slide, double pan)
{
    processor.pushPreviewMidi (juce::MidiMessage::controllerEvent (channel, 10, toMidiValue (pan)));
    processor.pushPreviewMidi (juce::MidiMessage::controllerEvent (channel, 74, toMidiValue (slide)));
    processor.pushPreviewMidi (juce::MidiMessage::channelPressureChange (channel, toMidiValue (pressure)));
}
} // namespace

void PianoRollEditor::sendExpressionDefaults (int channel)
{
    if (processor == nullptr)
        return;

    const auto& defaults = tools.activeExpressionDefaults();
    sendExpression (*processor, juce::jlimit (1, 16, channel), defaults[0], defaults[1], defaults[2]);
}

void PianoRollEditor::sendExpressionDefaultsChannel16()
{
    sendExpressionDefaults (16);
}

void PianoRollEditor::startPreviewNote (int note, int channel, juce::uint8 velocity)
{
    if (processor == nullptr)
        return;

    processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (channel, 8192));
    sendExpressionDefaults (channel);
    processor->pushPreviewMidi (juce::MidiMessage::noteOn (channel, note, velocity));
}

void PianoRollEditor::previewNoteExpressionAt (int noteId, double t)
{
    if (processor == nullptr)
        return;

    if (const auto* note = findCachedNote (noteId))
    {
        const double beat = note->startBeat + note->lengthBeats * juce::jlimit (0.0, 1.0, t);
        sendExpression (*processor, 16, note->pressureAt (beat), note->slideAt (beat), note->panAt (beat));
    }
}
