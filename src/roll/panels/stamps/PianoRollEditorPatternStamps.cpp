// The Stamp tool's pattern placement: every note of the chosen pattern with its curves, handles
// and expression, in one undo step and one publication.

#include "roll/view/PianoRollEditor.h"

#include "model/NoteStore.h"
#include "roll/panels/stamps/StampLibrary.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A handle this close to zero is no handle. */
constexpr double kHandleEpsilon = 0.0001;

bool hasHandles (const CurvePoint& p) noexcept
{
    return std::abs (p.handleInX) >= kHandleEpsilon || std::abs (p.handleInY) >= kHandleEpsilon
        || std::abs (p.handleOutX) >= kHandleEpsilon || std::abs (p.handleOutY) >= kHandleEpsilon;
}

/** Where each point lands when inserted one by one, each before the points not earlier than it
    (so a later point of equal time goes before an earlier one). */
std::vector<int> insertionPlaces (const CurvePointList& points)
{
    std::vector<int> order;   // source indices in list order

    for (int i = 0; i < (int) points.size(); ++i)
    {
        const double t = points[(size_t) i].time;
        const auto at = std::partition_point (order.begin(), order.end(),
                                              [&points, t] (int j) { return points[(size_t) j].time < t; });
        order.insert (at, i);
    }

    std::vector<int> places (points.size());
    for (int pos = 0; pos < (int) order.size(); ++pos)
        places[(size_t) order[(size_t) pos]] = pos;
    return places;
}
} // namespace

void PianoRollEditor::placePatternStamp (double beat, int pitch)
{
    const auto* pattern = StampLibrary::getInstance().getStamp (stamp.stampPatternIndex);

    if (pattern == nullptr || pattern->notes.empty() || noteStore == nullptr)
        return;

    noteStore->pushUndo();
    noteStore->beginBatch();
    NoteIdSet created;

    for (const auto& source : pattern->notes)
    {
        const int notePitch = juce::jlimit (0, 127, pitch + source.pitchOffset);
        const int id = noteStore->createNote (notePitch, std::max (0.0, beat + source.beatOffset), source.lengthBeats);
        created.insert (id);
        noteStore->setVelocity (id, source.velocity);

        if (source.microPitch != 0.0)
            noteStore->setMicroPitch (id, source.microPitch);

        // Each point at its place in time, the LFO ranges after it moving up by one.
        for (const auto& point : source.pitchPoints)
            noteStore->insertPitchPoint (id, point.time, point.value);

        const auto places = insertionPlaces (source.pitchPoints);

        for (size_t i = 0; i < source.pitchPoints.size(); ++i)
        {
            const auto& point = source.pitchPoints[i];

            if (hasHandles (point))
                noteStore->setPitchPointHandles (id, places[i], point.handleInX, point.handleInY, point.handleOutX,
                                                 point.handleOutY);
            if (point.handlesBroken)
                noteStore->setPitchPointBroken (id, places[i], true);
        }

        // The stamp's expression replaces the defaults, as if drawn.
        if (! source.pressure.empty())
            noteStore->setPressurePoints (id, source.pressure);
        if (! source.slide.empty())
            noteStore->setSlidePoints (id, source.slide);
        if (! source.pan.empty())
            noteStore->setPanPoints (id, source.pan);

        applyNoteDesign (id);
        colourNoteFromLane (id, notePitch);
    }

    snapNoteToTuning (created);
    noteStore->endBatch();
    syncNoteCache();
    repaintRoll();
}
