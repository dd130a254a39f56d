#include "roll/view/PianoRollEditor.h"

#include "processor/NorvalentoAudioProcessor.h"

#include <algorithm>
#include <cmath>

// Notes a key command moved sound briefly, so the musician hears where they went: the selected
// notes that sound where the earliest of them starts, each on its own channel, each stopped after
// its own length (at most a quarter second). A new audition cuts the previous one off at once; the
// previous one's pending stops then find another audition number and do nothing.

namespace
{
constexpr int kFirstChannel = 2;
constexpr int kLastChannel = 9;
constexpr juce::uint8 kAuditionVelocity = 80;
constexpr int kShortestAuditionMs = 40;
constexpr int kLongestAuditionMs = 250;
constexpr double kFallbackTempoBpm = 120.0;
} // namespace

void PianoRollEditor::callAfter (int delayMs, std::function<void()> call)
{
    if (scheduleAfter)
        scheduleAfter (delayMs, std::move (call));
    else
        juce::Timer::callAfterDelay (delayMs, std::move (call));
}

void PianoRollEditor::auditionSelection()
{
    if (processor == nullptr)
        return;

    stopAudition();

    const Note* anchor = nullptr;

    for (const auto& note : noteCache)
        if (isNoteSelected (note.id) && (anchor == nullptr || note.startBeat < anchor->startBeat))
            anchor = &note;

    if (anchor == nullptr)
        return;

    const double t = anchor->startBeat + 1e-6;
    const double tempo = processor->tempoBpm.load() > 0.0 ? processor->tempoBpm.load() : kFallbackTempoBpm;
    const int generation = keyNotes.keyAuditionGeneration + 1;
    int channel = kFirstChannel;

    for (const auto& note : noteCache)
    {
        if (! isNoteSelected (note.id) || t < note.startBeat || t >= note.startBeat + note.lengthBeats)
            continue;

        startPreviewNote (note.noteNumber, channel, kAuditionVelocity);
        keyNotes.keyAuditionNotes.emplace_back (note.noteNumber, channel);

        const auto ms = static_cast<int> (std::round (note.lengthBeats * 60000.0 / tempo));
        callAfter (juce::jlimit (kShortestAuditionMs, kLongestAuditionMs, ms),
                   [roll = juce::Component::SafePointer<PianoRollEditor> (this), generation, noteNumber = note.noteNumber, channel]
                   {
                       if (roll != nullptr)
                           roll->auditionNoteOff (generation, noteNumber, channel);
                   });

        if (++channel > kLastChannel)
            break;
    }

    if (! keyNotes.keyAuditionNotes.empty())
        keyNotes.keyAuditionGeneration = generation;
}

void PianoRollEditor::auditionNoteOff (int generation, int note, int channel)
{
    auto& sounding = keyNotes.keyAuditionNotes;

    if (generation != keyNotes.keyAuditionGeneration)
        return;

    const auto found = std::find (sounding.begin(), sounding.end(), std::make_pair (note, channel));

    if (found == sounding.end())
        return;

    if (processor != nullptr)
    {
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (channel, 8192));
    }

    sounding.erase (found);
}

void PianoRollEditor::stopAudition()
{
    auto& sounding = keyNotes.keyAuditionNotes;

    if (processor == nullptr || sounding.empty())
        return;

    for (const auto& [note, channel] : sounding)
    {
        processor->pushPreviewMidi (juce::MidiMessage::noteOff (channel, note, (juce::uint8) 0));
        processor->pushPreviewMidi (juce::MidiMessage::pitchWheel (channel, 8192));
    }

    sounding.clear();
}
