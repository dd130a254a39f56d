#include "roll/editing/RollLfoGeometry.h"

#include "roll/view/overlays/RollOverlayFixtures.h"

#include <gtest/gtest.h>

using namespace RollLfoGeometry;

namespace
{
/** Pitch 60 from beat 4 for 4 beats (x 165.25 .. 284.5, row centre 350) with one LFO over its
    middle half (x 195.0625 .. 254.6875) whose wave peaks at +1 at note time 0.3125. */
Note noteWithLfo (std::initializer_list<CurvePoint> depthEnvelope = {})
{
    auto note = nvtest::plainNote (60, 4.0, 4.0);
    note.id = 7;
    note.pitchLfos.push_back (nvtest::renderedLfo (0.25, 0.75, 2.0, 1.0, depthEnvelope));
    return note;
}

Inputs defaultInputs()
{
    Inputs in;
    in.geometry = nvtest::defaultRollGeometry();
    return in;
}

constexpr float kNoteX = 165.25f;
constexpr float kRangeX0 = 195.0625f;
constexpr float kRangeX1 = 254.6875f;
/** The peak 18 px above the wave's top (350 - 20), less half a default line width of a row. */
constexpr float kRangeY = 312.0f - 20.0f * 0.35f * 0.5f;
} // namespace

TEST (RollLfoGeometry, ThePeakIsEighteenPixelsAboveTheHighestGeneratedPoint)
{
    const auto in = defaultInputs();
    auto note = noteWithLfo();

    const auto peak = peakPosition (in, note, 0);
    ASSERT_TRUE (peak);
    EXPECT_FLOAT_EQ (peak->x, kNoteX + 119.25f * 0.3125f);
    EXPECT_FLOAT_EQ (peak->y, 350.0f - 20.0f - 18.0f);
    EXPECT_DOUBLE_EQ (peak->time, 0.3125);

    EXPECT_FALSE (peakPosition (in, note, 1)) << "no such LFO";
    EXPECT_FALSE (peakPosition (in, note, -1));

    note.pitchLfos[0].generatedPoints.clear();
    EXPECT_FALSE (peakPosition (in, note, 0)) << "never rendered: nothing to point at";
    EXPECT_FALSE (screenRange (in, note, 0));
    EXPECT_FALSE (badgePosition (in, note, 0));
    EXPECT_FLOAT_EQ (envelopeY (in, note, 0, 220.0f), 0.0f);
}

TEST (RollLfoGeometry, APeakScrolledOffTheLeftStaysInViewWhileTheLfoDoes)
{
    auto in = defaultInputs();
    const auto note = noteWithLfo();

    // The peak (note time 0.3125, beat 5.25) lies left of the keyboard; the LFO ends at beat 7.
    in.geometry.scrollX = 5.5f;
    auto peak = peakPosition (in, note, 0);
    ASSERT_TRUE (peak);
    EXPECT_FLOAT_EQ (peak->x, 46.0f + 16.0f);

    // Once the LFO itself ends within 8 px of that place the peak goes with it.
    in.geometry.scrollX = 7.0f - 20.0f / nvtest::kPixelsPerBeat;
    peak = peakPosition (in, note, 0);
    ASSERT_TRUE (peak);
    EXPECT_LT (peak->x, 46.0f);
}

TEST (RollLfoGeometry, TheRangeLiesOverTheSpanAtThePaintedTopOrHalfALineAboveThePeak)
{
    auto in = defaultInputs();
    auto note = noteWithLfo();

    auto range = screenRange (in, note, 0);
    ASSERT_TRUE (range);
    EXPECT_FLOAT_EQ (range->x0, kRangeX0);
    EXPECT_FLOAT_EQ (range->x1, kRangeX1);
    EXPECT_FLOAT_EQ (range->y, kRangeY);

    note.lineWidth = 0.5f;
    EXPECT_FLOAT_EQ (screenRange (in, note, 0)->y, 312.0f - 5.0f) << "the note's own line width";

    LfoTopCache painted { { { 7, 0 }, 301.5f }, { { 7, 1 }, 10.0f } };
    in.lfoTopCache = &painted;
    EXPECT_FLOAT_EQ (screenRange (in, note, 0)->y, 301.5f);
}

TEST (RollLfoGeometry, HandlesShowForTheActiveOrDraggedLfoOrASelectedSegmentInItsSpan)
{
    auto note = noteWithLfo();
    note.pitchPoints = { { 0.0, 0.0 }, { 0.2, 0.0 }, { 0.5, 1.0 }, { 0.75, 0.0 }, { 1.0, 0.0 } };
    using Segments = std::set<std::pair<int, int>>;
    const std::pair<int, int> none { -1, -1 };

    struct Case
    {
        const char* what;
        int startAnchor, endAnchor;
        Segments segments;
        bool shown;
    };

    const Case cases[] = {
        { "nothing selected", -1, -1, {}, false },
        { "a segment inside the times", -1, -1, { { 7, 1 } }, true },
        { "a segment of another note", -1, -1, { { 8, 1 } }, false },
        { "a segment that only touches the start", -1, -1, { { 7, 0 } }, false },
        { "a segment after the end", -1, -1, { { 7, 3 } }, false },
        { "past the last point", -1, -1, { { 7, 4 } }, false },
        { "between the anchors", 1, 3, { { 7, 2 } }, true },
        { "at the end anchor", 1, 3, { { 7, 3 } }, false },
        { "anchors out of order: by times", 3, 1, { { 7, 2 } }, true },
    };

    for (const auto& c : cases)
    {
        note.pitchLfos[0].startAnchor = c.startAnchor;
        note.pitchLfos[0].endAnchor = c.endAnchor;
        EXPECT_EQ (isHandleVisible (note, 0, none, none, c.segments), c.shown) << c.what;
    }

    EXPECT_TRUE (isHandleVisible (note, 0, { 7, 0 }, none, {})) << "active";
    EXPECT_TRUE (isHandleVisible (note, 0, none, { 7, 0 }, {})) << "dragged";
    EXPECT_FALSE (isHandleVisible (note, 0, { 7, 1 }, none, {})) << "another LFO of the note is active";
    EXPECT_FALSE (isHandleVisible (note, 1, { 7, 1 }, none, {})) << "no such LFO";

    note.pitchPoints = { { 0.5, 0.0 } };
    EXPECT_FALSE (isHandleVisible (note, 0, none, none, { { 7, 0 } })) << "one point makes no segment";
}

TEST (RollLfoGeometry, TheBracketFollowsTheDepthEnvelopeLiftedToTheRange)
{
    const auto in = defaultInputs();

    // Without an envelope the bracket is straight at the range.
    EXPECT_FLOAT_EQ (envelopeY (in, noteWithLfo(), 0, 220.0f), kRangeY);

    // An envelope rising 0 -> 1 at depth 1: from the curve (350) up to a semitone above it (330),
    // the whole lifted so that its top reaches the range.
    const auto note = noteWithLfo ({ { 0.0, 0.0 }, { 1.0, 1.0 } });
    const float lift = kRangeY - 330.0f;
    EXPECT_FLOAT_EQ (envelopeY (in, note, 0, kRangeX0), 350.0f + lift);
    EXPECT_FLOAT_EQ (envelopeY (in, note, 0, (kRangeX0 + kRangeX1) * 0.5f), 340.0f + lift);
    EXPECT_FLOAT_EQ (envelopeY (in, note, 0, kRangeX1), 330.0f + lift);
    EXPECT_FLOAT_EQ (envelopeY (in, note, 0, 0.0f), 350.0f + lift) << "clamped to the span";

    const auto frame = NoteFrame::of (in.geometry, note);
    const auto samples = bracketSamples (note, note.pitchLfos[0], frame, kRangeY);
    EXPECT_FLOAT_EQ (samples.front(), 350.0f + lift);
    EXPECT_FLOAT_EQ (samples.back(), kRangeY);

    // Every depth point lies on the bracket.
    for (int i = 0; i < 2; ++i)
    {
        const auto point = pointPosition (in, note, 0, i);
        ASSERT_TRUE (point);
        EXPECT_FLOAT_EQ (point->y, envelopeY (in, note, 0, point->x)) << i;
    }

    EXPECT_FALSE (pointPosition (in, note, 0, 2));
    EXPECT_FALSE (pointPosition (in, note, 1, 0));
}

TEST (RollLfoGeometry, TheCyclesHandleSitsOnTheBracketClearOfTheEdgesAndBelowAnOpenSpeedEditor)
{
    auto in = defaultInputs();
    const auto note = noteWithLfo();

    auto badge = badgePosition (in, note, 0);
    ASSERT_TRUE (badge);
    EXPECT_FLOAT_EQ (badge->x, (kRangeX0 + kRangeX1) * 0.5f);
    EXPECT_FLOAT_EQ (badge->yBottom, kRangeY);
    EXPECT_FLOAT_EQ (badge->yTop, kRangeY - 30.0f);

    // A speed editor whose bottom reaches below the handle's top pushes the top under it.
    in.lfoSpeedEditorBounds = { 190.0f, 240.0f, 60.0f, 44.0f };
    badge = badgePosition (in, note, 0);
    ASSERT_TRUE (badge);
    EXPECT_FLOAT_EQ (badge->yTop, std::min (288.0f, kRangeY - 8.0f));
    EXPECT_FLOAT_EQ (badge->yBottom, std::max (badge->yTop + 26.0f, kRangeY));

    // The badge shows while some of the span lies 16 px inside the grid, kept there.
    in.lfoSpeedEditorBounds = {};
    const float inset = 46.0f + 16.0f;
    in.geometry.scrollX = static_cast<float> (7.0 - 15.0 / nvtest::kPixelsPerBeat);
    EXPECT_FALSE (badgePosition (in, note, 0)) << "ends 15 px right of the keyboard";
    in.geometry.scrollX = static_cast<float> (7.0 - 16.0 / nvtest::kPixelsPerBeat);
    badge = badgePosition (in, note, 0);
    ASSERT_TRUE (badge) << "ends 16 px right of it, begun left of the keys";
    EXPECT_FLOAT_EQ (badge->x, inset);

    // The LFO starts at beat 5.
    in.geometry.scrollX = static_cast<float> (5.0 - (1000.0 - 15.0 - 46.0) / nvtest::kPixelsPerBeat);
    EXPECT_FALSE (badgePosition (in, note, 0)) << "starts 15 px before the right edge";
    in.geometry.scrollX = static_cast<float> (5.0 - (1000.0 - 16.0 - 46.0) / nvtest::kPixelsPerBeat);
    badge = badgePosition (in, note, 0);
    ASSERT_TRUE (badge) << "starts 16 px before it";
    EXPECT_FLOAT_EQ (badge->x, 1000.0f - 16.0f);
}

TEST (RollLfoGeometry, ADepthPointsHandlesReachAcrossTheSpanAndTheDepth)
{
    const auto in = defaultInputs();
    auto note = noteWithLfo ({ { 0.0, 1.0 }, { 0.5, 1.0 }, { 1.0, 1.0 } });
    auto& middle = note.pitchLfos[0].depthPoints[1];
    middle.handleInX = -0.1;
    middle.handleInY = 0.5;
    middle.handleOutX = 0.2;
    middle.handleOutY = -0.25;

    const auto handles = pointHandles (in, note, 0, 1);
    ASSERT_TRUE (handles);
    EXPECT_EQ (handles->point, *pointPosition (in, note, 0, 1));

    // The span is 59.625 px wide and a semitone of depth is a 20 px row.
    EXPECT_FLOAT_EQ (handles->in.x, handles->point.x - 5.9625f);
    EXPECT_FLOAT_EQ (handles->in.y, handles->point.y - 10.0f);
    EXPECT_FLOAT_EQ (handles->out.x, handles->point.x + 11.925f);
    EXPECT_FLOAT_EQ (handles->out.y, handles->point.y + 5.0f);
    EXPECT_FALSE (pointHandles (in, note, 0, 3));
}
