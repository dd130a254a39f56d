/*
 * Builds the dialog's ready-made curves and converts point lists to and from JSON. The fixed
 * curves are plain tables of points, while the random one is computed from its seed alone, with no
 * state kept between calls. shapePointsToVar and pointsFromVar are a pair and must agree on the
 * property names, since saved files depend on them.
 */
#include "transforms/lfo_groove_tuning/LfoShapes.h"

CurvePoint lfoCurvePoint (double time, double value, double inX, double inY, double outX, double outY)
{
    CurvePoint p (time, value);
    p.handleInX = inX;
    p.handleInY = inY;
    p.handleOutX = outX;
    p.handleOutY = outY;
    return p;
}

namespace
{
/** A hump from 0 up to 1 at the middle and back, its end handles rising endLift over 0.18. */
CurvePointList roundHump (double endLift)
{
    // Handles are offsets from their point. With endLift 0.7 the ends reach towards (0.18, 0.7)
    // and (0.82, 0.7), mirror images of each other, and the level handles of the middle point keep
    // the top smooth.
    return { lfoCurvePoint (0.0, 0.0, 0.0, 0.0, 0.18, endLift),
             lfoCurvePoint (0.5, 1.0, -0.18, 0.0, 0.18, 0.0),
             lfoCurvePoint (1.0, 0.0, -0.18, endLift) };
}

// The random curve's generator: a seed scrambler, then a linear congruential step per level.
constexpr uint32_t kSeedMultiplier = 93762557u;
// The unsigned arithmetic wraps at 32 bits, which the generator relies on. Changing one of these
// four numbers changes the curves that seeds give.
constexpr uint32_t kSeedOffset = 1196435762u;
constexpr uint32_t kStepMultiplier = 1664525u;
constexpr uint32_t kStepOffset = 1013904223u;
constexpr int kRandomLevels = 8;
// Must stay well below half of an eighth, 0.0625, or neighbouring ramps would meet and the times
// would run backwards.
constexpr double kHalfRamp = 0.003;
} // namespace

CurvePointList buildLfoPresetCurve1()
{
    return { lfoCurvePoint (0.0, 0.0), lfoCurvePoint (0.48, 1.0), lfoCurvePoint (0.52, -1.0), lfoCurvePoint (1.0, 0.0) };
}

CurvePointList buildLfoPresetCurve2()
{
    // Each edge is a pair of points 0.01 apart, centred on 0.25 and 0.75, so no two points share a
    // time.
    return { lfoCurvePoint (0.0, 1.0),    lfoCurvePoint (0.245, 1.0), lfoCurvePoint (0.255, -1.0),
             lfoCurvePoint (0.745, -1.0), lfoCurvePoint (0.755, 1.0), lfoCurvePoint (1.0, 1.0) };
}

CurvePointList buildLfoPresetCurve3()
{
    // The long handles shape the return: one leaves the bottom towards (0.27, -0.1), the other
    // arrives level from (0.7, 0), so the curve climbs fast and then eases into 0.
    return { lfoCurvePoint (0.0, 0.0, 0.0, 0.0, 0.005, 0.0),
             lfoCurvePoint (0.02, -1.0, 0.0, 0.0, 0.25, 0.9),
             lfoCurvePoint (1.0, 0.0, -0.3, 0.0) };
}

CurvePointList buildLfoPresetCurve4()
{
    return roundHump (0.7);
}

CurvePointList buildLfoPresetCurve5()
{
    // The last edge, from 0.995 to 1, brings the end back to the starting value.
    return { lfoCurvePoint (0.0, 1.0), lfoCurvePoint (0.245, 1.0), lfoCurvePoint (0.255, -1.0), lfoCurvePoint (0.995, -1.0), lfoCurvePoint (1.0, 1.0) };
}

CurvePointList buildLfoPresetCurve6()
{
    return roundHump (0.55);
}

CurvePointList buildLfoPresetCurve7()
{
    return { lfoCurvePoint (0.0, 0.0), lfoCurvePoint (0.5, 1.0), lfoCurvePoint (1.0, 0.0) };
}

CurvePointList buildFlatEnvelope()
{
    return { lfoCurvePoint (0.0, 1.0), lfoCurvePoint (1.0, 1.0) };
}

double randomLfoLevel (uint32_t state) noexcept
{
    // The shift leaves 0 to 16777215, and dividing by that largest value makes both ends exact. It
    // also drops the low bits, which repeat soonest in a generator of this kind.
    return static_cast<double> (state >> 8) / 16777215.0 * 2.0 - 1.0;
}

CurvePointList buildRandomLfoCurve (uint32_t seed)
{
    // Seed 0 works too: the state is then kSeedOffset and the first level about -0.443.
    uint32_t state = seed * kSeedMultiplier + kSeedOffset;
    double level = randomLfoLevel (state);

    CurvePointList points;
    // One point at the start, two at each of the seven inner edges and one at the end make 16.
    points.reserve (2 * kRandomLevels);
    points.push_back (lfoCurvePoint (0.0, level));

    for (int i = 1; i < kRandomLevels; ++i)
    {
        const double edge = i * (1.0 / kRandomLevels);
        // This point closes the old level, so it must be added before the state steps on. For i =
        // 1 the pair lies at 0.122 and 0.128.
        points.push_back (lfoCurvePoint (edge - kHalfRamp, level));
        state = state * kStepMultiplier + kStepOffset;
        level = randomLfoLevel (state);
        points.push_back (lfoCurvePoint (edge + kHalfRamp, level));
    }

    points.push_back (lfoCurvePoint (1.0, level));
    return points;
}

juce::var shapePointsToVar (const CurvePointList& points)
{
    if (points.empty())
        return {};

    juce::Array<juce::var> list;

    for (const auto& p : points)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("t", p.time);
        object->setProperty ("v", p.value);
        object->setProperty ("hix", p.handleInX);
        object->setProperty ("hiy", p.handleInY);
        object->setProperty ("hox", p.handleOutX);
        object->setProperty ("hoy", p.handleOutY);
        object->setProperty ("hb", p.handlesBroken);
        // The var takes over the new object and counts its references, so nothing has to be
        // deleted here.
        list.add (juce::var (object));
    }

    return list;
}

CurvePointList pointsFromVar (const juce::var& value)
{
    CurvePointList points;
    const auto* list = value.getArray();

    // The null that an empty list is saved as ends here too and comes back as an empty list.
    if (list == nullptr)
        return points;

    points.reserve ((size_t) list->size());

    for (const auto& element : *list)
    {
        CurvePoint p;

        if (element.isObject())
        {
            // A missing property is a void var, which converts to 0 and false.
            p.time = static_cast<double> (element["t"]);
            p.value = static_cast<double> (element["v"]);
            p.handleInX = static_cast<double> (element["hix"]);
            p.handleInY = static_cast<double> (element["hiy"]);
            p.handleOutX = static_cast<double> (element["hox"]);
            p.handleOutY = static_cast<double> (element["hoy"]);
            p.handlesBroken = static_cast<bool> (element["hb"]);
        }

        // Added for elements that are not objects as well, so the number and positions of the
        // points match the array.
        points.push_back (p);
    }

    return points;
}
