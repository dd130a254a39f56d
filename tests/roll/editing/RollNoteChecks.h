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

/** The two curves hold the same points, every field exactly equal. */
inline void expectSameCurve (const CurvePointList& actual, const CurvePointList& expected, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& a = actual[i];
        const auto& e = expected[i];
        EXPECT_TRUE (a.time == e.time && a.value == e.value && a.handleInX == e.handleInX && a.handleInY == e.handleInY
                     && a.handleOutX == e.handleOutX && a.handleOutY == e.handleOutY
                     && a.handlesBroken == e.handlesBroken && a.isOrigin == e.isOrigin)
            << what << ", point " << i << ": (" << a.time << ", " << a.value << ") against (" << e.time << ", "
            << e.value << ")";
    }
}

/** The note's place and its pitch, pressure, slide and pan curves are exactly those of the other. */
inline void expectSameShape (const Note& actual, const Note& expected)
{
    EXPECT_EQ (actual.startBeat, expected.startBeat);
    EXPECT_EQ (actual.lengthBeats, expected.lengthBeats);
    expectSameCurve (actual.pitchPoints, expected.pitchPoints, "pitch");
    expectSameCurve (actual.pressurePoints, expected.pressurePoints, "pressure");
    expectSameCurve (actual.slidePoints, expected.slidePoints, "slide");
    expectSameCurve (actual.panPoints, expected.panPoints, "pan");
}

/** A level curve of three points: two segments to grab. */
inline CurvePointList flatThreePointCurve()
{
    return { CurvePoint (0.0, 0.0), CurvePoint (0.5, 0.0), CurvePoint (1.0, 0.0) };
}
} // namespace nvtest
