#include "io/MidiFileImport.h"

#include "io/CancellableFileRead.h"
#include "io/StandardMidiFileReader.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace
{
constexpr int kNumChannelSlots = 17;  // indexed by MIDI channel 1..16; slot 0 stays unused
constexpr int kNullParameter = 127;
constexpr int kRpnMsbController = 101;
constexpr int kRpnLsbController = 100;
constexpr int kDataEntryController = 6;
constexpr int kSlideController = 74;

constexpr double kUnsetBendRange = -1.0;
constexpr double kMultiChannelBendRange = 48.0;  // MPE member channels
constexpr double kSingleChannelBendRange = 2.0;  // the General MIDI default

/** Shorter notes (a note-on and note-off at one time) would be invisible: they get this length. */
constexpr double kMinLengthBeats = 0.01;
constexpr double kShortNoteLengthBeats = 0.25;

/** A wheel this far off centre at the note-on still bends the note. */
constexpr double kStartBendThreshold = 0.0001;

/** How many events or notes a long conversion takes between looks at the cancel flag. */
constexpr size_t kStepsPerCancelCheck = 4096;

bool raised (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

MidiImportResult cancelledResult()
{
    MidiImportResult cancelled;
    cancelled.failure = StandardMidiFileReader::kCancelledText;
    return cancelled;
}

// Curve thinning: a sample closer than this in note time to the last kept point is dropped
// unless its value moved by at least the step (semitones for pitch, 0..1 for expression).
constexpr double kMinPointSpacing = 0.004;
constexpr double kPitchStep = 0.02;
constexpr double kExpressionStep = 0.015;

constexpr double kDefaultBpm = 120.0;
constexpr int kDefaultTempoMicroseconds = 500000;

struct Sample
{
    double beat = 0.0;
    double value = 0.0;
};

struct ImportChannelState
{
    double bend = 0.0;  // -1.0 .. +0.99988
    double bendRange = kUnsetBendRange;
    int rpnMsb = kNullParameter;
    int rpnLsb = kNullParameter;

    // Every open note of a channel receives the same pitch, pressure and slide samples, so the
    // channel keeps one log of each and a note remembers where its stretch of the logs begins
    // and ends: memory grows with the events, not with events times overlapping notes.
    std::vector<Sample> pitchLog, pressureLog, slideLog;
    int openNoteCount = 0;
};

struct LogPositions
{
    size_t pitch = 0, pressure = 0, slide = 0;
};

/** Poly pressure reaches one note only, so it is kept with that note. It belongs after the
    channel-pressure samples that were logged before it. */
struct PolyPressureSample
{
    size_t pressureLogPosition = 0;
    Sample sample;
};

struct OpenNote
{
    int noteNumber = 0;
    int velocity = 0;
    double startBeat = 0.0;
    double startBend = 0.0;
    LogPositions from;
    std::vector<PolyPressureSample> polyPressure;
};

struct ClosedNote
{
    OpenNote note;
    int channel = 0;
    double endBeat = 0.0;
    LogPositions to;
};

struct SampleRange
{
    const Sample* first = nullptr;
    const Sample* last = nullptr;  // one past the end

    bool empty() const noexcept { return first == last; }
    const Sample* begin() const noexcept { return first; }
    const Sample* end() const noexcept { return last; }
};

SampleRange rangeOf (const std::vector<Sample>& log, size_t from, size_t to)
{
    return { log.data() + from, log.data() + to };
}

/** Everything one call works on. */
struct ImportPass
{
    std::array<ImportChannelState, kNumChannelSlots> channels;
    std::array<bool, kNumChannelSlots> channelHadNotes {};
    std::map<std::pair<int, int>, std::vector<OpenNote>> openNotes;  // (channel, note) -> stack
    std::vector<ClosedNote> closedNotes;

    LogPositions logPositions (int channel) const
    {
        const auto& state = channels[(size_t) channel];
        return { state.pitchLog.size(), state.pressureLog.size(), state.slideLog.size() };
    }

    /** A sample that no sounding note could take is not kept. */
    static void appendWhileNotesSound (std::vector<Sample>& samples, const ImportChannelState& state, Sample sample)
    {
        if (state.openNoteCount > 0)
            samples.push_back (sample);
    }

    void controller (int channel, int number, int value, double beat)
    {
        auto& state = channels[(size_t) channel];

        if (number == kRpnMsbController)
            state.rpnMsb = value;
        else if (number == kRpnLsbController)
            state.rpnLsb = value;
        else if (number == kDataEntryController && state.rpnMsb == 0 && state.rpnLsb == 0)
            state.bendRange = value;  // whole semitones; the cents part (controller 38) is not read
        else if (number == kSlideController)
            appendWhileNotesSound (state.slideLog, state, { beat, value / 127.0 });
    }

    void pitchWheel (int channel, int lsb, int msb, double beat)
    {
        auto& state = channels[(size_t) channel];
        state.bend = ((msb * 128 + lsb) - 8192) / 8192.0;
        appendWhileNotesSound (state.pitchLog, state, { beat, state.bend });
    }

    void channelPressure (int channel, int value, double beat)
    {
        auto& state = channels[(size_t) channel];
        appendWhileNotesSound (state.pressureLog, state, { beat, value / 127.0 });
    }

    void polyPressure (int channel, int key, int value, double beat)
    {
        const auto stack = openNotes.find ({ channel, key });

        if (stack != openNotes.end())
            stack->second.back().polyPressure.push_back (
                { channels[(size_t) channel].pressureLog.size(), { beat, value / 127.0 } });
    }

    void noteOn (int channel, int key, int velocity, double beat)
    {
        channelHadNotes[(size_t) channel] = true;

        OpenNote note;
        note.noteNumber = key;
        note.velocity = velocity;
        note.startBeat = beat;
        note.startBend = channels[(size_t) channel].bend;
        note.from = logPositions (channel);
        openNotes[{ channel, key }].push_back (std::move (note));
        ++channels[(size_t) channel].openNoteCount;
    }

    void noteOff (int channel, int key, double beat)
    {
        const auto stack = openNotes.find ({ channel, key });

        if (stack == openNotes.end())
            return;  // a note-off without a note-on changes nothing

        // Repeated note-ons of one key close last in, first out.
        closedNotes.push_back ({ std::move (stack->second.back()), channel, beat, logPositions (channel) });
        stack->second.pop_back();
        --channels[(size_t) channel].openNoteCount;

        if (stack->second.empty())
            openNotes.erase (stack);
    }

    void event (const juce::MidiMessage& message, double bpm)
    {
        const auto* raw = message.getRawData();
        const int size = message.getRawDataSize();

        if (size < 1 || raw[0] >= 0xF0)
            return;  // system exclusive and meta events

        const auto dataByte = [raw, size] (int index) { return index < size ? (int) raw[index] : 0; };
        const int status = raw[0] & 0xF0;
        const int channel = (raw[0] & 0x0F) + 1;
        const double beat = message.getTimeStamp() * bpm / 60.0;

        if (! std::isfinite (beat))
            return;  // cannot be placed in time

        switch (status)
        {
            case 0xB0: controller (channel, dataByte (1), dataByte (2), beat); break;
            case 0xE0: pitchWheel (channel, dataByte (1), dataByte (2), beat); break;
            case 0xD0: channelPressure (channel, dataByte (1), beat); break;
            case 0xA0: polyPressure (channel, dataByte (1), dataByte (2), beat); break;
            case 0x90:
                if (dataByte (2) > 0)
                    noteOn (channel, dataByte (1), dataByte (2), beat);
                else
                    noteOff (channel, dataByte (1), beat);
                break;
            case 0x80: noteOff (channel, dataByte (1), beat); break;
            default: break;  // program change
        }
    }

    /** The note's pressure samples: its channel's stretch of the pressure log with its own poly
        pressure merged in, in the order the events came. */
    std::vector<Sample> pressureSamples (const ClosedNote& closed) const
    {
        const auto& log = channels[(size_t) closed.channel].pressureLog;
        std::vector<Sample> samples;
        samples.reserve (closed.to.pressure - closed.note.from.pressure + closed.note.polyPressure.size());
        size_t position = closed.note.from.pressure;

        for (const auto& poly : closed.note.polyPressure)
        {
            for (; position < poly.pressureLogPosition; ++position)
                samples.push_back (log[position]);

            samples.push_back (poly.sample);
        }

        for (; position < closed.to.pressure; ++position)
            samples.push_back (log[position]);

        return samples;
    }
};

std::vector<const juce::MidiMessage*> gatherInTimeOrder (const juce::MidiFile& file)
{
    std::vector<const juce::MidiMessage*> events;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            const auto& message = track->getEventPointer (i)->message;

            // A time that is not a number would break the ordering and could not be placed.
            if (std::isfinite (message.getTimeStamp()))
                events.push_back (&message);
        }
    }

    // Stable: simultaneous events keep the order of their track, and an earlier track's events
    // come before a later one's.
    std::stable_sort (events.begin(), events.end(), [] (const juce::MidiMessage* a, const juce::MidiMessage* b) {
        return a->getTimeStamp() < b->getTimeStamp();
    });

    return events;
}

double normalisedTime (double beat, double startBeat, double lengthBeats)
{
    return (beat - startBeat) / lengthBeats;
}

bool isInsideNote (double u)
{
    return u > 0.0 && u < 1.0;
}

CurvePointList makePitchCurve (const OpenNote& note, SampleRange samples, double lengthBeats, double range)
{
    CurvePointList points;
    points.emplace_back (0.0, range * note.startBend);
    double lastValue = points.front().value;

    for (const auto& sample : samples)
    {
        const double u = normalisedTime (sample.beat, note.startBeat, lengthBeats);
        const double v = range * sample.value;
        const auto& kept = points.back();
        lastValue = v;  // the end of the curve holds the last value even when its sample is dropped

        if (! isInsideNote (u) || (u - kept.time < kMinPointSpacing && std::abs (v - kept.value) < kPitchStep))
            continue;

        points.emplace_back (u, v);
    }

    points.emplace_back (1.0, lastValue);
    return points;
}

double clampUnit (double value)
{
    return juce::jlimit (0.0, 1.0, value);
}

CurvePointList makeExpressionCurve (SampleRange samples, double startBeat, double lengthBeats)
{
    CurvePointList points;

    if (samples.empty())
        return points;

    // The first value is held from the note's start, even when the first event came later.
    points.emplace_back (0.0, clampUnit (samples.first->value));
    double lastKeptValue = samples.first->value;  // thinning compares unclamped values

    for (const auto& sample : samples)
    {
        const double u = normalisedTime (sample.beat, startBeat, lengthBeats);

        if (! isInsideNote (u)
            || (u - points.back().time < kMinPointSpacing && std::abs (sample.value - lastKeptValue) < kExpressionStep))
            continue;

        points.emplace_back (u, clampUnit (sample.value));
        lastKeptValue = sample.value;
    }

    points.emplace_back (1.0, clampUnit ((samples.last - 1)->value));
    return points;
}

double bendRangeOf (const ImportChannelState& state, bool notesOnSeveralChannels)
{
    // A range set anywhere in the file covers the whole channel, earlier notes included.
    if (state.bendRange >= 0.0)
        return state.bendRange;

    return notesOnSeveralChannels ? kMultiChannelBendRange : kSingleChannelBendRange;
}

Note makeNote (const ImportPass& pass, const ClosedNote& closed, double range, int& bentNoteCount)
{
    const auto& source = closed.note;
    const auto& channel = pass.channels[(size_t) closed.channel];

    Note note;
    note.noteNumber = source.noteNumber;
    note.microPitch = 0.0;
    note.startBeat = source.startBeat;
    note.lengthBeats = closed.endBeat - source.startBeat;

    if (note.lengthBeats < kMinLengthBeats)
        note.lengthBeats = kShortNoteLengthBeats;

    note.velocity = juce::jlimit (1, 127, source.velocity);

    const auto pitchSamples = rangeOf (channel.pitchLog, source.from.pitch, closed.to.pitch);

    if (std::abs (source.startBend) > kStartBendThreshold || ! pitchSamples.empty())
    {
        note.pitchPoints = makePitchCurve (source, pitchSamples, note.lengthBeats, range);
        ++bentNoteCount;
    }

    const auto pressure = pass.pressureSamples (closed);
    note.pressurePoints = makeExpressionCurve ({ pressure.data(), pressure.data() + pressure.size() },
                                               note.startBeat, note.lengthBeats);
    note.slidePoints = makeExpressionCurve (rangeOf (channel.slideLog, source.from.slide, closed.to.slide),
                                            note.startBeat, note.lengthBeats);
    note.pressureEdited = ! note.pressurePoints.empty();
    note.slideEdited = ! note.slidePoints.empty();
    return note;
}

/** A tempo of 0 microseconds per quarter note would stop time (every later event at one instant)
    and give an infinite bpm; one with fewer than three data bytes names no tempo at all. Both are
    read as the default tempo, in the file itself, so the seconds conversion and the bpm agree. */
void mendUnplayableTempos (juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);

        for (int i = 0; i < track->getNumEvents(); ++i)
        {
            auto& message = track->getEventPointer (i)->message;

            if (message.isTempoMetaEvent()
                && (message.getMetaEventLength() < 3 || message.getTempoSecondsPerQuarterNote() <= 0.0))
            {
                const auto mended = juce::MidiMessage::tempoMetaEvent (kDefaultTempoMicroseconds)
                                        .withTimeStamp (message.getTimeStamp());

                // Copied, not moved in: JUCE 7.0.5's move assignment loses a replaced message's
                // heap storage, which a long tempo event has.
                message = mended;
            }
        }
    }
}

double firstTrackBpm (const juce::MidiFile& file)
{
    if (const auto* first = file.getTrack (0))
        for (int i = 0; i < first->getNumEvents(); ++i)
            if (const auto& message = first->getEventPointer (i)->message; message.isTempoMetaEvent())
                return 60.0 / message.getTempoSecondsPerQuarterNote();

    return kDefaultBpm;
}
} // namespace

MidiImportResult midiFileToNotes (const juce::MidiFile& fileInSeconds, double bpm, const std::atomic<bool>* cancel)
{
    ImportPass pass;
    size_t steps = 0;
    const auto events = gatherInTimeOrder (fileInSeconds);

    // A closed note for every note-on at most, in one block: grown step by step, the list of a
    // large file would be copied into fresh memory again and again, and fresh memory is what a
    // large import waits for most.
    pass.closedNotes.reserve ((size_t) std::count_if (events.begin(), events.end(),
                                                      [] (const juce::MidiMessage* m) { return m->isNoteOn(); }));

    for (const auto* message : events)
    {
        if (++steps % kStepsPerCancelCheck == 0 && raised (cancel))
            return cancelledResult();

        pass.event (*message, bpm);
    }

    // Notes still open after the last event are dropped.

    const auto channelsWithNotes = std::count (pass.channelHadNotes.begin(), pass.channelHadNotes.end(), true);

    MidiImportResult result;
    result.notes.reserve (pass.closedNotes.size());

    for (const auto& closed : pass.closedNotes)
    {
        if (++steps % kStepsPerCancelCheck == 0 && raised (cancel))
            return cancelledResult();

        result.bendRange = bendRangeOf (pass.channels[(size_t) closed.channel], channelsWithNotes > 1);
        result.notes.push_back (makeNote (pass, closed, result.bendRange, result.bentNoteCount));
    }

    return result;
}

namespace
{
juce::Result prepareInSeconds (const void* data, size_t size, juce::MidiFile& parsed, double& bpm, bool pairNoteOffs,
                               const std::atomic<bool>* cancel)
{
    const auto read = StandardMidiFileReader::read (data, size, parsed, pairNoteOffs, cancel);

    if (read.failed())
        return read;

    mendUnplayableTempos (parsed);
    StandardMidiFileReader::convertTicksToSeconds (parsed);
    bpm = firstTrackBpm (parsed);
    return read;
}
} // namespace

juce::Result readMidiFileInSeconds (const void* data, size_t size, juce::MidiFile& parsed, double& bpm, bool pairNoteOffs)
{
    return prepareInSeconds (data, size, parsed, bpm, pairNoteOffs, nullptr);
}

MidiImportResult importMidiFileData (const void* data, size_t size, const std::atomic<bool>* cancel)
{
    juce::MidiFile parsed;
    double bpm = kDefaultBpm;

    if (const auto read = prepareInSeconds (data, size, parsed, bpm, true, cancel); read.failed())
    {
        MidiImportResult refused;
        refused.failure = read.getErrorMessage();
        return refused;
    }

    if (raised (cancel))
        return cancelledResult();

    return midiFileToNotes (parsed, bpm, cancel);
}

juce::String readNotesFileBytes (const juce::File& file, juce::MemoryBlock& bytes, const std::atomic<bool>* cancel)
{
    if (const auto checked = RegularFile::check (file); checked.failed())
        return checked.getErrorMessage();

    if (file.getSize() > kMaxNotesFileBytes)
        return kNotesFileTooLargeText;

    if (readFileCancellably (file, bytes, cancel))
        return {};

    return raised (cancel) ? StandardMidiFileReader::kCancelledText : kUnreadableFileText;
}

MidiImportResult importMidiFile (const juce::File& file, const std::atomic<bool>* cancel)
{
    juce::MemoryBlock bytes;

    if (const auto failure = readNotesFileBytes (file, bytes, cancel); failure.isNotEmpty())
    {
        MidiImportResult refused;
        refused.failure = failure;
        return refused;
    }

    return importMidiFileData (bytes.getData(), bytes.getSize(), cancel);
}
