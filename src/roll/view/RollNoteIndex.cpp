#include "roll/view/RollNoteIndex.h"

#include "roll/view/notes/NoteLayerCache.h"

#include <algorithm>

namespace
{
constexpr double kMaxMidiNote = 127.0;
/** As pitch colouring: a range under half a semitone spans the 12 semitones above its low end. */
constexpr double kMinPitchRange = 0.5;
constexpr double kFallbackPitchRange = 12.0;
} // namespace

RollNoteIndex::PerNote RollNoteIndex::describe (const Note& note, int index, std::uint64_t fingerprint) noexcept
{
    PerNote p;
    p.entry.start = note.startBeat;
    p.entry.end = note.startBeat + note.lengthBeats;
    p.entry.noteNumber = note.noteNumber;
    p.entry.index = index;
    p.isLong = note.lengthBeats > kLongNoteBeats;
    p.ghost = note.ghosted;
    p.curved = ! note.pitchPoints.empty() || ! note.pitchLfos.empty();
    p.plain = ! p.curved && ! note.hasChop;
    p.linked = note.linkGroup >= 1;
    p.id = note.id;
    p.lowestPitch = p.highestPitch = note.noteNumber;

    const auto reachTo = [&p] (double v) {
        p.reach.below = std::min (p.reach.below, v);
        p.reach.above = std::max (p.reach.above, v);
    };

    for (const auto& point : note.pitchPoints)
    {
        p.lowestPitch = std::min (p.lowestPitch, note.noteNumber + point.value);
        p.highestPitch = std::max (p.highestPitch, note.noteNumber + point.value);
        reachTo (point.value);
        reachTo (point.value + point.handleInY);
        reachTo (point.value + point.handleOutY);
    }

    for (const auto& lfo : note.pitchLfos)
        for (const auto& point : lfo.generatedPoints)
            reachTo (point.value);

    p.fingerprint = fingerprint;
    return p;
}

void RollNoteIndex::update (const NoteList& notes)
{
    stats = {};

    // Which notes changed: the list shares its chunks and records with the one seen last, except
    // where an edit replaced them.
    changed.clear();
    const std::size_t common = std::min (notes.size(), seen.size());
    const auto most = std::max ((std::size_t) kRebuildAtLeast, notes.size() * kRebuildPercent / 100);
    bool many = perNote.size() != seen.size();

    if (! many)
    {
        notes.forEachDifferentRecord (seen, [&] (std::size_t i) {
            if (changed.size() <= most)
                changed.push_back (i);
        });

        const auto grown = notes.size() > common ? notes.size() - common : 0;
        const auto shrunk = seen.size() > common ? seen.size() - common : 0;
        many = changed.size() + grown + shrunk > most;
    }

    if (many)
    {
        rebuild (notes);
        return;
    }

    // Nothing changed: the list is the one seen, or shares every record with it.
    if (changed.empty() && notes.size() == seen.size())
        return;

    bool stale = false;

    // Notes gone from the end first, then the changed ones, then the new ones at the end.
    while (perNote.size() > notes.size())
    {
        removeEntry (perNote.back());
        setCurved (perNote.back(), false);
        stale = true;
        perNote.pop_back();
    }

    for (const auto i : changed)
    {
        const auto before = perNote[i];
        refresh (i, notes[i]);
        stale = ! foldIn (&before, perNote[i]) || stale;
    }

    for (std::size_t i = common; i < notes.size(); ++i)
    {
        perNote.push_back (describe (notes[i], (int) i, noteLookFingerprint (notes[i])));
        insertEntry (perNote.back());
        setCurved (perNote.back(), perNote.back().curved);
        foldIn (nullptr, perNote.back());
    }

    if (stale)
        recomputeAggregates();

    stats.notesRefreshed = (int) (changed.size() + (notes.size() - common));
    seen = notes;
}

void RollNoteIndex::rebuild (const NoteList& notes)
{
    std::vector<PerNote> next;
    next.reserve (notes.size());

    for (std::size_t i = 0; i < notes.size(); ++i)
    {
        const auto& record = notes.handle (i);

        // A record the previous list held keeps its fingerprint, wherever it moved to. A place that
        // held another record of the same id holds an edited note: its fingerprint is made anew
        // without a search of the previous list.
        const bool samePlace = i < seen.size() && i < perNote.size();
        int was = samePlace && seen.handle (i) == record ? (int) i : -1;

        if (was < 0 && ! (samePlace && seen.handle (i)->id == record->id))
            if (const int at = seen.indexOfId (record->id);
                at >= 0 && (std::size_t) at < perNote.size() && seen.handle ((std::size_t) at) == record)
                was = at;

        next.push_back (describe (*record, (int) i, was >= 0 ? perNote[(size_t) was].fingerprint
                                                              : noteLookFingerprint (*record)));
        stats.notesRefreshed += was >= 0 ? 0 : 1;
    }

    perNote.swap (next);
    shortNotes.clear();
    longNotes.clear();
    curvedNotes.clear();

    for (const auto& p : perNote)
    {
        (p.isLong ? longNotes : shortNotes).push_back (p.entry);

        if (p.curved)
            curvedNotes.push_back (p.entry.index);
    }

    // Notes moved together (a dragged selection) mostly keep their stacking order.
    for (auto* list : { &shortNotes, &longNotes })
        if (! std::is_sorted (list->begin(), list->end(), stacksBelow))
            std::sort (list->begin(), list->end(), stacksBelow);

    recomputeAggregates();
    stats.rebuilt = true;
    seen = notes;
}

void RollNoteIndex::refresh (std::size_t index, const Note& note)
{
    auto& p = perNote[index];
    auto next = describe (note, (int) index, noteLookFingerprint (note));
    setCurved (p, next.curved);

    // A note that keeps its list (short or long) moves its entry only as far as its start moved:
    // a note dragged a little shifts a few entries, not the list.
    if (next.isLong == p.isLong)
    {
        auto& list = p.isLong ? longNotes : shortNotes;
        const auto at = std::lower_bound (list.begin(), list.end(), p.entry, stacksBelow);
        auto to = std::lower_bound (list.begin(), list.end(), next.entry, stacksBelow);

        if (at != list.end() && at->index == p.entry.index)
        {
            if (to > at)
            {
                std::move (at + 1, to, at);
                *(to - 1) = next.entry;
            }
            else
            {
                std::move_backward (to, at, at + 1);
                *to = next.entry;
            }

            p = next;
            return;
        }
    }

    removeEntry (p);
    p = next;
    insertEntry (p);
}

void RollNoteIndex::removeEntry (const PerNote& note)
{
    auto& list = note.isLong ? longNotes : shortNotes;
    const auto at = std::lower_bound (list.begin(), list.end(), note.entry, stacksBelow);

    if (at != list.end() && at->index == note.entry.index)
        list.erase (at);
}

void RollNoteIndex::insertEntry (const PerNote& note)
{
    auto& list = note.isLong ? longNotes : shortNotes;
    list.insert (std::upper_bound (list.begin(), list.end(), note.entry, stacksBelow), note.entry);
}

void RollNoteIndex::setCurved (const PerNote& note, bool curved)
{
    const auto at = std::lower_bound (curvedNotes.begin(), curvedNotes.end(), note.entry.index);
    const bool listed = at != curvedNotes.end() && *at == note.entry.index;

    if (curved && ! listed)
        curvedNotes.insert (at, note.entry.index);
    else if (! curved && listed)
        curvedNotes.erase (at);
}

bool RollNoteIndex::foldIn (const PerNote* before, const PerNote& after) noexcept
{
    // What can only grow (or, for the lowest pitch, only fall) takes the new value at once; a
    // note that held the extreme and gave it up leaves the aggregates to be computed again.
    bool kept = true;

    if (before != nullptr)
    {
        kept = before->entry.end < latestEnd && before->lowestPitch > lowestPitch
            && before->highestPitch < highestPitch && (before->ghost || before->entry.end < latestAudibleEnd);
    }

    latestEnd = std::max (latestEnd, after.entry.end);

    if (! after.ghost)
        latestAudibleEnd = std::max (latestAudibleEnd, after.entry.end);

    lowestPitch = std::min (lowestPitch, after.lowestPitch);
    highestPitch = std::max (highestPitch, after.highestPitch);
    return kept;
}

void RollNoteIndex::recomputeAggregates() noexcept
{
    latestEnd = latestAudibleEnd = 0.0;
    lowestPitch = kMaxMidiNote;
    highestPitch = 0.0;

    for (const auto& p : perNote)
        foldIn (nullptr, p);
}

ExpressionPitchRange RollNoteIndex::getPitchRange() const noexcept
{
    ExpressionPitchRange range { lowestPitch, highestPitch };

    if (range.hi - range.lo < kMinPitchRange)
        range.hi = range.lo + kFallbackPitchRange;

    return range;
}

void RollNoteIndex::collectInSpan (double fromBeat, double toBeat, std::vector<int>& out) const
{
    out.clear();
    forEachInSpan (fromBeat, toBeat, [&out] (int index) { out.push_back (index); });
    std::sort (out.begin(), out.end());
}

void RollNoteIndex::collectCurvedInSpan (double fromBeat, double toBeat, std::vector<int>& out) const
{
    out.clear();

    for (const int index : curvedNotes)
    {
        const auto& entry = perNote[(size_t) index].entry;

        if (entry.start <= toBeat && entry.end >= fromBeat)
            out.push_back (index);
    }
}
