#pragma once

// Shared by the NoteMidiEngine tests: MIDI as (sample, bytes) rows for byte-exact tables, and a
// rig that renders blocks at 32768 Hz and 120 bpm, so one beat is 16384 samples and every
// 512-sample block is exactly 1/32 beat.

#include "model/Note.h"
#include "processor/NoteMidiEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <initializer_list>
#include <iomanip>
#include <ostream>
#include <vector>

namespace enginetest
{
constexpr int kBlockSize = 512;
constexpr double kSamplesPerBeat = 16384.0;
constexpr double kBlockBeats = kBlockSize / kSamplesPerBeat;
constexpr size_t kMidiBytes = 64 * 1024;

/** The beat of sample s of block b (512-sample blocks from beat 0). */
inline double beatAt (int block, int sample = 0) { return block * kBlockBeats + sample / kSamplesPerBeat; }

struct MidiRow
{
    int sample = 0;
    std::vector<int> bytes;

    bool operator== (const MidiRow& other) const { return sample == other.sample && bytes == other.bytes; }
    bool operator!= (const MidiRow& other) const { return ! (*this == other); }

    int status() const { return bytes.empty() ? 0 : bytes[0] & 0xF0; }
    int channel() const { return bytes.empty() ? 0 : (bytes[0] & 0x0F) + 1; }
};

inline std::ostream& operator<< (std::ostream& os, const MidiRow& row)
{
    os << row.sample << ":";

    for (auto b : row.bytes)
        os << " " << std::hex << std::uppercase << std::setw (2) << std::setfill ('0') << b << std::dec;

    return os;
}

inline MidiRow row (int sample, std::initializer_list<int> bytes) { return { sample, bytes }; }

inline std::vector<MidiRow> rowsOf (const juce::MidiBuffer& midi)
{
    std::vector<MidiRow> rows;

    for (const auto event : midi)
    {
        MidiRow r;
        r.sample = event.samplePosition;

        for (int i = 0; i < event.numBytes; ++i)
            r.bytes.push_back (event.data[i]);

        rows.push_back (r);
    }

    return rows;
}

/** Rows whose status nibble is one of the given ones (0x80, 0x90, 0xB0, 0xD0, 0xE0). */
inline std::vector<MidiRow> only (const std::vector<MidiRow>& rows, std::initializer_list<int> statuses)
{
    std::vector<MidiRow> kept;

    for (const auto& r : rows)
        for (auto s : statuses)
            if (r.status() == s)
                kept.push_back (r);

    return kept;
}

/** The six rows of one channel's pitch-bend-range RPN, closed with the null RPN. */
inline void appendBendRangeRpn (std::vector<MidiRow>& rows, int channel, int semitones)
{
    const int cc = 0xB0 + channel - 1;
    for (auto pair : { std::pair<int, int> { 101, 0 }, { 100, 0 }, { 6, semitones }, { 38, 0 }, { 101, 127 }, { 100, 127 } })
        rows.push_back (row (0, { cc, pair.first, pair.second }));
}

/** The MPE zone set-up of a first block: 95 rows at sample 0. */
inline std::vector<MidiRow> mpeSetupRows (int memberRange, int managerRangeSent)
{
    std::vector<MidiRow> rows {
        row (0, { 0xB0, 101, 0 }), row (0, { 0xB0, 100, 6 }), row (0, { 0xB0, 6, 14 }), row (0, { 0xB0, 38, 0 }),
    };

    appendBendRangeRpn (rows, 1, managerRangeSent);

    for (int channel = 2; channel <= 15; ++channel)
        appendBendRangeRpn (rows, channel, memberRange);

    rows.push_back (row (0, { 0xE0, 0x00, 0x40 }));
    return rows;
}

inline Note makeNote (int id, double startBeat, double lengthBeats, int noteNumber = 60)
{
    Note n;
    n.id = id;
    n.startBeat = startBeat;
    n.lengthBeats = lengthBeats;
    n.noteNumber = noteNumber;
    return n;
}

inline CurvePointList line (double from, double to) { return { CurvePoint (0.0, from), CurvePoint (1.0, to) }; }

/** An engine, the block's note list and a pre-sized MIDI buffer. */
struct EngineRig
{
    NoteMidiEngine engine;
    std::vector<Note> notes;
    juce::MidiBuffer midi;

    EngineRig() { midi.ensureSize (kMidiBytes); }

    std::vector<MidiRow> renderAt (double startBeat, int numSamples = kBlockSize, bool playing = true)
    {
        midi.clear();
        engine.renderBlock (midi, notes, startBeat, startBeat + numSamples / kSamplesPerBeat, numSamples, playing);
        return rowsOf (midi);
    }

    /** Block b of the 512-sample grid. */
    std::vector<MidiRow> render (int block, bool playing = true) { return renderAt (beatAt (block), kBlockSize, playing); }

    std::vector<MidiRow> stop() { return renderAt (0.0, kBlockSize, false); }
};
} // namespace enginetest
