#include "model/ChordRootFinder.h"
#include "transforms/lfo_groove_tuning/Tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
/** A curve over the whole note: values from the list, with handles that bend each segment and may
    pull it past its points' values. */
CurvePointList bentCurve (const std::vector<double>& values, double bendY)
{
    CurvePointList points;

    for (size_t i = 0; i < values.size(); ++i)
    {
        CurvePoint p ((double) i / (double) (values.size() - 1), values[i]);
        p.handleInX = -0.1;
        p.handleOutX = 0.1;
        p.handleInY = bendY;
        p.handleOutY = -bendY;
        points.push_back (p);
    }

    return points;
}

Note noteAt (int id, int key, double start, double length, CurvePointList pitch = {})
{
    Note n;
    n.id = id;
    n.noteNumber = key;
    n.startBeat = start;
    n.lengthBeats = length;
    n.pitchPoints = std::move (pitch);
    return n;
}

/** Every beat a retune reads, over a chord of notes whose curves cross each other's keys: by one
    finder over every note, and by one finder per note over the notes it overlaps, sharing what
    they learn as an action retuning many notes does. */
void expectSameRootsEverywhere (const std::vector<Note>& notes)
{
    const ChordRootFinder finder (notes);
    PitchFloorMemo memo;

    for (const auto& target : notes)
    {
        std::vector<Note> overlapping;

        for (const auto& n : notes)
            if (n.startBeat <= target.startBeat + target.lengthBeats && target.startBeat <= n.startBeat + n.lengthBeats)
                overlapping.push_back (n);

        const ChordRootFinder sharing (overlapping, &memo);

        for (int step = -2; step <= 66; ++step)
        {
            const double beat = target.startBeat + target.lengthBeats * step / 64.0;
            const int expected = lowestPitchClassAt (notes, beat, target.id);
            ASSERT_EQ (finder.lowestPitchClassAt (beat, target.id), expected) << "note " << target.id << " at beat " << beat;
            if (step >= 0 && step <= 64)   // what sounds there overlaps the note
                ASSERT_EQ (sharing.lowestPitchClassAt (beat, target.id), expected) << "note " << target.id << " at beat " << beat;
        }
    }
}
} // namespace

TEST (ChordRootFinder, FindsTheSameRootsAsReadingEveryNote)
{
    std::vector<Note> notes;
    notes.push_back (noteAt (1, 60, 0.0, 4.0, bentCurve ({ 0.0, -3.0, 2.0, -7.5, 0.4 }, 2.0)));
    notes.push_back (noteAt (2, 55, 0.5, 2.0, bentCurve ({ 0.0, 4.0, 6.0 }, -3.0)));
    notes.push_back (noteAt (3, 52, 1.0, 3.0, bentCurve ({ 1.0, 1.0 }, 0.0)));
    notes.push_back (noteAt (4, 58, 1.0, 0.00001));           // too short to carry its curve
    notes.push_back (noteAt (5, 50, 2.0, 1.0, bentCurve ({ 5.0, -5.0, 5.0 }, 4.0)));
    notes.push_back (noteAt (6, 53, 2.5, 1.5));               // no curve: sounds at its key

    // Pitch LFOs take over their stretch of the curve.
    CurveLfo lfo;
    lfo.startT = 0.25;
    lfo.endT = 0.75;
    lfo.generatedPoints = bentCurve ({ -9.0, 3.0, -9.0, 3.0 }, 1.5);
    notes[2].pitchLfos.push_back (lfo);

    expectSameRootsEverywhere (notes);

    // A curve starting late rises from the key, and a note starts its curve elsewhere.
    notes[0].pitchPoints.front().time = 0.3;
    notes[1].curveOriginBeat = 0.0;
    expectSameRootsEverywhere (notes);
}

TEST (ChordRootFinder, ANoteThatCannotBeReadStillGivesTheSameRoot)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    for (const double odd : { nan, inf, -inf, 1e305 })
    {
        std::vector<Note> notes;
        notes.push_back (noteAt (1, 48, 0.0, 2.0, bentCurve ({ 0.0, 2.0 }, 1.0)));
        notes.push_back (noteAt (2, 60, 0.0, 2.0, bentCurve ({ 0.0, odd, 0.0 }, 0.0)));
        notes.push_back (noteAt (3, 44, 1.0, 1.0, bentCurve ({ odd, 0.0 }, 0.0)));
        expectSameRootsEverywhere (notes);
    }
}

TEST (ChordRootFinder, AHigherKeyBentBelowTheLowestKeyGivesTheRoot)
{
    // Its points stay on its key; only their handles pull the curve below the other note.
    CurvePointList dip { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
    dip[0].handleOutX = 0.3;
    dip[0].handleOutY = -4.0;
    dip[1].handleInX = -0.3;
    dip[1].handleInY = -4.0;

    const std::vector<Note> notes { noteAt (1, 60, 0.0, 2.0), noteAt (2, 61, 0.0, 2.0, dip) };
    EXPECT_EQ (lowestPitchClassAt (notes, 1.0, 1), 10);
    expectSameRootsEverywhere (notes);
}
