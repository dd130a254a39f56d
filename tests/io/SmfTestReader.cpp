/*
 * Parses a Standard MIDI File strictly into tracks of events with absolute ticks, and offers
 * helpers to query them. readSmf walks the chunks with one bounds-checked cursor and hands each
 * track's byte range to readTrack, which runs a cursor of its own. Malformed input ends in an
 * exception, so tests do not go on with half a file. The query functions take the parsed events,
 * and the note functions build on the same note-on and note-off tests, so a note-on of velocity 0
 * counts as an end throughout.
 */
#include "io/SmfTestReader.h"

#include <sstream>
#include <stdexcept>

namespace nvtest
{
namespace
{
// Reads forward through the range from begin up to, but not including, end. It keeps a reference,
// so the vector must outlive it. Reads are checked against end and not against the vector's size,
// so the caller must make sure that end lies within the data.
class ByteCursor
{
public:
    ByteCursor (const std::vector<std::uint8_t>& data, size_t begin, size_t end) : bytes (data), pos (begin), limit (end) {}

    bool atEnd() const { return pos >= limit; }
    size_t position() const { return pos; }

    std::uint8_t next()
    {
        if (pos >= limit)
            throw std::runtime_error ("read past the end of a chunk at byte " + std::to_string (pos));

        return bytes[pos++];
    }

    std::uint8_t peek() const
    {
        if (pos >= limit)
            throw std::runtime_error ("read past the end of a chunk at byte " + std::to_string (pos));

        return bytes[pos];
    }

    // Reads count bytes, highest first: 01 E0 gives 480. More than four would push the first ones
    // out of the 32-bit result.
    std::uint32_t bigEndian (int count)
    {
        std::uint32_t value = 0;

        for (int i = 0; i < count; ++i)
            value = (value << 8) | next();

        return value;
    }

    /** A variable-length quantity of at most four bytes; its bytes are also appended to raw. */
    std::uint32_t variableLength (std::vector<std::uint8_t>* raw = nullptr)
    {
        std::uint32_t value = 0;

        for (int i = 0; i < 4; ++i)
        {
            const auto b = next();

            if (raw != nullptr)
                raw->push_back (b);

            // Each byte adds seven bits, highest first, and a set top bit means that another byte
            // follows. For 83 60 the value is 3, then 3 x 128 + 96 = 480.
            value = (value << 7) | (b & 0x7Fu);

            if ((b & 0x80) == 0)
                return value;
        }

        throw std::runtime_error ("variable-length quantity longer than four bytes");
    }

private:
    const std::vector<std::uint8_t>& bytes;
    size_t pos, limit;
};

// Valid for channel messages only (80 to EF). The caller turns away system statuses before asking.
int dataBytesOf (std::uint8_t status)
{
    switch (status & 0xF0)
    {
        case 0xC0: case 0xD0: return 1;
        default: return 2;
    }
}

// Turns one track chunk's bytes into events. Deltas are summed into absolute ticks, and running
// status is resolved, so each event returned starts with its own status byte.
std::vector<SmfEvent> readTrack (const std::vector<std::uint8_t>& data, size_t begin, size_t end)
{
    ByteCursor in (data, begin, end);
    std::vector<SmfEvent> events;
    std::uint8_t runningStatus = 0;
    int tick = 0;
    bool ended = false;

    while (! in.atEnd())
    {
        // Checked when a further event begins, so an end-of-track event is accepted only as the
        // very last thing in the chunk.
        if (ended)
            throw std::runtime_error ("events after the end-of-track event");

        tick += (int) in.variableLength();
        SmfEvent event;
        event.tick = tick;
        auto first = in.next();

        if (first == 0xFF)
        {
            event.bytes = { first, in.next() };
            // The length bytes go into the event as well, so a tempo event compares as the full
            // "FF 51 03 ..." text.
            const auto length = in.variableLength (&event.bytes);

            for (std::uint32_t i = 0; i < length; ++i)
                event.bytes.push_back (in.next());

            ended = event.bytes[1] == 0x2F;
            runningStatus = 0;  // meta and system-exclusive events cancel running status
        }
        else if (first == 0xF0 || first == 0xF7)
        {
            event.bytes = { first };
            const auto length = in.variableLength (&event.bytes);

            for (std::uint32_t i = 0; i < length; ++i)
                event.bytes.push_back (in.next());

            runningStatus = 0;
        }
        else
        {
            std::uint8_t status = first;

            // Without its top bit set, this byte is already the first data byte under the previous
            // status. After 90 3C 64, the bytes 40 64 therefore become 90 40 64. The loop below
            // starts at 1 because that first data byte has been read; for a one-byte message it
            // reads nothing more.
            if ((first & 0x80) == 0)
            {
                // Zero can stand for "no status" because a real status is at least 0x80.
                if (runningStatus == 0)
                    throw std::runtime_error ("data byte without a status at tick " + std::to_string (tick));

                status = runningStatus;
                event.bytes = { status, first };

                for (int i = 1; i < dataBytesOf (status); ++i)
                    event.bytes.push_back (in.next());
            }
            else
            {
                // F0, F7 and FF were handled above, so what is caught here are the other system
                // statuses, which have no place in a track.
                if (status >= 0xF0)
                    throw std::runtime_error ("system message inside a track");

                event.bytes = { status };

                for (int i = 0; i < dataBytesOf (status); ++i)
                    event.bytes.push_back (in.next());
            }

            // A set top bit here means that a new status arrived before the message had all its
            // data. Passing this check also keeps key numbers below 128, which notePairingFaults
            // needs for its table index.
            for (size_t i = 1; i < event.bytes.size(); ++i)
                if (event.bytes[i] & 0x80)
                    throw std::runtime_error ("data byte above 127 at tick " + std::to_string (tick));

            runningStatus = status;
        }

        events.push_back (std::move (event));
    }

    // An empty chunk ends up here too.
    if (! ended)
        throw std::runtime_error ("track without an end-of-track event");

    return events;
}
} // namespace

SmfContents readSmf (const std::vector<std::uint8_t>& bytes)
{
    SmfContents contents;
    ByteCursor in (bytes, 0, bytes.size());

    if (in.bigEndian (4) != 0x4D546864u)
        throw std::runtime_error ("no MThd chunk at the start");

    const auto headerLength = in.bigEndian (4);

    if (headerLength < 6)
        throw std::runtime_error ("MThd shorter than six bytes");

    contents.format = (int) in.bigEndian (2);
    contents.trackCount = (int) in.bigEndian (2);
    contents.division = (int) in.bigEndian (2);

    // A header may be longer than six bytes; the extra ones are skipped but still end up in
    // headerChunk.
    for (std::uint32_t i = 6; i < headerLength; ++i)
        in.next();

    // For the usual six-byte header this is 4 + 4 + 6 = 14 bytes.
    contents.headerChunk.assign (bytes.begin(), bytes.begin() + (long) in.position());

    while (! in.atEnd())
    {
        const auto type = in.bigEndian (4);
        const auto length = in.bigEndian (4);
        const auto begin = in.position();

        // This has to come before readTrack, whose cursor trusts the end it is given.
        if (begin + length > bytes.size())
            throw std::runtime_error ("chunk runs past the end of the file");

        if (type == 0x4D54726Bu)
            contents.tracks.push_back (readTrack (bytes, begin, begin + length));

        // readTrack has not moved this cursor, so it steps over the chunk's content here. Chunks
        // of an unknown type are passed over in the same way.
        for (std::uint32_t i = 0; i < length; ++i)
            in.next();
    }

    if ((int) contents.tracks.size() != contents.trackCount)
        throw std::runtime_error ("header counts " + std::to_string (contents.trackCount) + " tracks, file has "
                                  + std::to_string (contents.tracks.size()));

    return contents;
}

SmfContents readSmfFile (const juce::File& file)
{
    juce::MemoryBlock block;

    if (! file.loadFileAsData (block))
        throw std::runtime_error ("cannot read " + file.getFullPathName().toStdString());

    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return readSmf (std::vector<std::uint8_t> (data, data + block.getSize()));
}

std::vector<std::uint8_t> hexBytes (const std::string& text)
{
    std::istringstream in (text);
    std::vector<std::uint8_t> bytes;
    std::string word;

    // Words are separated by whitespace. One that does not start as a hexadecimal number makes
    // stoi throw.
    while (in >> word)
        bytes.push_back ((std::uint8_t) std::stoi (word, nullptr, 16));

    return bytes;
}

std::string hexText (const std::vector<std::uint8_t>& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;

    for (auto b : bytes)
    {
        if (! text.empty())
            text += ' ';

        // High half first: 3C gives '3', then 'C'. Letters are upper case, which matters to tests
        // that compare these texts directly.
        text += digits[b >> 4];
        text += digits[b & 15];
    }

    return text;
}

std::vector<std::vector<std::uint8_t>> bytesAtTick (const std::vector<SmfEvent>& track, int tick)
{
    std::vector<std::vector<std::uint8_t>> result;

    for (const auto& e : track)
        if (e.tick == tick)
            result.push_back (e.bytes);

    return result;
}

std::vector<SmfEvent> eventsOfKind (const std::vector<SmfEvent>& track, std::initializer_list<int> statusNibbles)
{
    std::vector<SmfEvent> result;

    for (const auto& e : track)
    {
        // Meta and system-exclusive events are dropped first; masked to F0, they would otherwise
        // match a nibble of 0xF0.
        if (e.bytes.empty() || e.bytes[0] >= 0xF0)
            continue;

        // An event is added once per matching entry, so a nibble listed twice would return its
        // events twice.
        for (auto nibble : statusNibbles)
            if ((e.bytes[0] & 0xF0) == nibble)
                result.push_back (e);
    }

    return result;
}

bool isNoteOn (const SmfEvent& e)
{
    return e.bytes.size() == 3 && (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0;
}

bool isNoteOff (const SmfEvent& e)
{
    return e.bytes.size() == 3
        && ((e.bytes[0] & 0xF0) == 0x80 || ((e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] == 0));
}

int bendValueOf (const SmfEvent& e)
{
    // The low seven bits come first: E0 00 40 gives 0 + 64 x 128 = 8192, the centre.
    return e.bytes.at (1) | (e.bytes.at (2) << 7);
}

int channelOf (const SmfEvent& e)
{
    return (e.bytes.at (0) & 0x0F) + 1;
}

// For each note-on, searches forward in file order for the first matching note-off. Note-offs are
// not used up, so two overlapping note-ons of one key both get the same one; notePairingFaults is
// what reports such a track.
std::vector<SmfNote> notesOf (const std::vector<SmfEvent>& track)
{
    std::vector<SmfNote> notes;

    for (size_t i = 0; i < track.size(); ++i)
    {
        if (! isNoteOn (track[i]))
            continue;

        SmfNote note { channelOf (track[i]), track[i].bytes[1], track[i].tick, -1, track[i].bytes[2] };

        for (size_t j = i + 1; j < track.size(); ++j)
        {
            if (isNoteOff (track[j]) && channelOf (track[j]) == note.channel && track[j].bytes[1] == note.noteNumber)
            {
                note.offTick = track[j].tick;
                break;
            }
        }

        notes.push_back (note);
    }

    return notes;
}

// Follows the track with one on/off state per channel and key. For example, on, on, off, off of
// one key gives two faults: the second note-on, and the last note-off, because the first note-off
// already closed the key.
std::vector<std::string> notePairingFaults (const std::vector<SmfEvent>& track)
{
    std::vector<std::string> faults;
    bool sounding[16][128] {};

    auto where = [] (const SmfEvent& e)
    {
        return "tick " + std::to_string (e.tick) + " channel " + std::to_string (channelOf (e)) + " key "
               + std::to_string (e.bytes[1]);
    };

    for (const auto& e : track)
    {
        if (! isNoteOn (e) && ! isNoteOff (e))
            continue;

        // A reference into the table, so the assignment at the end of the loop updates the stored
        // state.
        auto& key = sounding[channelOf (e) - 1][e.bytes[1]];

        if (isNoteOn (e) && key)
            faults.push_back ("note-on of a sounding key at " + where (e));
        else if (isNoteOff (e) && ! key)
            faults.push_back ("stray note-off at " + where (e));

        // The state follows the event even after a fault, so the next event is judged by what was
        // last received.
        key = isNoteOn (e);
    }

    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 128; ++note)
            if (sounding[channel][note])
                faults.push_back ("channel " + std::to_string (channel + 1) + " key " + std::to_string (note) + " left sounding");

    return faults;
}
} // namespace nvtest
