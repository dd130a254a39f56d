/*
 * Builds the chop's rhythms from two sources: patterns written out here in beats, and MIDI data,
 * either embedded or found in a folder. The MIDI routes parse into a juce::MidiFile and meet in
 * rhythmFromMidiSequence, which pairs note-ons with note-offs and turns times into beats. Input
 * that cannot be used yields a pattern without hits instead of an error, and callers test
 * hits.empty() to leave it out. The functions share no mutable state, so they can be called in any
 * order.
 */
#include "transforms/ChopRhythms.h"

#include "platform/KnownFolders.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{
constexpr double kDefaultLength = 4.0;
constexpr double kBarBeats = 4.0;
constexpr double kDefaultTempo = 120.0;

// The "ZettoRhythm" file: nine hits on note 36, every event with its own status byte.
constexpr std::array<unsigned char, 101> kZettoRhythm {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x01, 0xE0,
    'M', 'T', 'r', 'k', 0, 0, 0, 79,
    0x00, 0x90, 36, 100,   0x78, 0x80, 36, 0,            // 0      .. 0.25
    0x81, 0x34, 0x90, 36, 100,   0x78, 0x80, 36, 0,      // 0.625  .. 0.875
    0x3C, 0x90, 36, 100,   0x78, 0x80, 36, 0,            // 1      .. 1.25
    0x81, 0x34, 0x90, 36, 100,   0x78, 0x80, 36, 0,      // 1.625  .. 1.875
    0x3C, 0x90, 36, 100,   0x78, 0x80, 36, 0,            // 2      .. 2.25
    0x81, 0x34, 0x90, 36, 100,   0x78, 0x80, 36, 0,      // 2.625  .. 2.875
    0x3C, 0x90, 36, 100,   0x78, 0x80, 36, 0,            // 3      .. 3.25
    0x1E, 0x90, 36, 100,   0x5A, 0x80, 36, 0,            // 3.3125 .. 3.5
    0x3C, 0x90, 36, 100,   0x78, 0x80, 36, 0,            // 3.625  .. 3.875
    0x00, 0xFF, 0x2F, 0x00
};

using Hits = std::vector<std::pair<double, double>>;

RhythmPattern pattern (double length, Hits hits)
{
    return { length, std::move (hits) };
}

/** The tempo of an SMPTE-timed file: the first tempo event of each track, a later track's
    overriding an earlier one's; 120 BPM without any. */
double firstTempoOf (const juce::MidiFile& file)
{
    double tempo = kDefaultTempo;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& message = holder->message;

            // A tempo of zero seconds per quarter note would divide by zero below, so such an
            // event is passed over and the search goes on in the same track.
            if (message.isTempoMetaEvent() && message.getTempoSecondsPerQuarterNote() > 0.0)
            {
                // 0.5 seconds per quarter note gives 120 BPM. The break leaves this track only, so
                // the next one is still searched.
                tempo = 60.0 / message.getTempoSecondsPerQuarterNote();
                break;
            }
        }
    }

    return tempo;
}
} // namespace

RhythmPattern rhythmFromMidiSequence (const juce::MidiFile& source)
{
    RhythmPattern result;
    const short timeFormat = source.getTimeFormat();
    // JUCE reports ticks per quarter note as a positive format and SMPTE timing as a negative one.
    const bool ticksPerQuarter = timeFormat > 0;

    // Neither ticks per quarter nor frames: no event has a time to read.
    if (timeFormat == 0)
        return result;

    // SMPTE time has no quarter notes: its events are placed in seconds and read back at a tempo.
    juce::MidiFile seconds;
    // At 480 ticks per quarter note, an event at tick 720 lands on beat 1.5.
    double beatsPerTimestamp = ticksPerQuarter ? 1.0 / timeFormat : 0.0;

    if (! ticksPerQuarter)
    {
        // The conversion rewrites timestamps in place and the source is const, hence the copy.
        // Tick-based files skip it.
        seconds = source;
        seconds.convertTimestampTicksToSeconds();
        // At 120 BPM this is 2 beats per second, so an event at 1.5 seconds lands on beat 3.
        beatsPerTimestamp = firstTempoOf (seconds) / 60.0;
    }

    const auto& file = ticksPerQuarter ? source : seconds;
    double latestEnd = 0.0;
    // Open notes by note number, across channels and tracks.
    std::map<int, double> struck;

    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& message = holder->message;
            const double beat = message.getTimeStamp() * beatsPerTimestamp;

            // MIDI allows a note-on with velocity 0 to mean a note-off. The false here and the
            // true below make such a message close a note instead of opening one.
            if (message.isNoteOn (false))
            {
                // Replaces a strike of the same note that is still open. In a sequence read
                // without matching note-offs, the earlier strike is then lost and gives no hit.
                struck[message.getNoteNumber()] = beat;
            }
            else if (message.isNoteOff (true))
            {
                const auto found = struck.find (message.getNoteNumber());

                // A note-off with nothing open, such as a second one for the same note, is
                // ignored.
                if (found == struck.end())
                    continue;

                result.hits.emplace_back (found->second, beat);
                struck.erase (found);
                latestEnd = std::max (latestEnd, beat);
            }
        }
    }

    // Hits were added in the order their notes closed; sorting puts them in order of start, then
    // end.
    std::sort (result.hits.begin(), result.hits.end());
    // A last end of 3.875 or exactly 4 gives 4 beats, and 4.25 gives 8. Without hits the result is
    // 0, which the check below replaces with the default.
    result.lengthBeats = kBarBeats * std::ceil (latestEnd / kBarBeats);

    if (result.lengthBeats < 1.0)
        result.lengthBeats = kDefaultLength;

    return result;
}

RhythmPattern rhythmFromMidiData (const void* data, size_t size)
{
    // The false makes the stream read the caller's bytes without copying them, so data must stay
    // valid until this function returns.
    juce::MemoryInputStream stream (data, size, false);
    juce::MidiFile file;

    // The true asks the reader to insert the note-offs that repeated strikes lack, which the
    // pairing in rhythmFromMidiSequence depends on.
    if (! file.readFrom (stream, true))
        return {};

    return rhythmFromMidiSequence (file);
}

juce::MemoryBlock zettoRhythmMidiData()
{
    return { kZettoRhythm.data(), kZettoRhythm.size() };
}

std::vector<NamedRhythm> builtInRhythms()
{
    std::vector<NamedRhythm> list;
    const auto add = [&list] (const char* name, RhythmPattern p) { list.push_back ({ name, std::move (p) }); };

    add ("Dotted 8th", pattern (4.0, { { 0, 0.6375 }, { 0.75, 0.9625 }, { 1, 1.6375 }, { 1.75, 1.9625 },
                                       { 2, 2.6375 }, { 2.75, 2.9625 }, { 3, 3.6375 }, { 3.75, 3.9625 } }));

    // Each beat gives swing a long hit and a later short one: for i = 1 they run 1 to 1.58 and
    // 1.667 to 1.9, while offBeat gets 1.5 to 1.9. Added this way the hits are already in order,
    // as nothing sorts the written-out patterns.
    Hits swing, offBeat;
    for (int i = 0; i < 4; ++i)
    {
        swing.emplace_back (i, i + 0.58);
        swing.emplace_back (i + 0.667, i + 0.9);
        offBeat.emplace_back (i + 0.5, i + 0.9);
    }

    add ("Swing", pattern (4.0, swing));
    add ("Off-Beat", pattern (4.0, offBeat));
    add ("Tresillo", pattern (4.0, { { 0, 0.7 }, { 0.75, 1.45 }, { 1.5, 2.0 }, { 2.0, 2.7 }, { 2.75, 3.45 }, { 3.5, 4.0 } }));
    add ("Clave", pattern (4.0, { { 0, 0.2 }, { 0.75, 0.95 }, { 1.5, 1.7 }, { 2.0, 2.2 }, { 3.0, 3.2 } }));
    add ("Trap", pattern (4.0, { { 0, 0.18 }, { 0.5, 0.56 }, { 0.625, 0.685 }, { 1, 1.18 }, { 1.5, 1.68 },
                                 { 1.75, 1.93 }, { 2, 2.18 }, { 2.5, 2.56 }, { 2.625, 2.685 }, { 2.75, 2.93 },
                                 { 3, 3.18 }, { 3.5, 3.68 }, { 3.75, 3.93 } }));
    // Its length is given directly as 3 beats; the same hits read from a MIDI file would be
    // rounded up to a 4-beat bar.
    add ("Waltz", pattern (3.0, { { 0, 0.85 }, { 1, 1.6 }, { 2, 2.6 } }));
    add ("Euclidean", pattern (4.0, { { 0, 0.425 }, { 0.5, 0.925 }, { 1.5, 1.925 }, { 2, 2.425 }, { 3, 3.425 } }));

    const auto zetto = zettoRhythmMidiData();
    auto fromFile = rhythmFromMidiData (zetto.getData(), zetto.getSize());

    if (! fromFile.hits.empty())
        add ("ZettoRhythm", std::move (fromFile));

    return list;
}

juce::File getRhythmsFolder()
{
    const auto base = KnownFolders::userApplicationData();

    // Without a per-user folder there is no place of the user's own to read or create.
    if (base == juce::File())
        return {};

    return base.getChildFile ("Norvalento").getChildFile ("Rhythms");
}

std::vector<NamedRhythm> loadUserRhythms (const juce::File& folder)
{
    std::vector<NamedRhythm> list;

    if (folder == juce::File())
        return list;

    if (! folder.isDirectory())
    {
        // The result is not checked: created or not, the folder has no rhythms to give on this
        // call.
        folder.createDirectory();
        return list;
    }

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.mid;*.midi");
    // The directory search promises no order of its own, so sorting keeps the list the same from
    // one load to the next.
    std::sort (files.begin(), files.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName().compare (b.getFullPathName()) < 0; });

    for (const auto& file : files)
    {
        // A pipe or a device given a MIDI name would block the reader.
        if (! RegularFile::isRegular (file))
            continue;

        juce::FileInputStream stream (file);
        juce::MidiFile midi;

        // One unreadable file is skipped and the rest are still loaded.
        if (! stream.openedOk() || ! midi.readFrom (stream, true))
            continue;

        auto rhythm = rhythmFromMidiSequence (midi);

        if (! rhythm.hits.empty())
            list.push_back ({ file.getFileNameWithoutExtension(), std::move (rhythm) });
    }

    return list;
}
