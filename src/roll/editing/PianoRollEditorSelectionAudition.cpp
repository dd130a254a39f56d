#include "roll/view/PianoRollEditor.h"

#include "model/CurveEval.h"
#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>
#include <cmath>

// A press that starts dragging several selected notes lets the musician hear them as a chord at
// the beat under the pointer: each selected note that sounds there plays on its own channel, bent
// to where its curve is at that beat. The release of the press silences them (releaseAuditions).

namespace
{
constexpr int kFirstChannel = 2;
constexpr int kLastChannel = 9;
constexpr juce::uint8 kSelectionAuditionVelocity = 80;
constexpr int kHighestBendRange = 96;

void silence (NorvalentoAudioProcessor& processor, int channel, int note)
{
    channel = juce::jlimit (1, 16, channel);
    processor.pushPreviewMidi (juce::MidiMessage (0x80 + channel - 1, note & 0x7F, 0));
    processor.pushPreviewMidi (juce::MidiMessage::pitchWheel (channel, 8192));
}
} // namespace

void PianoRollEditor::auditionSelectedNotesAt (float x)
{
    stopAudition();

    // Notes still listed lost the release that should have ended them (the focus went elsewhere
    // mid-drag); a fresh chord must not leave them hanging on their channels.
    if (processor != nullptr)
        for (const auto& sounding : keyNotes.auditionNotes)
            silence (*processor, sounding.channel, sounding.noteNumber);

    keyNotes.auditionNotes.clear();

    if (processor == nullptr || selection.countSelectedNotes() <= 1)
        return;

    const double beat = xToBeat (x);
    const int range = juce::jlimit (1, kHighestBendRange, getOutputBendRange());
    int channel = kFirstChannel;

    for (const auto& note : noteCache)
    {
        if (selection.selectedNoteIds.count (note.id) == 0 || beat < note.startBeat
            || beat >= note.startBeat + note.lengthBeats)
            continue;

        double pitch = note.microPitch;

        if (! note.pitchPoints.empty())
            pitch += evalPitchCurve (note.pitchPoints,
                                     juce::jlimit (0.0, 1.0, (beat - note.startBeat) / std::max (note.lengthBeats, 1e-9)));

        const int bend = juce::jlimit (0, 16383, static_cast<int> (std::round (8192.0 / range * pitch)) + 8192);
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (channel, bend));
        sendExpressionDefaults (channel);
        processor->pushPreviewMidi (juce::MidiMessage::noteOn (channel, note.noteNumber, kSelectionAuditionVelocity));
        keyNotes.auditionNotes.push_back ({ note.noteNumber, channel, bend });

        if (++channel > kLastChannel)
            break;
    }
}

bool PianoRollEditor::releaseKeyboardAndSelectionAuditions()
{
    bool sounded = false;

    if (keyNotes.keyPreviewNote >= 0)
    {
        if (processor != nullptr)
            processor->pushPreviewMidi (juce::MidiMessage::noteOff (16, keyNotes.keyPreviewNote, (juce::uint8) 0));

        keyNotes.keyPreviewNote = -1;
        sounded = true;
    }

    if (! keyNotes.auditionNotes.empty())
    {
        if (processor != nullptr)
            for (const auto& sounding : keyNotes.auditionNotes)
                silence (*processor, sounding.channel, sounding.noteNumber);

        keyNotes.auditionNotes.clear();
        sounded = true;
    }

    return sounded;
}
