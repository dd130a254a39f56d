/*
 * Works out where a groove puts a note and how long and loud it becomes. The single-note rule in
 * grooveTiming serves both ways of writing: into a caller's vector, in either direction, or into
 * the store by id. The store path starts from the straight notes each time, so repeated previews
 * do not pile up.
 */
#include "transforms/lfo_groove_tuning/ApplyGroove.h"

#include "model/NoteStore.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kMinAccent = 0.0001;
/** The accent's full swing in velocity steps. */
constexpr double kAccentVelocity = 28.0;
constexpr double kFullTail = 0.9999;
constexpr double kNoShift = 1e-12;
constexpr double kMinLength = 0.001;

// Counts steps from the start of the groove's cycle when that is a whole number of steps, so odd
// and even restart with it. With 4 steps per beat and 0.75 beats, n is 3: step 4 becomes 1 and
// step -1 becomes 2.
std::int64_t stepInCycle (std::int64_t step, const GrooveSettings& g)
{
    const double q = std::max (g.stepsPerBeat, 1);
    const double exact = q * g.cycleBeats;
    const auto n = static_cast<std::int64_t> (std::llround (exact));

    if (n > 0 && std::abs (exact - static_cast<double> (n)) < 1e-9)
        return ((step % n) + n) % n;

    return step;
}
} // namespace

GroovedTiming grooveTiming (const Note& note, const GrooveSettings& settings, bool remove)
{
    GroovedTiming timing { note.startBeat, note.lengthBeats, note.velocity };

    if (! settings.isActive())
        return timing;

    const double stepBeats = 1.0 / std::max (settings.stepsPerBeat, 1);
    double b = note.startBeat;

    // From here b is the straight position in both directions, so removal finds the same step and
    // the same shift as applying did.
    if (remove)
        b = settings.unmapBeat (b);

    if (std::abs (settings.accent) >= kMinAccent)
    {
        const auto nearest = stepInCycle (static_cast<std::int64_t> (std::llround (b / stepBeats)), settings);

        if (nearest % 2 != 0)
        {
            // Accent 0.5 at amount 1 gives 14: an offbeat at velocity 100 goes to 114, and removal
            // takes 14 off again.
            const int h = static_cast<int> (std::lround (settings.accent * settings.amount * kAccentVelocity));

            if (h != 0)
                timing.velocity = std::clamp (timing.velocity + (remove ? -h : h), 1, 127);
        }
    }

    const double c = settings.mapBeat (b);
    const double t = std::clamp (static_cast<double> (settings.tail), -1.0, 1.0);

    if (t < kFullTail && std::abs (c - b) > kNoShift)
    {
        // A start pushed from 0.5 to 0.6 with length 0.5 gets length 0.4 at tail 0 (the end stays
        // at 1.0) and 0.3 at tail -1.
        const double d = (1.0 - t) * (c - b);
        const double length = remove ? timing.lengthBeats + d : timing.lengthBeats - d;

        if (length > kMinLength)
            timing.lengthBeats = length;
    }

    if (! remove)
        b = c;

    timing.startBeat = std::max (b, 0.0);
    return timing;
}

void applyGroove (std::vector<Note>& notes, const GrooveSettings& settings, bool remove)
{
    if (! settings.isActive())
        return;

    for (auto& note : notes)
    {
        const auto timing = grooveTiming (note, settings, remove);
        note.startBeat = timing.startBeat;
        note.lengthBeats = timing.lengthBeats;
        note.velocity = timing.velocity;
    }
}

void writeGroovedNotes (NoteStore& store, const std::vector<Note>& straight, const GrooveSettings& settings,
                        const NoteIdSet* targets)
{
    store.beginBatch();

    for (const auto& note : straight)
    {
        if (targets != nullptr && targets->count (note.id) == 0)
            continue;

        // An inactive groove returns the note's own timing, so this writes the straight values
        // back.
        const auto timing = grooveTiming (note, settings, false);
        store.setNoteTiming (note.id, timing.startBeat, timing.lengthBeats, timing.velocity);
    }

    store.endBatch();
}
