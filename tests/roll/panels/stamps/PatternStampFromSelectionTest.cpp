/*
 * Feeds hand-built notes to PatternStamp::fromSelection and checks the stamp that comes back.
 * Curves are written as literal lists, which one helper turns into point lists and the other turns
 * back into pairs, so a whole curve is compared in one expectation. The first test takes notes
 * with LFOs through the full conversion, the second looks at offsets, totals and the creation
 * date, and the third at the edges of an LFO's span.
 */
#include "roll/panels/stamps/PatternStamp.h"

#include <gtest/gtest.h>

#include <regex>

// A stamp keeps the phrase without its place, and sounds as the notes did: their LFOs become plain
// curve points.

namespace nvtest
{
namespace
{
// Pairs compare with exact equality, so a curve passes only if its times and values come through
// unchanged, in the same order and number.
std::vector<std::pair<double, double>> timesAndValues (const CurvePointList& points)
{
    std::vector<std::pair<double, double>> out;
    for (const auto& p : points)
        out.emplace_back (p.time, p.value);
    return out;
}

// Keeps the order of the list and does not sort it, which lets a test hand over points out of time
// order on purpose.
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
    // An empty selection has no earliest start and no lowest pitch to count from, yet must still
    // give a stamp, with length 0.
    EXPECT_TRUE (PatternStamp::fromSelection (std::vector<Note> {}).notes.empty());
    EXPECT_DOUBLE_EQ (PatternStamp::fromSelection (std::vector<Note> {}).totalBeats, 0.0);

    Note high;
    high.noteNumber = 67;
    high.startBeat = 5.0;
    high.lengthBeats = 2.5;
    high.velocity = 90;
    high.microPitch = 0.25;
    // The middle point sits exactly on the vibrato's end, 0.5, and must still be dropped: a span
    // includes its end.
    high.pitchPoints = pointsOf ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    CurveLfo vibrato;
    vibrato.startT = 0.25;
    vibrato.endT = 0.5;
    vibrato.generatedPoints = pointsOf ({ { 0.25, 0.2 }, { 0.4, -0.2 } });
    high.pitchLfos.push_back (vibrato);
    CurveLfo silent;   // nothing generated: nothing replaced
    // The span covers the whole note, so if an LFO without points cleared its span, the rest of
    // the pitch curve would be lost.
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
    // The span from 0.5 to 1.0 takes out the slide points at 0.6 and 1.0; only the one at 0.0 is
    // left beside these two.
    wobble.generatedPoints = pointsOf ({ { 0.75, 0.9 }, { 0.5, 0.1 } });
    low.exprLfos.push_back (wobble);

    const auto stamp = PatternStamp::fromSelection (std::vector<Note> { high, low });
    ASSERT_EQ (stamp.notes.size(), 2u);
    EXPECT_TRUE (stamp.name.isEmpty());
    EXPECT_TRUE (stamp.tags.isEmpty());
    // Runs from the earliest start, 4.0, to the latest end, 5.0 + 2.5 = 7.5.
    EXPECT_DOUBLE_EQ (stamp.totalBeats, 3.5);
    EXPECT_EQ (stamp.pitchSpan, 7);

    const auto& a = stamp.notes[0];
    EXPECT_EQ (a.pitchOffset, 7);
    EXPECT_DOUBLE_EQ (a.beatOffset, 1.0);
    EXPECT_DOUBLE_EQ (a.lengthBeats, 2.5);
    EXPECT_EQ (a.velocity, 90);
    EXPECT_DOUBLE_EQ (a.microPitch, 0.25);
    EXPECT_EQ (timesAndValues (a.pitchPoints),
               (std::vector<std::pair<double, double>> { { 0.0, 0.0 }, { 0.25, 0.2 }, { 0.4, -0.2 }, { 1.0, 0.0 } }))
        << "the point inside the span gives way to the LFO's";

    const auto& b = stamp.notes[1];
    EXPECT_EQ (b.pitchOffset, 0);
    EXPECT_DOUBLE_EQ (b.beatOffset, 0.0);
    EXPECT_EQ (timesAndValues (b.pressure), (std::vector<std::pair<double, double>> { { 0.0, 1.0 }, { 1.0, 0.5 } }))
        << "a slide LFO leaves pressure alone";
    EXPECT_EQ (timesAndValues (b.slide), (std::vector<std::pair<double, double>> { { 0.0, 0.5 }, { 0.5, 0.1 }, { 0.75, 0.9 } }))
        << "baked, then in time order";
}

TEST (PatternStampFromSelection, OffsetsCountFromTheEarliestStartAndTheLowestNoteInTheOrderGiven)
{
    std::vector<Note> notes (3);
    // The earliest note (64 at 4.0) is not the lowest (60 at 4.5), so the two origins must be
    // found separately. Counting pitches from the first note would give the second one -4 instead
    // of 0.
    const int pitches[] = { 64, 60, 67 };
    const double starts[] = { 4.0, 4.5, 6.0 };

    for (size_t i = 0; i < notes.size(); ++i)
    {
        notes[i].noteNumber = pitches[i];
        notes[i].startBeat = starts[i];
        notes[i].lengthBeats = 0.5;
    }

    const auto stamp = PatternStamp::fromSelection (notes);
    ASSERT_EQ (stamp.notes.size(), 3u);

    const struct
    {
        double beatOffset;
        int pitchOffset;
    } expected[] = { { 0.0, 4 }, { 0.5, 0 }, { 2.0, 7 } };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_DOUBLE_EQ (stamp.notes[i].beatOffset, expected[i].beatOffset) << i;
        EXPECT_EQ (stamp.notes[i].pitchOffset, expected[i].pitchOffset) << i;
    }

    // The last note ends at 6.0 + 0.5 = 6.5, and 6.5 - 4.0 = 2.5.
    EXPECT_DOUBLE_EQ (stamp.totalBeats, 2.5);
    EXPECT_EQ (stamp.pitchSpan, 7);
    EXPECT_EQ (stamp.noteCount, 3u);
    EXPECT_TRUE (stamp.thumbnailStale);

    // Local time with milliseconds and its offset from UTC ("Z" at UTC).
    const std::regex iso (R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(Z|[+-]\d{2}:\d{2}))");
    EXPECT_TRUE (std::regex_match (stamp.createdDate.toStdString(), iso)) << stamp.createdDate;
    EXPECT_TRUE (PatternStamp::fromSelection (std::vector<Note> {}).createdDate.isEmpty()) << "nothing made, nothing dated";
}

TEST (PatternStampFromSelection, AnLfoReplacesOnlyThePointsOfItsSpanAndOnlyOnItsOwnCurve)
{
    // Points a hair inside either end of the span go with it; those a hair further out stay.
    Note note;
    // The tolerance lies between 0.00005 and 0.0002: 0.24995 goes and 0.2498 stays before the
    // start, 0.75005 goes and 0.7502 stays after the end.
    note.pitchPoints = pointsOf ({ { 0.9, 0.0 }, { 0.0, 1.0 }, { 0.2498, 2.0 }, { 0.24995, 3.0 }, { 0.5, 4.0 }, { 0.75005, 5.0 }, { 0.7502, 6.0 } });
    CurveLfo lfo;
    lfo.startT = 0.25;
    lfo.endT = 0.75;
    lfo.generatedPoints = pointsOf ({ { 0.25, -1.0 }, { 0.5, 1.0 }, { 0.75, -1.0 } });
    note.pitchLfos.push_back (lfo);

    // Each of these curves has a point at 0.5, inside the pressure LFO's span, so an LFO applied
    // to the wrong curve shows up as a lost point.
    note.pressurePoints = pointsOf ({ { 0.0, 1.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
    note.slidePoints = pointsOf ({ { 0.0, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.5 } });
    note.panPoints = pointsOf ({ { 0.0, 0.5 }, { 0.5, 0.5 }, { 1.0, 0.5 } });
    ExprLfo pressure;
    pressure.type = ExprLfo::kPressure;
    pressure.startT = 0.25;
    pressure.endT = 0.75;
    pressure.generatedPoints = pointsOf ({ { 0.3, 0.2 }, { 0.6, 0.8 } });
    note.exprLfos.push_back (pressure);

    const auto stamp = PatternStamp::fromSelection (std::vector<Note> { note });
    ASSERT_EQ (stamp.notes.size(), 1u);
    const auto& n = stamp.notes[0];

    using Points = std::vector<std::pair<double, double>>;
    EXPECT_EQ (timesAndValues (n.pitchPoints), (Points { { 0.0, 1.0 }, { 0.2498, 2.0 }, { 0.25, -1.0 }, { 0.5, 1.0 }, { 0.75, -1.0 }, { 0.7502, 6.0 }, { 0.9, 0.0 } }))
        << "out of order in, in time order out";
    // The point at 0.5 goes although the LFO has none at that time: the whole span is cleared, not
    // just matching times.
    EXPECT_EQ (timesAndValues (n.pressure), (Points { { 0.0, 1.0 }, { 0.3, 0.2 }, { 0.6, 0.8 }, { 1.0, 1.0 } }));
    EXPECT_EQ (timesAndValues (n.slide), timesAndValues (note.slidePoints)) << "a pressure LFO leaves slide alone";
    EXPECT_EQ (timesAndValues (n.pan), timesAndValues (note.panPoints)) << "and pan";
}
} // namespace nvtest
