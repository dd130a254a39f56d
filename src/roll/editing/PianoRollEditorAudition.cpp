#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <cmath>

// The pressed note sounding on MIDI channel 16 through the processor's preview queue while a
// press or drag lasts: a centred-or-bent wheel, the expression, then the note-on. A full queue
// drops bends and note-ons; the queue keeps room for the note-offs and the release's centred wheel,
// and a note-on that was dropped sends no note-off, so what ends the sound always arrives.

namespace
{
constexpr juce::uint8 kAuditionVelocity = 80;
} // namespace

void PianoRollEditor::startPressAudition (int noteNumber, double bendSemitones, int expressionNoteId,
                                          double expressionTime)
{
    if (processor == nullptr)
        return;

    if (noteGestures.auditionNote >= 0 && noteGestures.auditionNoteQueued)
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, noteGestures.auditionNote, (juce::uint8) 0));

    noteGestures.auditionNote = juce::jlimit (0, 127, noteNumber);
    sendAuditionBend (bendSemitones);

    if (expressionNoteId >= 0)
        previewNoteExpressionAt (expressionNoteId, expressionTime);
    else
        sendExpressionDefaultsChannel16();

    noteGestures.auditionNoteQueued =
        processor->pushPreviewMidi (juce::MidiMessage::noteOn (NorvalentoAudioProcessor::kPreviewChannel, noteGestures.auditionNote, kAuditionVelocity));
}

void PianoRollEditor::sendAuditionBend (double semitonesAboveAuditionNote)
{
    if (processor == nullptr || noteGestures.auditionNote < 0)
        return;

    const auto units = std::round (getBendUnitsPerSemitone() * semitonesAboveAuditionNote);
    const int wheel = juce::jlimit (0, 16383, static_cast<int> (units) + 8192);
    processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, wheel));
    selection.auditionPitchA = noteGestures.auditionNote + static_cast<int> (std::round (semitonesAboveAuditionNote));
}

void PianoRollEditor::endPressAudition()
{
    if (processor != nullptr && noteGestures.auditionNote >= 0)
    {
        processor->pushPreviewEnd (juce::MidiMessage::pitchWheel (NorvalentoAudioProcessor::kPreviewChannel, 8192));

        if (noteGestures.auditionNoteQueued)
            processor->pushPreviewMidi (juce::MidiMessage::noteOff (NorvalentoAudioProcessor::kPreviewChannel, noteGestures.auditionNote, (juce::uint8) 0));
    }

    noteGestures.auditionNote = -1;
    noteGestures.auditionNoteQueued = false;
}

double PianoRollEditor::pressBendFromPoints (const Note& note, double t) noexcept
{
    const auto& points = note.pitchPoints;

    if (points.empty())
        return 0.0;

    if (t <= points.front().time)
        return points.front().value;

    if (t >= points.back().time)
        return points.back().value;

    for (size_t i = 0; i + 1 < points.size(); ++i)
    {
        const auto& a = points[i];
        const auto& b = points[i + 1];

        if (t < a.time || t > b.time)
            continue;

        const double span = b.time - a.time;
        return span < 0.001 ? 0.0 : a.value + (b.value - a.value) * (t - a.time) / span;
    }

    return 0.0;
}
