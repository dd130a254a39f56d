/*
 * Delays the notes of each chord by staggered offsets of up to amount beats. strumNotes copies the
 * selected notes into records, sorts them by start, gets a gap limit from chordThreshold and cuts
 * the list into chords wherever a gap is wider. strumChord then orders each chord, works out the
 * offsets and writes the new spans to the store. Starts never move earlier, and a note alone in
 * its chord stays put.
 */
#include "roll/commands/StrumRule.h"

#include "model/CurveEval.h"
#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{
constexpr double kMinAmount = 0.001;
/** The widest and narrowest a chord's spread of starts may be, in beats. */
constexpr double kMaxChordThreshold = 0.18;
constexpr double kMinChordThreshold = 0.02;
/** The threshold is this many median gaps: a run of notes counts as one chord. */
constexpr double kMedianGapsPerChord = 3.5;
constexpr double kMinLength = 1.0 / 32.0;

struct StrumRecord
{
    int id = 0;
    int noteNumber = 0;
    double startBeat = 0.0;
    double lengthBeats = 0.0;
};

// Needs at least two records in start order, or there is no gap to index. Starts 0, 0.01, 0.02 and
// 1 have a median gap of 0.01 and so a limit of 0.035. A median near zero, as with stacked chords,
// leaves the limit at 0.18.
double chordThreshold (const std::vector<StrumRecord>& records)
{
    std::vector<double> gaps;

    for (size_t i = 1; i < records.size(); ++i)
        gaps.push_back (records[i].startBeat - records[i - 1].startBeat);

    std::sort (gaps.begin(), gaps.end());
    double h = kMaxChordThreshold;
    const double median = gaps[gaps.size() / 2];

    if (median > 1e-6)
        h = std::min (kMedianGapsPerChord * median, kMaxChordThreshold);

    return std::max (h, kMinChordThreshold);
}

/** A number in [0, 1) from two outputs of the generator: 32 bits of the second, 21 of the first. */
double unitFrom (std::mt19937& generator)
{
    const std::uint64_t a = generator();
    const std::uint64_t b = generator();
    return static_cast<double> ((b << 21) | (a >> 11)) * std::ldexp (1.0, -53);
}

void strumChord (NoteStore& store, std::vector<StrumRecord> chord, double amount, int direction, bool keepEnd,
                 const CurvePointList& curve, std::int32_t seed)
{
    if (direction == 0)
        std::sort (chord.begin(), chord.end(), [] (const auto& a, const auto& b) { return a.noteNumber < b.noteNumber; });
    else if (direction == 1)
        std::sort (chord.begin(), chord.end(), [] (const auto& a, const auto& b) { return a.noteNumber > b.noteNumber; });

    // Counted in thousandths of a beat, so a chord at 4.5 adds 4500 to the seed: the same seed and
    // start repeat the same random offsets.
    const auto startMillis = static_cast<std::int64_t> (std::trunc (chord.front().startBeat * 1000.0));
    std::mt19937 generator (static_cast<std::uint32_t> (seed) + static_cast<std::uint32_t> (startMillis));
    const auto n = chord.size();

    for (size_t i = 0; i < n; ++i)
    {
        double offset = 0.0;

        if (direction == 2)
        {
            offset = unitFrom (generator) * amount;
        }
        else
        {
            // flush passes on only chords of two or more, so n - 1 is never zero. Without a curve,
            // three notes and an amount of 0.1 give offsets 0, 0.05 and 0.1.
            double p = static_cast<double> (i) / static_cast<double> (n - 1);

            if (! curve.empty())
                p = std::clamp (evalPitchCurve (curve, p) + 1.0, 0.0, 1.0);

            offset = p * amount;
        }

        const auto& record = chord[i];
        // With keepEnd the length shrinks by the delay, so the end stays where it was unless the
        // floor of 1/32 beat applies.
        const double length = keepEnd ? std::max (record.lengthBeats - offset, kMinLength) : record.lengthBeats;
        store.setNoteSpan (record.id, record.startBeat + offset, length);
    }
}
} // namespace

void strumNotes (NoteStore& store, NoteListView notes, const NoteIdSet& selectedIds, double amount,
                 int direction, bool keepEnd, const CurvePointList& curve, std::int32_t seed)
{
    if (selectedIds.empty() || amount < kMinAmount)
        return;

    std::vector<StrumRecord> records;

    for (const auto& note : notes)
        if (selectedIds.count (note.id) != 0)
            records.push_back ({ note.id, note.noteNumber, note.startBeat, note.lengthBeats });

    if (records.size() < 2)
        return;

    std::sort (records.begin(), records.end(), [] (const auto& a, const auto& b) { return a.startBeat < b.startBeat; });
    const double h = chordThreshold (records);

    std::vector<StrumRecord> chord { records.front() };

    const auto flush = [&]
    {
        if (chord.size() >= 2)
            strumChord (store, chord, amount, direction, keepEnd, curve, seed);
    };

    for (size_t i = 1; i < records.size(); ++i)
    {
        // The gap is measured from the note before, not from the chord's first, so with a limit of
        // 0.035 the starts 0, 0.03 and 0.06 form one chord.
        if (records[i].startBeat - records[i - 1].startBeat <= h)
        {
            chord.push_back (records[i]);
            continue;
        }

        flush();
        chord = { records[i] };
    }

    // The last chord has no wide gap after it, so the loop leaves it pending.
    flush();
}
