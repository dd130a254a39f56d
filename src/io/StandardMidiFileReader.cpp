#include "io/StandardMidiFileReader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
constexpr size_t kChunkHeaderBytes = 8;
constexpr juce::uint32 kMinHeaderLength = 6;
constexpr int kNumKeys = 16 * 128;
constexpr int kRiffSearchWords = 8;
/** How many events a long read takes between looks at the cancel flag: a few milliseconds. */
constexpr size_t kEventsPerCancelCheck = 4096;

bool raised (const std::atomic<bool>* cancel) noexcept
{
    return cancel != nullptr && cancel->load (std::memory_order_relaxed);
}

juce::uint32 bigEndian32 (const juce::uint8* p) noexcept
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

int bigEndian16 (const juce::uint8* p) noexcept
{
    return (p[0] << 8) | p[1];
}

bool isChunk (const juce::uint8* p, const char* type) noexcept
{
    return std::equal (p, p + 4, type);
}

/** One event as read, with the pairing facts the second pass needs. */
struct ReadEvent
{
    juce::MidiMessage message;
    juce::int64 tick = 0;
    int key = -1;             // channel * 128 + note for note-ons and note-offs, else -1
    bool noteOn = false;      // a note-on of velocity above 0
    bool noteOff = false;     // a note-off, or a note-on of velocity 0
    bool hasLaterOff = false; // a note-on followed by a note-off of its key at a later tick before its next note-on
};

bool hasEightBitData (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();

    if (data[0] >= 0xf0)
        return false;

    return std::any_of (data + 1, data + message.getRawDataSize(), [] (juce::uint8 byte) { return byte >= 0x80; });
}

/** Calls fn (message, tick) for each event of a track's bytes as the reader takes them, until fn
    returns false or the bytes end. Channel messages with eight-bit data are left out. */
template <typename Fn>
void forEachEvent (const juce::uint8* data, int size, Fn&& fn)
{
    juce::int64 tick = 0;
    juce::uint8 lastStatusByte = 0;

    while (size > 0)
    {
        const auto delay = juce::MidiMessage::readVariableLengthValue (data, size);

        if (! delay.isValid())
            break;

        data += delay.bytesUsed;
        size -= delay.bytesUsed;
        tick += delay.value;

        if (size <= 0)
            break;

        int used = 0;
        juce::MidiMessage message (data, size, used, lastStatusByte, (double) tick);

        if (used <= 0)
            break;

        data += used;
        size -= used;

        const auto firstByte = *message.getRawData();

        if ((firstByte & 0xf0) != 0xf0)
            lastStatusByte = firstByte;

        if (hasEightBitData (message))
            continue;

        if (! fn (std::move (message), tick))
            break;
    }
}

/** One track chunk's bytes. */
struct TrackBytes
{
    const juce::uint8* data = nullptr;
    int size = 0;
};

/** What the tracks hold, counted without keeping anything; the count stops once it passes a cap. */
struct EventCount
{
    size_t events = 0;
    size_t notes = 0;

    bool passesCaps() const noexcept
    {
        return events > StandardMidiFileReader::kMaxEvents || notes > StandardMidiFileReader::kMaxNotes;
    }
};

EventCount countEvents (const std::vector<TrackBytes>& tracks, std::vector<size_t>& perTrack,
                        const std::atomic<bool>* cancel)
{
    EventCount count;

    for (const auto& track : tracks)
    {
        const auto before = count.events;

        forEachEvent (track.data, track.size, [&count, cancel] (juce::MidiMessage&& message, juce::int64)
        {
            ++count.events;

            if (message.isNoteOn())
                ++count.notes;

            return ! count.passesCaps() && (count.events % kEventsPerCancelCheck != 0 || ! raised (cancel));
        });

        perTrack.push_back (count.events - before);

        if (count.passesCaps() || raised (cancel))
            break;
    }

    return count;
}

/** The track's events; stops early, with what it has, when cancel is raised. */
std::vector<ReadEvent> readEvents (const TrackBytes& track, size_t expectedEvents, const std::atomic<bool>* cancel)
{
    std::vector<ReadEvent> events;
    events.reserve (expectedEvents);

    forEachEvent (track.data, track.size, [&events, cancel] (juce::MidiMessage&& message, juce::int64 tick)
    {
        if (events.size() % kEventsPerCancelCheck == 0 && raised (cancel))
            return false;

        const bool noteOn = message.isNoteOn();
        const bool noteOff = message.isNoteOff();
        const int key = noteOn || noteOff ? (message.getChannel() - 1) * 128 + message.getNoteNumber() : -1;

        // Built in place: the message is never assigned over another one.
        events.push_back ({ std::move (message), tick, key, noteOn, noteOff, false });
        return true;
    });

    return events;
}

/** Marks each note-on that a note-off of its key ends at a later tick, before the key's next
    note-on: one backward pass. */
void markLaterOffs (std::vector<ReadEvent>& events)
{
    std::array<juce::int64, kNumKeys> latestOffTick;
    latestOffTick.fill (-1);

    for (auto it = events.rbegin(); it != events.rend(); ++it)
    {
        if (it->key < 0)
            continue;

        auto& latest = latestOffTick[(size_t) it->key];

        if (it->noteOff)
            latest = std::max (latest, it->tick);
        else if (it->noteOn)
        {
            it->hasLaterOff = latest > it->tick;
            latest = -1;
        }
    }
}

/** The events of one track in the order the pairing rules give, with the note-offs that close
    repeated note-ons added. Stops early when cancel is raised. */
juce::MidiMessageSequence pairTrack (std::vector<ReadEvent>& events, const std::atomic<bool>* cancel)
{
    markLaterOffs (events);

    juce::MidiMessageSequence sequence;

    std::array<bool, kNumKeys> sounding {};   // a note-on of the key waits for its note-off
    std::array<int, kNumKeys> sameTickOnWithoutOff {};  // such note-ons earlier in this tick
    std::array<bool, kNumKeys> endedThisTick {};        // the sounding note already has its note-off
    std::vector<size_t> early, rest;
    std::vector<int> touchedKeys;

    const auto append = [&sequence, &sounding] (const ReadEvent& event)
    {
        if (event.noteOn && sounding[(size_t) event.key])
        {
            const auto channel = event.key / 128 + 1;
            sequence.addEvent (juce::MidiMessage::noteOff (channel, event.key % 128).withTimeStamp ((double) event.tick));
        }

        if (event.noteOn)
            sounding[(size_t) event.key] = true;
        else if (event.noteOff)
            sounding[(size_t) event.key] = false;

        sequence.addEvent (event.message);
    };

    for (size_t first = 0, checked = 0; first < events.size();)
    {
        if (first >= checked)
        {
            if (raised (cancel))
                break;

            checked = first + kEventsPerCancelCheck;
        }

        size_t last = first;

        while (last < events.size() && events[last].tick == events[first].tick)
            ++last;

        // Which of this tick's note-offs end a note sounding from before (they go first), which
        // end a note-on of this tick (they stay after it), and which end nothing.
        early.clear();
        rest.clear();

        for (size_t i = first; i < last; ++i)
        {
            const auto& event = events[i];

            if (event.noteOff)
            {
                const auto key = (size_t) event.key;

                if (sounding[key] && ! endedThisTick[key])
                {
                    endedThisTick[key] = true;
                    touchedKeys.push_back (event.key);
                    early.push_back (i);
                }
                else if (sameTickOnWithoutOff[key] > 0)
                {
                    --sameTickOnWithoutOff[key];
                    rest.push_back (i);
                }
                else
                {
                    early.push_back (i);  // ends nothing: where it goes does not matter
                }

                continue;
            }

            if (event.noteOn && ! event.hasLaterOff)
            {
                ++sameTickOnWithoutOff[(size_t) event.key];
                touchedKeys.push_back (event.key);
            }

            rest.push_back (i);
        }

        for (const auto key : touchedKeys)
        {
            sameTickOnWithoutOff[(size_t) key] = 0;
            endedThisTick[(size_t) key] = false;
        }

        touchedKeys.clear();

        for (const auto i : early)
            append (events[i]);

        // The remaining events keep their file order.
        for (const auto i : rest)
            append (events[i]);

        first = last;
    }

    return sequence;
}

juce::MidiMessageSequence inFileOrder (const std::vector<ReadEvent>& events)
{
    juce::MidiMessageSequence sequence;

    for (const auto& event : events)
        sequence.addEvent (event.message);

    return sequence;
}

juce::Result fail (juce::MidiFile& file, const char* reason)
{
    file.clear();
    return juce::Result::fail (reason);
}

bool setTimeFormat (juce::MidiFile& file, int division)
{
    if ((division & 0x8000) == 0)
    {
        if (division == 0)
            return false;

        file.setTicksPerQuarterNote (division);
        return true;
    }

    // Frames per second as a negative byte, then ticks per frame.
    const int framesPerSecond = -(int) (juce::int8) (division >> 8);
    const int ticksPerFrame = division & 0xff;

    if (framesPerSecond <= 0 || ticksPerFrame == 0)
        return false;

    // The format the framework keeps is the file's own 16 bits as a signed number; its SMPTE
    // setter builds them by shifting a negative number, which is undefined, so they are set as
    // they stand.
    file.setTicksPerQuarterNote ((juce::int16) division);
    return true;
}
} // namespace

juce::Result StandardMidiFileReader::read (const void* source, size_t size, juce::MidiFile& into, bool pairNoteOffs,
                                           const std::atomic<bool>* cancel)
{
    into.clear();
    auto* data = static_cast<const juce::uint8*> (source);

    if (data == nullptr || size < kChunkHeaderBytes)
        return fail (into, kNotMidiText);

    // A RIFF wrapper carries the file a few words in.
    if (isChunk (data, "RIFF"))
    {
        for (int word = 0; word < kRiffSearchWords && size >= kChunkHeaderBytes && ! isChunk (data, "MThd"); ++word)
        {
            data += 4;
            size -= 4;
        }
    }

    if (size < kChunkHeaderBytes || ! isChunk (data, "MThd"))
        return fail (into, kNotMidiText);

    const auto headerLength = bigEndian32 (data + 4);
    data += kChunkHeaderBytes;
    size -= kChunkHeaderBytes;

    if (headerLength < kMinHeaderLength || headerLength > size)
        return fail (into, kNotMidiText);

    const int trackCount = bigEndian16 (data + 2);
    const int division = bigEndian16 (data + 4);

    // Header bytes beyond the three known words belong to later versions of the format.
    data += headerLength;
    size -= headerLength;

    if (! setTimeFormat (into, division))
        return fail (into, kZeroDivisionText);

    // The track chunks first, so that what the file holds is known before anything is built.
    std::vector<TrackBytes> tracks;

    while ((int) tracks.size() < trackCount && size >= kChunkHeaderBytes)
    {
        const bool isTrack = isChunk (data, "MTrk");
        const auto length = bigEndian32 (data + 4);
        data += kChunkHeaderBytes;
        size -= kChunkHeaderBytes;

        if (length > size)
        {
            if (isTrack)
                return fail (into, kTruncatedText);

            break;  // an unknown chunk running off the end: what came before stands
        }

        // A chunk longer than the reader's sizes can count is more than any sketch could take.
        if (isTrack && length > (juce::uint32) std::numeric_limits<int>::max())
            return fail (into, kTooManyEventsText);

        if (isTrack)
            tracks.push_back ({ data, (int) length });

        data += length;
        size -= length;
    }

    if (tracks.empty() && trackCount > 0)
        return fail (into, kTruncatedText);

    // A file of more events or notes than a sketch can hold is refused before any is kept, so that
    // its size never turns into memory the machine does not have.
    std::vector<size_t> eventsPerTrack;
    const auto count = countEvents (tracks, eventsPerTrack, cancel);

    if (raised (cancel))
        return fail (into, kCancelledText);

    if (count.notes > kMaxNotes)
        return fail (into, kTooManyNotesText);

    if (count.events > kMaxEvents)
        return fail (into, kTooManyEventsText);

    for (size_t t = 0; t < tracks.size(); ++t)
    {
        auto events = readEvents (tracks[t], eventsPerTrack[t], cancel);

        if (raised (cancel))
            return fail (into, kCancelledText);

        auto sequence = pairNoteOffs ? pairTrack (events, cancel) : inFileOrder (events);
        std::vector<ReadEvent>().swap (events);

        if (raised (cancel))
            return fail (into, kCancelledText);

        // Moved in, not copied: a large file's events exist once.
        into.addTrack (juce::MidiMessageSequence());
        const_cast<juce::MidiMessageSequence*> (into.getTrack ((int) t))->swapWith (sequence);
    }

    // Anything after the last track (padding, a second copy, zero bytes) is not ours to read.
    return juce::Result::ok();
}

void StandardMidiFileReader::convertTicksToSeconds (juce::MidiFile& file)
{
    const int timeFormat = file.getTimeFormat();

    if (timeFormat < 0)
    {
        const double ticksPerSecond = -(timeFormat >> 8) * (timeFormat & 0xff);

        for (int t = 0; t < file.getNumTracks(); ++t)
            for (auto* holder : *const_cast<juce::MidiMessageSequence*> (file.getTrack (t)))
                holder->message.setTimeStamp (holder->message.getTimeStamp() / ticksPerSecond);

        return;
    }

    // The tempo map as segments: from each tempo change on, seconds grow by secondsPerTick.
    struct Segment
    {
        double tick, seconds, secondsPerTick;
    };

    std::vector<std::pair<double, double>> tempos;  // (tick, seconds per quarter note)

    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (holder->message.isTempoMetaEvent())
                tempos.emplace_back (holder->message.getTimeStamp(), holder->message.getTempoSecondsPerQuarterNote());

    std::stable_sort (tempos.begin(), tempos.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    const double tickLength = 1.0 / (timeFormat & 0x7fff);
    std::vector<Segment> segments { { 0.0, 0.0, 0.5 * tickLength } };

    for (const auto& [tick, secondsPerQuarter] : tempos)
    {
        auto& previous = segments.back();

        // Tempo changes at one tick: the last one holds.
        if (tick == previous.tick)
        {
            previous.secondsPerTick = tickLength * secondsPerQuarter;
            continue;
        }

        const double seconds = previous.seconds + (tick - previous.tick) * previous.secondsPerTick;
        segments.push_back ({ tick, seconds, tickLength * secondsPerQuarter });
    }

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (auto* holder : *const_cast<juce::MidiMessageSequence*> (file.getTrack (t)))
        {
            const double tick = holder->message.getTimeStamp();

            // The last segment starting before the event (a change at its own tick does not
            // reach it, and makes no difference to it).
            auto after = std::lower_bound (segments.begin() + 1, segments.end(), tick,
                                           [] (const Segment& s, double value) { return s.tick < value; });
            const auto& segment = *(after - 1);
            holder->message.setTimeStamp (segment.seconds + (tick - segment.tick) * segment.secondsPerTick);
        }
    }
}
