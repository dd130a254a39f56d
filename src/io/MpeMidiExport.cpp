#include "io/MpeMidiExport.h"

#include "io/CcLaneExport.h"
#include "io/MidiExportEvents.h"
#include "processor/NoteMidiEngine.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{
using Events = MidiExportEvents;

constexpr int kManagerChannel = 1;
constexpr int kExportedSlideController = 74;
constexpr int kPanController = 10;

// The MPE configuration message: RPN 6 on the manager channel, its value the member count, here
// a lower zone with every other channel as a member.
constexpr int kMpeConfigurationRpnLsb = 6;

void appendZoneSetUp (juce::MidiMessageSequence& seq, int memberRange)
{
    Events::appendRpn (seq, kManagerChannel, 0, kMpeConfigurationRpnLsb, MpeMidiExport::kMemberChannels, 0.0);
    Events::appendNullRpn (seq, kManagerChannel, 0.0);

    Events::appendBendRangeRpn (seq, kManagerChannel, MpeMidiExport::kManagerBendRange, 0.0);
    Events::appendNullRpn (seq, kManagerChannel, 0.0);

    for (int i = 0; i < MpeMidiExport::kMemberChannels; ++i)
    {
        const int channel = MpeMidiExport::kFirstMemberChannel + i;
        Events::appendBendRangeRpn (seq, channel, memberRange, 0.0);
        Events::appendNullRpn (seq, channel, 0.0);
    }
}

/** The four per-note values of one moment: bend, slide (CC74), pressure and pan (CC10). */
struct Expression
{
    int bend = Events::kBendCentre;
    int slide = 0;
    int pressure = 0;
    int pan = 0;
};

Expression expressionAt (const Note& note, double beat, int range) noexcept
{
    return { Events::bendValue (note.pitchOffsetAt (beat) + note.microPitch, range),
             Events::expressionValue (note.slideAt (beat)),
             Events::expressionValue (note.pressureAt (beat)),
             Events::expressionValue (note.panAt (beat)) };
}

/** Appends the values that differ from `last` (all of them without one), in the order bend,
    slide, pressure, pan; a curve the inputs leave out is never sent. */
void appendExpression (juce::MidiMessageSequence& seq, int channel, const Expression& now,
                       const Expression* last, double time, const MidiExportInputs& inputs)
{
    if (last == nullptr || now.bend != last->bend)
        Events::appendBend (seq, channel, now.bend, time);

    if (inputs.includeSlide && (last == nullptr || now.slide != last->slide))
        seq.addEvent (juce::MidiMessage::controllerEvent (channel, kExportedSlideController, now.slide), time);

    if (inputs.includePressure && (last == nullptr || now.pressure != last->pressure))
        seq.addEvent (juce::MidiMessage::channelPressureChange (channel, now.pressure), time);

    if (inputs.includePan && (last == nullptr || now.pan != last->pan))
        seq.addEvent (juce::MidiMessage::controllerEvent (channel, kPanController, now.pan), time);
}

struct Boundary
{
    double beat = 0.0;
    bool isOff = false;
    size_t noteIndex = 0;
};

/** The starts and ends of the sounding notes in time order. Boundaries less than the tolerance
    apart count as one time, and then ends go before starts, so that a note starting where another
    ends can take the channel it frees. A note's own start always stays before its own end, so that
    a note shorter than the tolerance still gets its note-off. */
std::vector<Boundary> sortedBoundaries (const std::vector<Note>& notes)
{
    std::vector<Boundary> entries;

    for (size_t i = 0; i < notes.size(); ++i)
    {
        if (notes[i].ghosted)
            continue;

        entries.push_back ({ notes[i].startBeat, false, i });
        entries.push_back ({ std::max (notes[i].startBeat, notes[i].getEndBeat()), true, i });
    }

    std::stable_sort (entries.begin(), entries.end(),
                      [] (const Boundary& a, const Boundary& b) { return a.beat < b.beat; });

    // Moving each end back past the starts it counts as simultaneous with (an insertion sort over
    // a tolerance, which a comparator could not express as an ordering).
    for (size_t i = 1; i < entries.size(); ++i)
    {
        if (! entries[i].isOff)
            continue;

        for (size_t j = i; j > 0; --j)
        {
            const auto& before = entries[j - 1];
            const auto& off = entries[j];

            if (before.isOff || before.noteIndex == off.noteIndex
                || ! (off.beat - before.beat < MpeMidiExport::kBoundaryTolerance))
                break;

            std::swap (entries[j - 1], entries[j]);
        }
    }

    return entries;
}
} // namespace

int MpeMidiExport::bendRangeOf (const MidiExportInputs& inputs) noexcept
{
    if (inputs.mpePitchBendRange < NoteMidiEngine::kMinBendRange)
        return kDefaultMemberBendRange;

    return std::min (inputs.mpePitchBendRange, NoteMidiEngine::kMaxBendRange);
}

juce::MidiMessageSequence MpeMidiExport::buildSequence (const MidiExportInputs& inputs)
{
    const auto& notes = inputs.notes;
    const int range = bendRangeOf (inputs);

    juce::MidiMessageSequence seq;
    Events::appendOpening (seq, inputs.tempoBpm, inputs.timeSignature);
    appendZoneSetUp (seq, range);

    // Channel allocation: the first free member channel from the rotation position on; with all
    // fifteen taken, the channel at the rotation position is shared (its note is not cut).
    std::array<bool, kMemberChannels> slotTaken {};
    int rotation = 0;
    std::vector<int> channelOf (notes.size(), 0);

    for (const auto& entry : sortedBoundaries (notes))
    {
        const auto& note = notes[entry.noteIndex];
        const int noteNumber = Events::clampedNoteNumber (note.noteNumber);

        if (entry.isOff)
        {
            const int channel = channelOf[entry.noteIndex];

            if (channel == 0)
                continue;

            const double tick = Events::noteTick (entry.beat);
            const auto releaseVelocity = (juce::uint8) Events::clampedReleaseVelocity (note.releaseVelocity);
            seq.addEvent (juce::MidiMessage::noteOff (channel, noteNumber, releaseVelocity), tick);
            Events::appendBend (seq, channel, Events::kBendCentre, tick);
            slotTaken[(size_t) (channel - kFirstMemberChannel)] = false;
            continue;
        }

        int slot = rotation;

        for (int k = 0; k < kMemberChannels; ++k)
        {
            const int candidate = (rotation + k) % kMemberChannels;

            if (! slotTaken[(size_t) candidate])
            {
                slot = candidate;
                break;
            }
        }

        slotTaken[(size_t) slot] = true;
        rotation = (slot + 1) % kMemberChannels;

        const int channel = slot + kFirstMemberChannel;
        channelOf[entry.noteIndex] = channel;

        const double tick = Events::noteTick (entry.beat);
        appendExpression (seq, channel, expressionAt (note, note.startBeat, range), nullptr, tick, inputs);
        seq.addEvent (juce::MidiMessage::noteOn (channel, noteNumber, (juce::uint8) Events::clampedVelocity (note.velocity)),
                      tick);
    }

    // The expression stream of each note on its own channel, sent only where a value changes.
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const auto& note = notes[i];

        if (note.ghosted || channelOf[i] == 0)
            continue;

        Expression last;
        bool first = true;

        Events::forEachStep (note.startBeat + kExpressionStepBeats, note.getEndBeat(), kExpressionStepBeats,
                             [&] (double b)
                             {
                                 const auto now = expressionAt (note, b, range);
                                 appendExpression (seq, channelOf[i], now, first ? nullptr : &last,
                                                   Events::streamTime (b), inputs);
                                 last = now;
                                 first = false;
                             });
    }

    CcLaneExport::appendEvents (seq, inputs.lanes);
    Events::finish (seq);
    return seq;
}
