#pragma once

#include "model/Note.h"

#include <gtest/gtest.h>

#include <vector>

namespace nvtest
{
/** The stored note with the id; a failure (and an empty note) when there is none. */
inline Note noteWithId (const std::vector<Note>& notes, int id)
{
    for (const auto& n : notes)
        if (n.id == id)
            return n;

    ADD_FAILURE() << "no note " << id;
    return {};
}

struct PointAt
{
    double time, value;
};

/** The note's pitch points are these times and values, in order. */
inline void expectPitchPoints (const Note& note, const std::vector<PointAt>& expected, double tolerance = 1e-9)
{
    ASSERT_EQ (note.pitchPoints.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (note.pitchPoints[i].time, expected[i].time, tolerance) << "point " << i;
        EXPECT_NEAR (note.pitchPoints[i].value, expected[i].value, tolerance) << "point " << i;
    }
}

/** A level curve of three points: two segments to grab. */
inline CurvePointList flatThreePointCurve()
{
    return { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) };
}
} // namespace nvtest
