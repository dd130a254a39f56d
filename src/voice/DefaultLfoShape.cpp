/*
 * Builds the starting shapes for LFO curves, each one cycle over time 0..1 with values from -1 to
 * 1.
 */
#include "voice/DefaultLfoShape.h"

#include <iterator>

CurvePointList defaultLfoShapePoints()
{
    return { { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, -1.0 }, { 1.0, 0.0 } };
}

CurvePointList makeDefaultSinePoints()
{
    // Handles are offsets from their point: the peak's incoming -0.091 puts its control point at
    // time 0.159. The outer handles at both ends are zero.
    struct Row { double time, value, inX, inY, outX, outY; };
    static constexpr Row rows[] = {
        { 0.0,   0.0,  0.0,    0.0,    0.091,  0.524 },
        { 0.25,  1.0, -0.091,  0.0,    0.091,  0.0 },
        { 0.5,   0.0, -0.091,  0.524,  0.091, -0.524 },
        { 0.75, -1.0, -0.091,  0.0,    0.091,  0.0 },
        { 1.0,   0.0, -0.091, -0.524,  0.0,    0.0 },
    };

    CurvePointList result;
    result.reserve (std::size (rows));

    for (const auto& r : rows)
    {
        CurvePoint p (r.time, r.value);
        p.handleInX = r.inX;
        p.handleInY = r.inY;
        p.handleOutX = r.outX;
        p.handleOutY = r.outY;
        result.push_back (p);
    }

    return result;
}
