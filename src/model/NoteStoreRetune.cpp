#include "model/NoteStore.h"

#include "model/ChordRootFinder.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{
constexpr double kStandardPitchHz = 440.0;
constexpr double kReferenceTolerance = 0.01;
constexpr double kCentsPerOctave = 1200.0;
constexpr double kCentsPerSemitone = 100.0;
constexpr double kUnchanged = 1e-4;   // semitones: a target this close counts as already reached

int pitchClass (long long pitch) noexcept
{
    const int m = (int) (pitch % 12);
    return m < 0 ? m + 12 : m;
}

/** Halves away from zero, as the rest of the pitch maths rounds. */
long long roundPitch (double pitch) noexcept
{
    return std::llround (pitch);
}

bool soundsAt (const Note& n, double beat) noexcept
{
    return n.startBeat <= beat && beat < n.startBeat + n.lengthBeats;
}

/** Whether another note of the context sounds at the beat (only those can give a chord root). */
bool otherNoteSoundsAt (const std::vector<Note>& context, int id, double beat) noexcept
{
    return std::any_of (context.begin(), context.end(), [&] (const Note& n) { return n.id != id && soundsAt (n, beat); });
}

/** The shift of the whole tuning for a reference pitch other than standard pitch, in cents. A
    reference that is not a positive number leaves standard pitch. */
double referenceOffsetCents (double refHz) noexcept
{
    if (! (refHz > 0.0) || ! std::isfinite (refHz) || std::abs (refHz - kStandardPitchHz) <= kReferenceTolerance)
        return 0.0;

    return kCentsPerOctave * std::log2 (refHz / kStandardPitchHz);
}

/** The reference pitch handed on to the tuning's own lookup, with the same guard. */
double safeReferenceHz (double refHz) noexcept
{
    return (refHz > 0.0 && std::isfinite (refHz)) ? refHz : kStandardPitchHz;
}

} // namespace

bool NoteStore::applyTuningToNote (int id, const Tuning& tuning, const std::vector<Note>& context, double refHz, int root,
                                   PitchFloorMemo* floors)
{
    std::optional<Note> found;

    {
        const std::lock_guard<std::mutex> lock (mutex);

        // Only what the retune reads: its curves and LFOs would be copied for nothing.
        if (const auto* n = readNoteLocked (id))
        {
            found.emplace();
            found->id = n->id;
            found->noteNumber = n->noteNumber;
            found->startBeat = n->startBeat;
            found->lengthBeats = n->lengthBeats;
            found->pitchPoints = n->pitchPoints;
        }
    }

    if (! found.has_value())
        return false;

    const Note& note = *found;
    const bool rootDependent = tuning.rootDependent;
    const int n = tuning.numIntervals;

    // A tuning without a usable degree count (a damaged file) tunes nothing.
    if (n < 1)
        return false;

    const double hz = safeReferenceHz (refHz);

    int noteRoot = 0;
    // Chord roots are read at every point against the same notes.
    std::optional<ChordRootFinder> chordRoots;

    if (rootDependent && root < 0)
        chordRoots.emplace (context, floors);

    if (rootDependent)
    {
        if (std::none_of (context.begin(), context.end(), [id] (const Note& c) { return c.id != id; }))
            return false;

        if (root >= 0)
            noteRoot = root % 12;
        else if (otherNoteSoundsAt (context, id, note.startBeat))
            noteRoot = chordRoots->lowestPitchClassAt (note.startBeat, id);
        else
            noteRoot = pitchClass (note.noteNumber);
    }

    if (note.pitchPoints.empty())
    {
        // The root itself keeps its pitch.
        const bool isRoot = rootDependent && pitchClass (note.noteNumber) == noteRoot;
        const double g = isRoot ? 0.0 : tuning.centsOffsetForNote (note.noteNumber, noteRoot, hz) / kCentsPerSemitone;

        if (std::abs (g) <= kUnchanged)
            return false;

        insertPitchPoint (id, 0.0, g);
        insertPitchPoint (id, 1.0, g);
        return true;
    }

    const auto& points = note.pitchPoints;
    const int count = (int) points.size();
    std::vector<int> roots ((size_t) count, -1);

    for (int i = 0; i < count; ++i)
    {
        if (! rootDependent)
        {
            roots[(size_t) i] = 0;
        }
        else if (root >= 0)
        {
            roots[(size_t) i] = root % 12;
        }
        else
        {
            const double beat = note.startBeat + note.lengthBeats * points[(size_t) i].time;

            if (otherNoteSoundsAt (context, id, beat))
                roots[(size_t) i] = chordRoots->lowestPitchClassAt (beat, id);
        }
    }

    // A point with no chord under it borrows the root of the nearest point that has one (the
    // earlier point on a tie); when none has, each point is its own root.
    const std::vector<int> known = roots;
    const bool anyKnown = std::any_of (known.begin(), known.end(), [] (int r) { return r >= 0; });

    for (int i = 0; i < count; ++i)
    {
        if (known[(size_t) i] >= 0)
            continue;

        if (! anyKnown)
        {
            roots[(size_t) i] = pitchClass (roundPitch (note.noteNumber + points[(size_t) i].value));
            continue;
        }

        for (int d = 1; d < count; ++d)
        {
            if (i - d >= 0 && known[(size_t) (i - d)] >= 0)
            {
                roots[(size_t) i] = known[(size_t) (i - d)];
                break;
            }

            if (i + d < count && known[(size_t) (i + d)] >= 0)
            {
                roots[(size_t) i] = known[(size_t) (i + d)];
                break;
            }
        }
    }

    const double refOffset = referenceOffsetCents (refHz);
    std::vector<std::pair<size_t, double>> retuned;

    for (int i = 0; i < count; ++i)
    {
        const auto& p = points[(size_t) i];
        const double v = p.value;
        const double o = note.noteNumber + v;
        const long long nearest = roundPitch (o);
        const int r = roots[(size_t) i];
        double target = 0.0;

        if (rootDependent && pitchClass (nearest) == r)
            target = (double) (nearest - note.noteNumber);   // the root snaps to its exact semitone
        else if (n == 12 || rootDependent)
            target = (double) (nearest - note.noteNumber) + tuning.centsOffsetForNote ((int) nearest, r, hz) / kCentsPerSemitone;
        else
            target = tuning.nearestScalePitch (o) - note.noteNumber + refOffset / kCentsPerSemitone;

        if (std::abs (target - v) > kUnchanged)
            retuned.emplace_back ((size_t) i, target);
    }

    if (retuned.empty())
        return false;

    // One edit for the whole note: the points keep their times, so none passes another, and the
    // automatic end point and the LFOs follow the new values once, as they would after each.
    editNoteById (id, [&retuned] (Note& edited)
    {
        for (const auto& [index, value] : retuned)
            if (index < edited.pitchPoints.size())
                edited.pitchPoints[index].value = value;

        edited.propagateOriginValues();
        edited.refitLfosToAnchors();
        return true;
    });

    return true;
}
