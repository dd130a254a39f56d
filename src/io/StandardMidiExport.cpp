#include "io/StandardMidiExport.h"

#include "io/CcLaneExport.h"
#include "io/MidiExportEvents.h"
#include "processor/NoteMidiEngine.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
using Events = MidiExportEvents;

constexpr int kChannel = 1;
constexpr int kPitchWheelMode = NoteMidiEngine::kMonoBendMode;

void appendNoteOn (juce::MidiMessageSequence& seq, const Note& note)
{
    seq.addEvent (juce::MidiMessage::noteOn (kChannel, Events::clampedNoteNumber (note.noteNumber),
                                             (juce::uint8) Events::clampedVelocity (note.velocity)),
                  Events::noteTick (note.startBeat));
}

void appendNoteOff (juce::MidiMessageSequence& seq, const Note& note)
{
    seq.addEvent (juce::MidiMessage::noteOff (kChannel, Events::clampedNoteNumber (note.noteNumber), (juce::uint8) 0),
                  Events::noteTick (note.getEndBeat()));
}

void appendNote (juce::MidiMessageSequence& seq, int noteNumber, int velocity, double startBeat, double endBeat)
{
    seq.addEvent (juce::MidiMessage::noteOn (kChannel, noteNumber, (juce::uint8) velocity), Events::noteTick (startBeat));
    seq.addEvent (juce::MidiMessage::noteOff (kChannel, noteNumber, (juce::uint8) 0), Events::noteTick (endBeat));
}

/** Which sounding note the shared wheel follows: a curved note over a plain one, then the latest
    start, then the higher id. */
bool leadsOver (const Note& a, const Note& b) noexcept
{
    const bool aCurved = ! a.pitchPoints.empty();
    const bool bCurved = ! b.pitchPoints.empty();

    if (aCurved != bCurved)
        return aCurved;

    if (a.startBeat != b.startBeat)
        return a.startBeat > b.startBeat;

    return a.id > b.id;
}

void appendPitchWheelRendering (juce::MidiMessageSequence& seq, const std::vector<Note>& notes, int range)
{
    Events::appendBendRangeRpn (seq, kChannel, range, 0.0);
    Events::appendBend (seq, kChannel, Events::kBendCentre, 0.0);

    std::vector<size_t> byStart;

    for (size_t i = 0; i < notes.size(); ++i)
        if (! notes[i].ghosted)
            byStart.push_back (i);

    // A sketch of ghosted notes only has nothing to bend: the centred wheel of the set-up stays.
    if (byStart.empty())
        return;

    std::stable_sort (byStart.begin(), byStart.end(),
                      [&notes] (size_t a, size_t b) { return notes[a].startBeat < notes[b].startBeat; });

    const double firstStart = notes[byStart.front()].startBeat;
    double lastEnd = firstStart;

    for (auto i : byStart)
        lastEnd = std::max (lastEnd, notes[i].getEndBeat());

    // Events of one tick stay in the order they are appended: the note-offs, then the wheel, then
    // the note-ons, so that a note ends before the wheel moves away and starts after it arrived.
    // A note shorter than a tick keeps its note-off after its note-on.
    const auto withinOneTick = [&notes] (size_t i)
    { return Events::noteTick (notes[i].startBeat) >= Events::noteTick (notes[i].getEndBeat()); };

    for (auto i : byStart)
        if (! withinOneTick (i))
            appendNoteOff (seq, notes[i]);

    // The notes sounding at t are kept as t advances, so that a long sketch costs one pass over
    // its notes rather than one per step.
    std::vector<size_t> sounding;
    size_t nextToStart = 0;
    int lastSent = Events::kBendCentre;

    // Bends sit on whole ticks, on the tick a note event at the same beat would take, so that a
    // bend never lands after the note-on it belongs to.
    const auto sample = [&] (double t)
    {
        while (nextToStart < byStart.size() && notes[byStart[nextToStart]].startBeat <= t)
            sounding.push_back (byStart[nextToStart++]);

        sounding.erase (std::remove_if (sounding.begin(), sounding.end(),
                                        [&notes, t] (size_t i) { return ! (t < notes[i].getEndBeat()); }),
                        sounding.end());

        const Note* leader = nullptr;

        for (auto i : sounding)
            if (leader == nullptr || leadsOver (notes[i], *leader))
                leader = &notes[i];

        const double offset = leader != nullptr ? leader->pitchOffsetAt (t) + leader->microPitch : 0.0;
        const int value = Events::bendValue (offset, range);

        if (value != lastSent)
        {
            Events::appendBend (seq, kChannel, value, Events::noteTick (t));
            lastSent = value;
        }
    };

    // Every note start is sampled too, whether or not a step falls on it: the wheel is in place
    // when the note sounds, not up to a step later.
    Events::forEachStep (firstStart, lastEnd, StandardMidiExport::kStepBeats, [&] (double t)
    {
        while (nextToStart < byStart.size() && notes[byStart[nextToStart]].startBeat < t)
            sample (notes[byStart[nextToStart]].startBeat);

        sample (t);
    });

    while (nextToStart < byStart.size())
        sample (notes[byStart[nextToStart]].startBeat);

    Events::appendBend (seq, kChannel, Events::kBendCentre, Events::noteTick (lastEnd));

    // Micro-pitch went into the bend stream, not into the note number.
    for (auto i : byStart)
    {
        appendNoteOn (seq, notes[i]);

        if (withinOneTick (i))
            appendNoteOff (seq, notes[i]);
    }
}

/** A curved note as chromatic notes: its pitch sampled every step, rounded to the nearest
    semitone; a run of equal samples is one note, lasting until the next run starts (the last one
    until the note's end). A note shorter than one step is one note from its start to its end. */
void appendChromaticChain (juce::MidiMessageSequence& seq, const Note& note)
{
    const int velocity = Events::clampedVelocity (note.velocity);
    const double endBeat = note.getEndBeat();

    auto pitchAt = [&note] (double beat)
    {
        const double offset = note.pitchOffsetAt (beat) + note.microPitch;
        const double rounded = std::isfinite (offset) ? std::round (offset) : 0.0;
        return (int) juce::jlimit (0.0, 127.0, rounded + note.noteNumber);
    };

    auto appendSegment = [&seq, velocity] (int pitch, double from, double to)
    {
        if (Events::noteTick (from) < Events::noteTick (to))
            appendNote (seq, pitch, velocity, from, to);
    };

    bool inSegment = false;
    int segmentPitch = 0;
    double segmentStart = 0.0;

    Events::forEachStep (note.startBeat, endBeat, StandardMidiExport::kStepBeats, [&] (double s)
    {
        const int pitch = pitchAt (s);

        if (inSegment && pitch == segmentPitch)
            return;

        if (inSegment)
            appendSegment (segmentPitch, segmentStart, s);

        inSegment = true;
        segmentPitch = pitch;
        segmentStart = s;
    });

    if (inSegment)
        appendSegment (segmentPitch, segmentStart, endBeat);
}

void appendMpeModeRendering (juce::MidiMessageSequence& seq, const std::vector<Note>& notes)
{
    for (const auto& note : notes)
    {
        if (note.ghosted)
            continue;

        // A plain note keeps its note number; its micro-pitch has nowhere to go on a shared channel.
        if (note.pitchPoints.empty())
            appendNote (seq, Events::clampedNoteNumber (note.noteNumber), Events::clampedVelocity (note.velocity),
                        note.startBeat, note.getEndBeat());
        else
            appendChromaticChain (seq, note);
    }
}
} // namespace

int StandardMidiExport::bendRangeOf (const MidiExportInputs& inputs) noexcept
{
    return juce::jlimit (NoteMidiEngine::kMinBendRange, NoteMidiEngine::kMaxBendRange, inputs.monoBendRange);
}

juce::MidiMessageSequence StandardMidiExport::buildSequence (const MidiExportInputs& inputs)
{
    juce::MidiMessageSequence seq;
    Events::appendOpening (seq, inputs.tempoBpm, inputs.timeSignature);

    if (inputs.midiOutputMode == kPitchWheelMode)
        appendPitchWheelRendering (seq, inputs.notes, bendRangeOf (inputs));
    else
        appendMpeModeRendering (seq, inputs.notes);

    CcLaneExport::appendEvents (seq, inputs.lanes);
    Events::finish (seq);
    return seq;
}
