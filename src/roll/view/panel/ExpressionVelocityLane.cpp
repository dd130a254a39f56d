/*
 * Decides which velocity sticks get drawn and which note a mouse position hits, working from the
 * same note list and Inputs. For drawing, collectSticks turns each note into one stick per chop
 * slice or at most one at its start, whichever way the caller walks the list. Picking looks only
 * at note starts: selected notes are tried first with a wide reach, then the rest with a narrower
 * one. Every walk follows list order, so that order decides which of several overlapping notes
 * wins.
 */
#include "roll/view/panel/ExpressionVelocityLane.h"

#include "roll/view/panel/ExpressionLaneMaps.h"

#include <cmath>
#include <unordered_set>

namespace ExpressionVelocityLane
{
namespace
{
/** Selected sticks are easier to grab than the rest. */
constexpr float kSelectedReachX = 12.0f, kSelectedReachY = 16.0f;
constexpr float kReachX = 8.0f, kReachY = 12.0f;
constexpr float kBarReach = 10.0f;

int stickValue (const Note& note, const Inputs& in) noexcept
{
    return in.releaseMode ? note.releaseVelocity : note.velocity;
}

bool standsInView (float x, const Inputs& in) noexcept
{
    return x >= in.geometry.keyboardWidth - kStickSlack && x <= in.geometry.width + kStickSlack;
}

bool startsInGrid (float x, const Inputs& in) noexcept
{
    // Stricter than standsInView: a stick inside the slack is still drawn, but its note cannot be
    // grabbed.
    return x >= in.geometry.keyboardWidth && x <= in.geometry.width;
}

bool isWithin (const Note& note, const Inputs& in, float x, float y, float reachX, float reachY) noexcept
{
    const float stickX = in.geometry.beatToX (note.startBeat);
    const float stickY = ExpressionLaneMaps::velocityToY (stickValue (note, in), in.body);
    return std::abs (x - stickX) < reachX && std::abs (y - stickY) < reachY;
}

/** Appends the sticks of a chopped note's slices; false when its chop cuts no slice. Each slice
    stands where playback starts it (its position inside the chop range, not the whole note) and
    reads the chop velocity curve as playback does, at the slice's middle. */
bool appendSliceSticks (const Note& note, const Inputs& in, bool selected, std::vector<Stick>& out)
{
    const auto& chop = note.chop;
    const double rangeStart = chop.rangeStart;
    const double rangeSpan = chop.rangeEnd - chop.rangeStart;
    bool any = false;

    chop.forEachSlice ([&] (double start, double end) {
        // Set before the view check, so a chop whose slices are all scrolled away still counts as
        // cut and its note gets no plain stick instead.
        any = true;
        // Slice positions are relative to the chop range: with a range of 0.25 to 0.75, a slice
        // starting at 0.5 stands at 0.25 + 0.5 * 0.5 = 0.5 of the note.
        const double noteFraction = rangeStart + start * rangeSpan;
        const float x = in.geometry.beatToX (note.startBeat + noteFraction * note.lengthBeats);

        if (! standsInView (x, in))
            return;

        // The velocity curve shapes only the strike, so in release mode all slices show the note's
        // one release value.
        const int value = in.releaseMode ? note.releaseVelocity
                                         : chop.sliceVelocityAt (note.velocity, (start + end) * 0.5);
        out.push_back ({ x, value, note.id, selected, true });
    });

    return any;
}
} // namespace

std::array<ReferenceLine, 4> referenceLines()
{
    std::array<ReferenceLine, 4> lines;
    int percent = 0;

    for (auto& line : lines)
    {
        percent += 25;
        // Multiplying before the integer division keeps the value: 25 * 127 / 100 is 31, while 25
        // / 100 would already be 0.
        line = { percent * 127 / 100, juce::String (percent) + "%" };
    }

    return lines;
}

bool Inputs::isSelected (int noteId) const noexcept
{
    // The focus note counts as selected even when the set is null or lacks it.
    return noteId == focusNoteId || (selectedNoteIds != nullptr && selectedNoteIds->count (noteId) > 0);
}

namespace
{
// Takes the walk itself as a callable, so the full list and the index list share one set of rules
// for slices, view and duplicates.
template <typename ForEachNote>
std::vector<Stick> collectSticks (const Inputs& in, ForEachNote&& forEachNote)
{
    std::vector<Stick> out;
    // Keyed on the exact start, so notes that differ by the smallest offset each keep a stick.
    std::unordered_set<double> startsWithStick;

    forEachNote ([&] (const Note& note)
    {
        const bool selected = in.isSelected (note.id);

        if (note.hasChop && appendSliceSticks (note, in, selected, out))
            return;

        const float x = in.geometry.beatToX (note.startBeat);

        if (! standsInView (x, in))
            return;

        // Chords would pile their sticks on one spot: the first note speaks for its beat.
        if (! startsWithStick.insert (note.startBeat).second && ! selected)
            return;

        out.push_back ({ x, stickValue (note, in), note.id, selected, false });
    });

    return out;
}
} // namespace

std::vector<Stick> sticks (NoteListView notes, const Inputs& in)
{
    return collectSticks (in, [&notes] (auto&& fn) {
        for (const auto& note : notes)
            fn (note);
    });
}

std::vector<Stick> sticks (NoteListView notes, const std::vector<int>& indices, const Inputs& in)
{
    return collectSticks (in, [&notes, &indices] (auto&& fn) {
        // Each index must be a valid position in the list, and the order of the indices decides
        // which note speaks for a shared beat.
        for (const int i : indices)
            fn (notes[(std::size_t) i]);
    });
}

int findStickAt (NoteListView notes, const Inputs& in, float x, float y)
{
    // Returns the first selected note within reach, not the nearest one, and does so before any
    // unselected note is tried.
    for (const auto& note : notes)
        if (! note.ghosted && in.isSelected (note.id) && startsInGrid (in.geometry.beatToX (note.startBeat), in)
            && isWithin (note, in, x, y, kSelectedReachX, kSelectedReachY))
            return note.id;

    std::unordered_set<double> seenStarts;

    for (const auto& note : notes)
    {
        if (note.ghosted || ! startsInGrid (in.geometry.beatToX (note.startBeat), in))
            continue;

        // A stick the painter hides under an earlier one on the same beat cannot be grabbed.
        if (seenStarts.count (note.startBeat) > 0 && ! in.isSelected (note.id))
            continue;

        if (isWithin (note, in, x, y, kReachX, kReachY))
            return note.id;

        // Reached only after a miss; the beat is now taken, so a later unselected note starting on
        // it is passed over.
        seenStarts.insert (note.startBeat);
    }

    return -1;
}

int findBarAt (NoteListView notes, const Inputs& in, float x)
{
    // With a null or empty set every note that is not ghosted is a candidate. Once the set has
    // entries, the focus note still qualifies through isSelected.
    const bool onlySelected = in.selectedNoteIds != nullptr && ! in.selectedNoteIds->empty();

    for (const auto& note : notes)
    {
        if (note.ghosted || (onlySelected && ! in.isSelected (note.id)))
            continue;

        // Only x is compared, so a stroke finds the bar at any height.
        if (std::abs (in.geometry.beatToX (note.startBeat) - x) < kBarReach)
            return note.id;
    }

    return -1;
}
} // namespace ExpressionVelocityLane
