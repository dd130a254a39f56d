#include "roll/panels/stamps/PatternStamp.h"

#include <gtest/gtest.h>

// A stamp keeps the phrase without its place, and sounds as the notes did: their LFOs become plain
// curve points.

namespace nvtest
{
namespace
{
std::vector<std::pair<double, double>> timesAndValues (const CurvePointList& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points)
        out.emplace_back (p.time, p.value);
    return out;
}

CurvePointList pointsOf (std::initializer_list<std::pair<double, double>> list)
{
    CurvePointList points;
    for (const auto& [time, value] : list)
        points.emplace_back (time, value);
    return points;
}
} // namespace

TEST (PatternStampFromSelection, NotesLoseTheirPlaceAndKeepTheirSound)
{
    EXPECT_TRUE (PatternStamp::fromSelection ({}).notes.empty());
    EXPECT_DOUBLE_EQ (PatternStamp::fromSelection ({}).totalBeats, 0.0);

    Note high;
    high.noteNumber = 67;
    high.startBeat = 5.0;
    high.lengthBeats = 2.5;
    high.velocity = 90;
    high.microPitch = 0.25;
    high.pitchPoints = pointsOf ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    CurveLfo vibrato;
    vibrato.startT = 0.25;
    vibrato.endT = 0.5;
    vibrato.generatedPoints = pointsOf ({ { 0.25, 0.2 }, { 0.4, -0.2 } });
    high.pitchLfos.push_back (vibrato);
    CurveLfo silent;   // nothing generated: nothing replaced
    silent.startT = 0.0;
    silent.endT = 1.0;
    high.pitchLfos.push_back (silent);

    Note low;
    low.noteNumber = 60;
    low.startBeat = 4.0;
    low.lengthBeats = 1.0;
    low.pressurePoints = pointsOf ({ { 0.0, 1.0 }, { 1.0, 0.5 } });
    low.slidePoints = pointsOf ({ { 0.0, 0.5 }, { 0.6, 0.5 }, { 1.0, 0.5 } });
    ExprLfo wobble;
    wobble.type = ExprLfo::kSlide;
    wobble.startT = 0.5;
    wobble.endT = 1.0;
    wobble.generatedPoints = pointsOf ({ { 0.75, 0.9 }, { 0.5, 0.1 } });
    low.exprLfos.push_back (wobble);

    const auto stamp = PatternStamp::fromSelection ({ high, low });
    ASSERT_EQ (stamp.notes.size(), 2u);
    EXPECT_TRUE (stamp.name.isEmpty());
    EXPECT_TRUE (stamp.tags.isEmpty());
    EXPECT_DOUBLE_EQ (stamp.totalBeats, 3.5);
    EXPECT_EQ (stamp.pitchSpan, 7);

    const auto& a = stamp.notes[0];
    EXPECT_EQ (a.noteNumber, 7);
    EXPECT_DOUBLE_EQ (a.startBeat, 1.0);
    EXPECT_DOUBLE_EQ (a.lengthBeats, 2.5);
    EXPECT_EQ (a.velocity, 90);
    EXPECT_DOUBLE_EQ (a.microPitch, 0.25);
    EXPECT_EQ (timesAndValues (a.pitchPoints),
               (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 0.25, 0.2 }, { 0.4, -0.2 }, { 1.0, 0.0 } }))
        << "the point inside the span gives way to the LFO's";
    EXPECT_TRUE (a.pitchLfos.empty());

    const auto& b = stamp.notes[1];
    EXPECT_EQ (b.noteNumber, 0);
    EXPECT_DOUBLE_EQ (b.startBeat, 0.0);
    EXPECT_EQ (timesAndValues (b.pressurePoints), (std::vector<std::pair<double, double>> { { 0.0, 1.0 }, { 1.0, 0.5 } }))
        << "a slide LFO leaves pressure alone";
    EXPECT_EQ (timesAndValues (b.slidePoints), (std::vector<std::pair<double, double>> { { 0.0, 0.5 }, { 0.5, 0.1 }, { 0.75, 0.9 } }))
        << "baked, then in time order";
    EXPECT_TRUE (b.exprLfos.empty());
}
} // namespace nvtest
