#pragma once

#include "model/NoteSnapshot.h"
#include "roll/view/notes/ExpressionGradient.h"

#include <algorithm>
#include <cstdint>
#include <vector>

/** What the roll knows of its note copy as a whole, kept up to date edit by edit: the notes in
    stacking order (by start, then note number, then list order) so that the notes in a span of
    beats are found by a search over sorted starts, the latest note end, the pitch range that pitch
    colouring maps over, and each note's look fingerprint.

    The roll's copy shares the store's immutable records, so an update compares the new list with
    the one it saw last and works only on the records that differ: an edit that changed one note
    costs that note and a pointer per chunk of the list, whatever the sketch holds. A painter, a
    hit test or the timeline asks it rather than walking the sketch. Message thread only. */
class RollNoteIndex
{
public:
    /** Notes longer than this are kept apart and looked at on every search; the search over the
        others reaches back this far from the span. */
    static constexpr double kLongNoteBeats = 16.0;

    /** Brings the index up to the notes (the roll's copy). */
    void update (const NoteList& notes);

    /** Calls fn (list index) for every note whose span, start to start + length, meets
        [fromBeat, toBeat], in stacking order: by start, then note number, then list order. */
    template <typename Fn>
    void forEachInSpan (double fromBeat, double toBeat, Fn&& fn) const
    {
        const auto meets = [fromBeat, toBeat] (const Entry& e) { return e.start <= toBeat && e.end >= fromBeat; };

        // The short notes by a search over their starts; the few long ones each tested. Both lists
        // are in stacking order, and so is what the merge of the two hands out.
        auto s = std::lower_bound (shortNotes.begin(), shortNotes.end(), fromBeat - kLongNoteBeats,
                                   [] (const Entry& e, double beat) { return e.start < beat; });
        auto l = longNotes.begin();

        const auto nextShort = [&] {
            while (s != shortNotes.end() && s->start <= toBeat && ! meets (*s))
                ++s;

            return s != shortNotes.end() && s->start <= toBeat;
        };

        const auto nextLong = [&] {
            while (l != longNotes.end() && ! meets (*l))
                ++l;

            return l != longNotes.end();
        };

        for (bool hasShort = nextShort(), hasLong = nextLong(); hasShort || hasLong;)
        {
            if (hasLong && (! hasShort || stacksBelow (*l, *s)))
            {
                fn (l->index);
                ++l;
                hasLong = nextLong();
            }
            else
            {
                fn (s->index);
                ++s;
                hasShort = nextShort();
            }
        }
    }

    /** The notes of forEachInSpan, in list order, into `out` (emptied first). */
    void collectInSpan (double fromBeat, double toBeat, std::vector<int>& out) const;

    /** The notes with a pitch curve or pitch LFOs, in list order: what the passes over curves,
        their points, end handles and LFO overlays go through, so that plain notes, however many,
        cost them nothing. */
    const std::vector<int>& getCurvedNotes() const noexcept { return curvedNotes; }

    /** Whether the note at the list index is one of getCurvedNotes. */
    bool isCurved (std::size_t index) const noexcept { return perNote[index].curved; }

    /** Whether the note at the list index is drawn as its body alone: no pitch curve, pitch LFOs
        or chop. */
    bool isPlain (std::size_t index) const noexcept { return perNote[index].plain; }

    /** Whether the note at the list index belongs to a link group. */
    bool isLinked (std::size_t index) const noexcept { return perNote[index].linked; }

    /** The id of the note at the list index: a pass that looks at every note of a span asks here
        rather than reading each note. */
    int getId (std::size_t index) const noexcept { return perNote[index].id; }

    /** The curved notes whose span, start to start + length, meets [fromBeat, toBeat], in list
        order, into `out` (emptied first). */
    void collectCurvedInSpan (double fromBeat, double toBeat, std::vector<int>& out) const;

    /** The latest note end (start + length) from 0, of every note and of the notes that are not
        ghosts; 0 without notes. */
    double getLatestEnd() const noexcept { return latestEnd; }
    double getLatestAudibleEnd() const noexcept { return latestAudibleEnd; }

    /** The sketch's pitch range for pitch colouring, as computeExpressionPitchRange gives it. */
    ExpressionPitchRange getPitchRange() const noexcept;

    /** noteLookFingerprint of the note at the list index. */
    std::uint64_t getLookFingerprint (std::size_t index) const noexcept { return perNote[index].fingerprint; }

    /** How far the note's pitch curve can take its drawing from its exact pitch, in semitones
        (below 0 and above it): its points, their Bezier handles and its LFOs' generated points. A
        curve never leaves the hull of its points and handles. */
    struct CurveReach
    {
        double below = 0.0;
        double above = 0.0;
    };

    CurveReach getCurveReach (std::size_t index) const noexcept { return perNote[index].reach; }

    std::size_t size() const noexcept { return perNote.size(); }

    /** What the last update did, for tests and benchmarks. */
    struct UpdateStats
    {
        bool rebuilt = false;
        /** Notes whose record the update worked on. */
        int notesRefreshed = 0;
    };

    const UpdateStats& lastUpdate() const noexcept { return stats; }

    /** Past this share of changed notes (or kRebuildAtLeast of them) the index is built afresh,
        which sorts once instead of moving entries one by one. */
    static constexpr int kRebuildPercent = 12;
    static constexpr int kRebuildAtLeast = 64;

private:
    struct Entry
    {
        double start = 0.0;
        double end = 0.0;
        int noteNumber = 0;
        int index = 0;
    };

    struct PerNote
    {
        Entry entry;
        bool isLong = false;
        bool ghost = false;
        bool curved = false;
        bool plain = false;
        bool linked = false;
        int id = 0;
        double lowestPitch = 0.0;
        double highestPitch = 0.0;
        CurveReach reach;
        std::uint64_t fingerprint = 0;
    };

    /** The stacking order: by start, then note number, then list order. */
    static bool stacksBelow (const Entry& a, const Entry& b) noexcept
    {
        if (a.start != b.start)
            return a.start < b.start;

        if (a.noteNumber != b.noteNumber)
            return a.noteNumber < b.noteNumber;

        return a.index < b.index;
    }

    static PerNote describe (const Note& note, int index, std::uint64_t fingerprint) noexcept;

    void rebuild (const NoteList& notes);
    void refresh (std::size_t index, const Note& note);
    void removeEntry (const PerNote& note);
    void insertEntry (const PerNote& note);
    void setCurved (const PerNote& note, bool curved);
    void recomputeAggregates() noexcept;
    /** Folds a note's values into the aggregates; false when a value it had may have been the
        extreme that is now gone, so that they must be computed again. */
    bool foldIn (const PerNote* before, const PerNote& after) noexcept;

    std::vector<Entry> shortNotes;
    std::vector<Entry> longNotes;
    std::vector<PerNote> perNote;
    /** The list indices of the curved notes, ascending. */
    std::vector<int> curvedNotes;
    /** The list the index was last brought up to. */
    NoteList seen;
    std::vector<std::size_t> changed;

    double latestEnd = 0.0;
    double latestAudibleEnd = 0.0;
    double lowestPitch = 127.0;
    double highestPitch = 0.0;
    UpdateStats stats;
};
