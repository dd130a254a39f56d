#include "io/MidiExportEvents.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Beats that should land exactly on a tick (1.9 x 480 = 912) can come out a hair below it in
// binary; truncating that would move the event one tick early.
constexpr double kTickTolerance = 1.0e-6;

constexpr int kRpnMsb = 101, kRpnLsb = 100, kDataEntryMsb = 6, kDataEntryLsb = 38;
constexpr int kNullRpn = 127;
constexpr int kPitchBendRangeRpn = 0;
} // namespace

double MidiExportEvents::noteTick (double beat) noexcept
{
    const double ticks = beat * kTicksPerQuarter;
    return ticks > 0.0 ? std::trunc (ticks + kTickTolerance) : 0.0;
}

double MidiExportEvents::streamTime (double beat) noexcept
{
    const double ticks = beat * kTicksPerQuarter;
    return ticks > 0.0 ? ticks : 0.0;
}

double MidiExportEvents::streamTick (double beat) noexcept
{
    return std::round (streamTime (beat));
}

int MidiExportEvents::truncClamped (double x, int lo, int hi) noexcept
{
    if (! (x >= lo))
        return lo;

    if (x >= hi)
        return hi;

    return (int) std::trunc (x);
}

int MidiExportEvents::bendValue (double semitones, int bendRange) noexcept
{
    // Rounded, not truncated: at the widest ranges one wheel step is over a cent, and truncating
    // would leave every bend up to a step flat of its pitch.
    const double steps = std::round (semitones / (double) juce::jmax (1, bendRange) * kBendCentre);

    if (std::isnan (steps))
        return kBendCentre;

    return truncClamped (kBendCentre + steps, 0, kBendMax);
}

int MidiExportEvents::expressionValue (double unitValue) noexcept
{
    return truncClamped (unitValue * 127.0, 0, 127);
}

int MidiExportEvents::clampedNoteNumber (int noteNumber) noexcept { return juce::jlimit (0, 127, noteNumber); }
int MidiExportEvents::clampedVelocity (int velocity) noexcept { return juce::jlimit (1, 127, velocity); }
int MidiExportEvents::clampedReleaseVelocity (int velocity) noexcept { return juce::jlimit (0, 127, velocity); }

double MidiExportEvents::clampedTempo (double bpm) noexcept
{
    if (! (bpm > 0.0))
        return kDefaultTempoBpm;

    return juce::jlimit (kMinTempoBpm, kMaxTempoBpm, bpm);
}

void MidiExportEvents::appendOpening (juce::MidiMessageSequence& seq, double tempoBpm, TimeSignature timeSignature)
{
    const auto microsecondsPerQuarter = (int) std::lround (60000000.0 / clampedTempo (tempoBpm));
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (microsecondsPerQuarter), 0.0);

    // The framework writes the denominator as the doublings of 1 that reach it; a signature the
    // document could never hold is written as 4/4 rather than as a wrapped byte.
    if (! isValidTimeSignature (timeSignature.numerator, timeSignature.denominator))
        timeSignature = {};

    seq.addEvent (juce::MidiMessage::timeSignatureMetaEvent (timeSignature.numerator, timeSignature.denominator), 0.0);
}

void MidiExportEvents::appendRpn (juce::MidiMessageSequence& seq, int channel, int rpnMsb, int rpnLsb, int value,
                                  double tick)
{
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kRpnMsb, rpnMsb), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kRpnLsb, rpnLsb), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kDataEntryMsb, value & 0x7F), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kDataEntryLsb, 0), tick);
}

void MidiExportEvents::appendBendRangeRpn (juce::MidiMessageSequence& seq, int channel, int semitones, double tick)
{
    appendRpn (seq, channel, 0, kPitchBendRangeRpn, semitones, tick);
}

void MidiExportEvents::appendNullRpn (juce::MidiMessageSequence& seq, int channel, double tick)
{
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kRpnMsb, kNullRpn), tick);
    seq.addEvent (juce::MidiMessage::controllerEvent (channel, kRpnLsb, kNullRpn), tick);
}

void MidiExportEvents::appendBend (juce::MidiMessageSequence& seq, int channel, int value, double tick)
{
    seq.addEvent (juce::MidiMessage::pitchWheel (channel, value), tick);
}

void MidiExportEvents::finish (juce::MidiMessageSequence& seq)
{
    seq.sort();

    // A reader pairs a note-off with the key's open note-on: one that finds none is a stray, and
    // a second note-on on a sounding key is a fault to most synths. Overlapping notes of one
    // channel and key (chromatic chains crossing, notes sharing a member channel) give both.
    struct KeyState
    {
        bool sounding = false;
        int offsToDrop = 0;
    };

    std::array<std::array<KeyState, 128>, 16> keys {};
    juce::MidiMessageSequence paired;
    double lastTime = 0.0;

    for (const auto* holder : seq)
    {
        const auto& message = holder->message;
        lastTime = std::max (lastTime, message.getTimeStamp());

        if (! message.isNoteOnOrOff())
        {
            paired.addEvent (message);
            continue;
        }

        const int channel = message.getChannel();
        auto& key = keys[(size_t) (channel - 1)][(size_t) message.getNoteNumber()];

        if (message.isNoteOn())
        {
            if (key.sounding)
            {
                paired.addEvent (juce::MidiMessage::noteOff (channel, message.getNoteNumber()).withTimeStamp (message.getTimeStamp()));
                ++key.offsToDrop;
            }

            key.sounding = true;
        }
        else if (key.offsToDrop > 0)
        {
            --key.offsToDrop;
            continue;
        }
        else if (! key.sounding)
        {
            continue;
        }
        else
        {
            key.sounding = false;
        }

        paired.addEvent (message);
    }

    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (keys[(size_t) (channel - 1)][(size_t) note].sounding)
                paired.addEvent (juce::MidiMessage::noteOff (channel, note).withTimeStamp (lastTime));

    paired.updateMatchedPairs();
    seq.swapWith (paired);
}

juce::MidiFile MidiExportEvents::toMidiFile (const juce::MidiMessageSequence& seq)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (kTicksPerQuarter);
    file.addTrack (seq);
    return file;
}
