/*
 * Checks the oscilloscope's pure calculations with synthetic signals: window lengths, triggering,
 * levels and traces, XY and XYZ curves, trail pixels, groove dots, window geometry and the timing
 * text. The signal tests fill a Ring, derive a window from pitch or sample rate, then pass the
 * ring's data, its write index and that window to the function under test. Ring counts absolute
 * samples, so a position in the circular buffer can be turned back into a time and compared with
 * the phase of the tone written. The other tests use tables or small hand-made inputs whose
 * results can be worked out on paper. Buffers, paths and dot lists are often reused between calls
 * on purpose, which also shows whether old contents are replaced or kept.
 */
#include "editor/OscilloscopeMaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace OscilloscopeMaths;

namespace
{
constexpr double kTwoPi = juce::MathConstants<double>::twoPi;

/** A ring as the processor leaves it after `written` samples of a signal of absolute sample
    time; its write index is written % size. */
struct Ring
{
    // Starts zeroed, so a Ring that is never written serves as silence.
    std::vector<float> samples = std::vector<float> ((size_t) kRingSize, 0.0f);
    long long written = 0;

    // The signal receives the absolute sample number, which carries on between calls; two writes
    // of the same sine therefore join without a phase jump.
    template <typename Signal>
    void write (long long count, Signal signal)
    {
        for (long long i = 0; i < count; ++i, ++written)
            samples[(size_t) (written % kRingSize)] = signal (written);
    }

    int writeIndex() const { return (int) (written % kRingSize); }
    // This is -1 when the write index is 0, so callers that need a ring position pass the result
    // through wrapPosition.
    int newest() const { return writeIndex() - 1; }

    /** The absolute time of a ring position, taken among the samples still held. */
    double absoluteTime (float position) const
    {
        const double oldest = (double) (written - kRingSize);
        // Places the position in the current lap of the ring. With 1.25 laps written, position 0.5
        // lap first gives 1.5 laps, which is not written yet, so the loop below takes it back to
        // 0.5 lap, the sample really held there.
        double t = std::floor ((double) written / kRingSize) * kRingSize + position;

        while (t >= (double) written)
            t -= kRingSize;

        // Matters only for a negative position; one from zero upwards is already later than the
        // oldest sample.
        while (t < oldest)
            t += kRingSize;

        return t;
    }

    const float* data() const { return samples.data(); }
};

// Phase depends on absolute time alone and is computed in double, so it stays exact over long
// runs. The captures are by value because the lambda outlives the arguments.
auto sine (double hz, double rate, float amplitude = 1.0f)
{
    return [=] (long long t) { return amplitude * (float) std::sin (kTwoPi * hz * (double) t / rate); };
}

// For moves and straight lines x1, y1 is the point reached. A curve element would yield a control
// point instead, so this suits polylines only.
std::vector<juce::Point<float>> pathPoints (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;

    for (juce::Path::Iterator it (path); it.next();)
        points.push_back ({ it.x1, it.y1 });

    return points;
}
} // namespace

//==================================================================================================
// Wave window

TEST (OscilloscopeWaveWindow, LengthsFollowThePeriodWithinTheRing)
{
    struct Case { float hz; double rate; int period; float length; };
    // The period is cut to a whole number: 48000 / 440 = 109.09 gives 109, and three of them 327.
    // At 35 Hz, 3 * 2742 = 8226 passes 8192, so two periods remain, 5484; at 36 Hz, 3 * 2666 =
    // 7998 still fits.
    const Case cases[] = {
        { 440.0f, 48000.0, 109, 327.0f },   // three periods
        { 35.0f, 96000.0, 2742, 5484.0f },  // three would pass 8192: two
        { 36.0f, 96000.0, 2666, 7998.0f },
        { 20.0f, 48000.0, 0, 8192.0f },     // no pitch at 20 Hz or below
        { 440.0f, 0.0, 0, 8192.0f },        // no sample rate
        { 20000.0f, 48000.0, 2, 64.0f },    // never shorter than 64
        { 21.0f, 192000.0, 9142, 8192.0f }, // never longer than 8192
    };

    for (const auto& c : cases)
    {
        const auto window = pitchWindow (c.hz, c.rate);
        EXPECT_EQ (window.period, c.period) << c.hz << " Hz at " << c.rate;
        EXPECT_FLOAT_EQ (window.length, c.length) << c.hz << " Hz at " << c.rate;
    }
}

TEST (OscilloscopeWaveWindow, SnapLengthsComeFromTheTempoAtLeastThirtyBpm)
{
    struct Case { double bpm; int division; double rate; float length; };
    // Division 0 is a quarter of a beat and each of the next two doubles it. At 120 BPM and 48 kHz
    // a beat is 24000 samples, so division 0 gives 6000. The last case works out at 15 samples and
    // is raised to 64.
    const Case cases[] = {
        { 120.0, 0, 48000.0, 6000.0f },   // 1/16
        { 120.0, 2, 48000.0, 8192.0f },   // 1/4 is 24000, capped
        { 20.0, 0, 8000.0, 4000.0f },     // 20 BPM counts as 30
        { 30.0, 0, 8000.0, 4000.0f },
        { 600.0, 1, 48000.0, 2400.0f },   // 1/8
        { 1000.0, 0, 1000.0, 64.0f },     // never below 64
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (snapWindowLength (c.bpm, c.division, c.rate), c.length) << c.bpm << " BPM, " << c.division;

    EXPECT_EQ (snapDivisionLabel (4), "1 bar");
}

TEST (OscilloscopeWaveWindow, FollowedPitchIsTakenAtOnceThenDecaysAndDropsOut)
{
    EXPECT_FLOAT_EQ (followPitchStep (0.0f, 329.6f), 329.6f);
    // Without a pitch the last value shrinks by 4 % a step instead of vanishing, so a short
    // dropout keeps the window close to its length. From 329.6 Hz it takes about 76 such steps to
    // fall below 15 Hz.
    EXPECT_FLOAT_EQ (followPitchStep (329.6f, 0.0f), 329.6f * 0.96f);
    EXPECT_FLOAT_EQ (followPitchStep (329.6f, 20.0f), 329.6f * 0.96f) << "20 Hz is no pitch";
    // 15.5 * 0.96 = 14.88, which is under the floor and becomes exactly zero.
    EXPECT_FLOAT_EQ (followPitchStep (15.5f, 0.0f), 0.0f) << "below 15 Hz it drops out";
}

TEST (OscilloscopeTrigger, ASteadyToneStartsOnTheSamePhaseTickAfterTick)
{
    // Ticks of about 33 ms never hold a whole number of periods, so the crossing falls anywhere in
    // the search region; the window must start on the same phase wherever it falls.
    constexpr double rate = 48000.0;

    for (const float hz : { 440.0f, 55.0f, 110.0f, 1000.0f })
    {
        Ring ring;
        // More samples than the ring holds, so no tick below can read the initial zeros.
        ring.write (20000, sine (hz, rate, 0.8f));
        std::vector<float> scratch;
        const auto window = pitchWindow (hz, rate);
        // Both start outside the folded phase range of -0.5 to 0.5, so the first tick replaces
        // them.
        double lowest = 1.0, highest = -1.0;

        for (int tick = 0; tick < 60; ++tick)
        {
            // At 440 Hz this is 14.64 periods, so the newest sample moves on by 0.64 of a period
            // from tick to tick; a window simply ending there would jump about.
            ring.write (1597, sine (hz, rate, 0.8f));

            const float start = triggerWindowStart (ring.data(), ring.writeIndex(), window.length, window.period, hz,
                                                    rate, scratch);
            // Ring positions from different ticks cannot be compared because the buffer wraps;
            // absolute time can, and it is what the sine was computed from.
            const double t = ring.absoluteTime (start);
            const double endGap = (double) ring.written - (t + window.length);
            EXPECT_GE (endGap, 0.0) << "the window ends at or before the newest sample";
            // The start may move back by up to a period to find its crossing. The extra sample
            // leaves room for the period having been cut to a whole number.
            EXPECT_LE (endGap, window.period + 1.0) << "and within a period of it";

            double phase = std::fmod (t * hz / rate, 1.0);
            // Folds the phase around zero. Starts at 0.999 and 0.001 of a period are neighbours,
            // but unfolded they would look almost a whole period apart.
            phase -= phase > 0.5 ? 1.0 : 0.0;
            lowest = std::min (lowest, phase);
            highest = std::max (highest, phase);
        }

        // One sample at 440 Hz is 0.0092 of a period, so a start rounded to whole samples would
        // not pass: the crossing has to be located between samples.
        EXPECT_LT (highest - lowest, 0.002) << hz << " Hz: the trace stands still";
    }

    const auto a440 = pitchWindow (440.0f, rate);
    EXPECT_EQ (a440.period, 109);
    EXPECT_FLOAT_EQ (a440.length, 327.0f);
}

TEST (OscilloscopeTrigger, TheSearchNeverReachesRoundOntoTheNewestSamples)
{
    // 21 Hz at 192 kHz: a period of 9142 samples before an 8192-sample window would need more
    // than the ring holds. A rising crossing exists only among the newest samples; the window
    // must not start there, or it would run on into the oldest samples of the ring.
    constexpr double rate = 192000.0;
    constexpr float hz = 21.0f;
    Ring ring;
    ring.write (40000, [] (long long) { return 0.5f; });
    ring.write (500, [] (long long) { return -1.0f; });
    // The step from -1 up to 0.5 lies 450 samples before the write index, far less than the 8192
    // the window needs after its start.
    ring.write (450, [] (long long) { return 0.5f; });

    std::vector<float> scratch;
    const auto window = pitchWindow (hz, rate);
    ASSERT_FLOAT_EQ (window.length, 8192.0f);

    const float start = triggerWindowStart (ring.data(), ring.writeIndex(), window.length, window.period, hz, rate, scratch);

    EXPECT_FLOAT_EQ (start, (float) wrapPosition (ring.newest() - 8192)) << "untriggered: ends at the newest sample";
    // The scratch buffer's size shows how many samples were searched: what is left of the ring
    // beside the window, not the full period of 9142.
    EXPECT_EQ ((int) scratch.size(), kRingSize - 8192) << "the search was cut to what the ring holds";
}

TEST (OscilloscopeTrigger, WithoutAPitchTheWindowEndsAtTheNewestSample)
{
    Ring ring;
    ring.write (30000, sine (100.0, 48000.0));
    std::vector<float> scratch;

    EXPECT_FLOAT_EQ (triggerWindowStart (ring.data(), ring.writeIndex(), 8192.0f, 0, 0.0f, 48000.0, scratch),
                     (float) wrapPosition (ring.newest() - 8192));
    // A period of 0 returns before any search, so the scratch buffer is never filled.
    EXPECT_TRUE (scratch.empty());
}

//==================================================================================================
// Level and trace

TEST (OscilloscopeWaveLevel, RmsDecibelsAndTheWarningColour)
{
    Ring ring;
    ring.write (8192, sine (375.0, 48000.0)); // whole periods in 8192 samples at 48 kHz: 64 of them
    // Over whole periods the mean of the squared sine is exactly one half; a partial period would
    // shift the result.
    EXPECT_NEAR (windowRms (ring.data(), 0.0f, 8192.0f), std::sqrt (0.5f), 1e-4);

    Ring silence;
    EXPECT_FLOAT_EQ (windowRms (silence.data(), 100.0f, 327.0f), 0.0f);
    // Zero has no finite logarithm, so the level stops at -80 dB.
    EXPECT_FLOAT_EQ (rmsDecibels (0.0f), -80.0f);
    EXPECT_NEAR (rmsDecibels (0.5f), -6.02f, 0.01f);

    const juce::Colour accent (0xff3b82f6), amber (0xfffbbf24), red (0xffef4444);
    EXPECT_EQ (waveTraceColour (0.0f, accent), accent);
    // The colour runs from accent to amber up to 0.25 and from amber to red up to 0.5: 0.2 / 0.25
    // = 0.8, and below (0.375 - 0.25) / 0.25 = 0.5.
    EXPECT_EQ (waveTraceColour (0.2f, accent), accent.interpolatedWith (amber, 0.8f));
    EXPECT_EQ (waveTraceColour (0.375f, accent), amber.interpolatedWith (red, 0.5f));
    EXPECT_EQ (waveTraceColour (0.5f, accent), red);
    EXPECT_EQ (waveTraceColour (0.9f, accent), red);
}

TEST (OscilloscopeWaveTrace, AtMostTwoPointsPerColumnAndFullScaleAtFortyFivePercent)
{
    Ring ring;
    // The signal flips at every sample, so each column of about 41 samples holds both extremes and
    // needs its two points: 200 columns give 400.
    ring.write (kRingSize, [] (long long t) { return t % 2 == 0 ? 1.0f : -1.0f; });
    const juce::Rectangle<float> area (10.0f, 20.0f, 200.0f, 100.0f);
    juce::Path path;

    buildWaveTrace (path, ring.data(), area, 0.0f, 8192.0f);
    auto points = pathPoints (path);
    EXPECT_EQ ((int) points.size(), 400);
    // The area's middle is 20 + 100 / 2 = 70, and full scale reaches 45 % of the height of 100 to
    // either side.
    EXPECT_FLOAT_EQ (path.getBounds().getY(), 70.0f - 45.0f);
    EXPECT_FLOAT_EQ (path.getBounds().getBottom(), 70.0f + 45.0f);

    // Fewer samples than columns: one interpolated point per column.
    buildWaveTrace (path, ring.data(), area, 0.5f, 100.0f);
    points = pathPoints (path);
    // The path still held 400 points from the call before, so this count also shows that building
    // replaces the old trace.
    ASSERT_EQ ((int) points.size(), 200);
    // Position 0.5 lies between sample 0 at +1 and sample 1 at -1; interpolation gives 0, the
    // middle line.
    EXPECT_FLOAT_EQ (points[0].y, 70.0f) << "halfway between +1 and -1";

    buildWaveTrace (path, ring.data(), area, 0.0f, 1.0f);
    EXPECT_TRUE (path.isEmpty()) << "a window shorter than two samples draws nothing";
}

TEST (OscilloscopeWaveLabels, NoteNamesCountOctavesFromMidiNoteZero)
{
    // The octave is the note number divided by 12, without an offset: 60 / 12 = 5. Note 69 is
    // therefore A5, although its pitch is 440 Hz.
    EXPECT_EQ (midiNoteName (60), "C5");
    EXPECT_EQ (midiNoteName (61), "C#5");
    EXPECT_EQ (midiNoteName (69), "A5");
    EXPECT_EQ (midiNoteName (0), "C0");
    // Five semitones below note 69: 440 * 2^(-5/12) = 329.63.
    EXPECT_NEAR (midiNoteHz (64), 329.63f, 0.01f);
}

//==================================================================================================
// XY and XYZ

TEST (OscilloscopePhaseWindow, ThirtyMillisecondsAndTheOffsetInSamples)
{
    struct Case { double rate; float offsetMs; int length; int offset; };
    // 30 ms at 44.1 kHz is 1323 samples, and 5 ms is 220.5, which becomes 220. At 384 kHz 30 ms
    // would be 11520, so the cap applies. Without a sample rate both values are 0.
    const Case cases[] = {
        { 48000.0, 0.0f, 1440, 0 },
        { 48000.0, 10.0f, 1440, 480 },
        { 44100.0, 5.0f, 1323, 220 },
        { 384000.0, 0.0f, 8192, 0 },   // at most 8192 samples
        { 0.0, 10.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto window = phaseWindow (c.rate, c.offsetMs, 5000);
        EXPECT_EQ (window.length, c.length) << c.rate;
        EXPECT_EQ (window.offset, c.offset) << c.rate;
        // 5000 is the write index, one past the newest sample, so the end is exclusive. At 48 kHz
        // with 10 ms the left channel starts at 5000 - 480 - 1440 = 3080. The start is not
        // wrapped: the 8192-sample case gives -3192, so readers of the ring must wrap it.
        EXPECT_EQ (window.leftStart + window.offset + window.length, 5000) << "the right channel ends on the newest sample";
    }
}

TEST (OscilloscopeXyPath, AMonoSineDrawsTheRisingDiagonal)
{
    Ring left;
    left.write (30000, sine (220.0, 48000.0, 0.5f));
    const auto window = phaseWindow (48000.0, 0.0f, left.writeIndex());
    const float peak = phasePeak (left.data(), left.data(), window);
    EXPECT_NEAR (peak, 0.5f, 1e-3);

    juce::Path path;
    // Scaling by the inverse peak stretches the curve to -1..1 whatever the level, hence the width
    // of 2 checked at the end.
    buildXyPath (path, left.data(), left.data(), window, 1.0f / peak);
    const auto points = pathPoints (path);
    // Keeps the loop below from passing on an empty or tiny path.
    ASSERT_GT (points.size(), 50u);

    // Screen y grows downwards, so a positive left sample has a negative y.
    for (const auto& p : points)
        EXPECT_NEAR (p.x, -p.y, 1e-5) << "right across equals left up: lower left to upper right on screen";

    EXPECT_NEAR (path.getBounds().getWidth(), 2.0f, 0.01f);
}

TEST (OscilloscopeXyPath, AQuarterPeriodOffsetDrawsACircleFromRecentSamplesOnly)
{
    // A tone that started 4000 samples ago: older ring samples are silence. The right channel is
    // read a quarter period later than the left, and still no point may come from the silence.
    constexpr double rate = 48000.0;
    Ring ring;
    ring.write (20000, [] (long long) { return 0.0f; });
    // The window and offset need 1440 + 12 samples, well inside these 4000.
    ring.write (4000, sine (1000.0, rate));

    const float quarterPeriodMs = 0.25f; // 12 samples of a 48-sample period
    const auto window = phaseWindow (rate, quarterPeriodMs, ring.writeIndex());
    ASSERT_EQ (window.offset, 12);

    juce::Path path;
    buildXyPath (path, ring.data(), ring.data(), window, 1.0f / phasePeak (ring.data(), ring.data(), window));

    // A sine paired with itself a quarter period later is sine against cosine, so the points keep
    // radius 1. One taken from the silence would lie at radius 0 and fail.
    for (const auto& p : pathPoints (path))
        EXPECT_NEAR (std::hypot (p.x, p.y), 1.0f, 0.02f);
}

TEST (OscilloscopeXyPath, SilenceIsASinglePointAtTheOrigin)
{
    Ring silence;
    const auto window = phaseWindow (48000.0, 3.0f, 1234);
    const float peak = phasePeak (silence.data(), silence.data(), window);
    // The floor keeps the scale 1 / peak finite, at 10000, when nothing sounds.
    EXPECT_FLOAT_EQ (peak, 0.0001f);

    juce::Path path;
    buildXyPath (path, silence.data(), silence.data(), window, 1.0f / peak);
    // All 1440 samples fall on the same spot, and repeated points are not added again.
    EXPECT_EQ (pathPoints (path).size(), 1u);
    EXPECT_NEAR (-20.0f * std::log10 (1.0f / peak), -80.0f, 1e-3) << "the info row's level";
}

TEST (OscilloscopeXyz, ProjectionRotatesThenDividesByDepth)
{
    const XyzCamera front { 0.0f, 0.0f, 2.5f };
    const auto centre = projectXyzPoint (0.0f, 0.0f, 0.0f, front);
    ASSERT_TRUE (centre.visible);
    // Depth is negative in front of the camera: the origin lies 2.5 away from it, at -2.5.
    EXPECT_FLOAT_EQ (centre.depth, -2.5f);
    EXPECT_FLOAT_EQ (centre.x, 0.0f);

    const auto right = projectXyzPoint (1.0f, 0.0f, 0.0f, front);
    EXPECT_FLOAT_EQ (right.x, 1.0f / 2.5f);

    // A quarter turn of yaw swings the right channel onto the depth axis.
    const auto turned = projectXyzPoint (1.0f, 0.0f, 0.0f, { juce::MathConstants<float>::halfPi, 0.0f, 2.5f });
    // The point one unit out now lies one unit farther back, -1 - 2.5 = -3.5, and nothing is left
    // sideways.
    EXPECT_NEAR (turned.depth, -3.5f, 1e-5);
    EXPECT_NEAR (turned.x, 0.0f, 1e-5);

    // Closer than 0.1 in front of the camera, or behind it: invisible.
    EXPECT_FALSE (projectXyzPoint (0.0f, 0.0f, 2.45f, front).visible);
    // With this camera depth is z - 2.5: 2.45 gives -0.05, too close; 5.0 gives +2.5, behind; 2.35
    // below gives -0.15 and is just visible.
    EXPECT_FALSE (projectXyzPoint (0.0f, 0.0f, 5.0f, front).visible);
    EXPECT_TRUE (projectXyzPoint (0.0f, 0.0f, 2.35f, front).visible);
}

TEST (OscilloscopeXyz, SegmentsJoinVisibleNeighboursFarthestFirst)
{
    constexpr double rate = 384000.0;
    Ring left, right;
    left.write (20000, sine (500.0, rate));
    right.write (20000, sine (750.0, rate));

    const auto window = phaseWindow (rate, 0.0f, left.writeIndex());
    ASSERT_EQ (window.length, 8192);
    std::vector<XyzSegment> segments;
    buildXyzSegments (segments, left.data(), right.data(), window, phasePeak (left.data(), right.data(), window), 1.5f, {});

    ASSERT_EQ (segments.size(), 8191u) << "every neighbour pair is in front of the default camera";
    // The most negative depth comes first, so drawing in order lets nearer segments cover farther
    // ones.
    EXPECT_TRUE (std::is_sorted (segments.begin(), segments.end(),
                                 [] (const XyzSegment& a, const XyzSegment& b) { return a.depth < b.depth; }));

    // Sorting by depth loses the order in time, so the fade is checked by its extremes and not by
    // index.
    float maxAlpha = 0.0f, minAlpha = 1.0f;

    for (const auto& s : segments)
    {
        maxAlpha = std::max (maxAlpha, s.alpha);
        minAlpha = std::min (minAlpha, s.alpha);
    }

    EXPECT_FLOAT_EQ (maxAlpha, 1.0f) << "the oldest segment";
    EXPECT_GE (minAlpha, 0.03f);

    // Turned round with the camera close, the newest part of the curve lies behind it: those points
    // and the segments touching them are left out.
    buildXyzSegments (segments, left.data(), right.data(), window, 1.0f, 4.0f,
                      { juce::MathConstants<float>::pi, 0.0f, 0.8f });
    EXPECT_LT (segments.size(), 8191u);
    EXPECT_GT (segments.size(), 0u);
}

TEST (OscilloscopeTrails, LinesCoverThePixelsOfTheirRectangleWithButtEnds)
{
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    const auto white = juce::Colours::white.getPixelARGB();

    {
        // The inner scope ends the write access before the pixels are read back below.
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
        // A width of 1 around y 5.5 covers 5 to 6, exactly one row, so its pixels get full alpha.
        blendTrailLine (pixels, { 2.0f, 5.5f }, { 12.0f, 5.5f }, 1.0f, white);   // one row, x 2..11
        blendTrailLine (pixels, { 4.0f, 12.0f }, { 4.0f, 16.0f }, 2.0f, white);  // columns 3 and 4, rows 12..15
        blendTrailLine (pixels, { 15.0f, 15.0f }, { 15.0f, 15.0f }, 3.0f, white); // no length: nothing
        blendTrailLine (pixels, { 10.0f, 10.0f }, { 40.0f, 10.0f }, 1.0f, white); // clipped at the edge
    }

    const auto alpha = [&image] (int x, int y) { return (int) image.getPixelAt (x, y).getAlpha(); };
    EXPECT_EQ (alpha (2, 5), 255);
    EXPECT_EQ (alpha (11, 5), 255);
    EXPECT_EQ (alpha (12, 5), 0) << "butt end";
    EXPECT_EQ (alpha (1, 5), 0);
    EXPECT_EQ (alpha (6, 4), 0);
    EXPECT_EQ (alpha (3, 12), 255);
    EXPECT_EQ (alpha (4, 15), 255);
    EXPECT_EQ (alpha (5, 13), 0);
    EXPECT_EQ (alpha (4, 16), 0);
    EXPECT_EQ (alpha (15, 15), 0);
    // This line is centred on y 10 and covers 9.5 to 10.5, half of rows 9 and 10: 255 / 2 gives
    // 127. Column 19 is the last one, though the line runs on to 40.
    EXPECT_EQ (alpha (19, 9), 127) << "half the pixel";

    // A faint colour compounds where segments overlap, as drawing each segment on its own does.
    juce::Image faint (juce::Image::ARGB, 8, 8, true);
    {
        juce::Image::BitmapData pixels (faint, juce::Image::BitmapData::readWrite);
        const auto glow = juce::Colours::white.withAlpha ((juce::uint8) 64).getPixelARGB();
        blendTrailLine (pixels, { 0.0f, 4.5f }, { 8.0f, 4.5f }, 1.0f, glow);
        blendTrailLine (pixels, { 0.0f, 4.5f }, { 8.0f, 4.5f }, 1.0f, glow);
    }

    // The second pass acts on what the first left uncovered: 64 + 48 = 112. The tolerance allows
    // for integer rounding.
    EXPECT_NEAR ((int) faint.getPixelAt (3, 4).getAlpha(), 64 + 64 * 192 / 256, 2);
}

//==================================================================================================
// Groove

namespace
{
// Stands in for the source of note onsets: it records each range asked for and answers from a
// fixed list of beats.
struct OnsetLog
{
    std::vector<std::pair<double, double>> polls;
    std::vector<double> noteBeats;

    OnsetsBetween callback()
    {
        // Captures this, so the log must stay alive and in place as long as the callback is used.
        return [this] (double from, double to)
        {
            polls.push_back ({ from, to });
            std::vector<GrooveOnset> onsets;

            // The range excludes its start and includes its end, so adjoining polls neither repeat
            // a note on the border nor lose it. The phase passed on is the fraction of the beat.
            for (const double beat : noteBeats)
                if (beat > from && beat <= to)
                    onsets.push_back ({ beat - std::floor (beat), 1.0 });

            return onsets;
        };
    }
};
} // namespace

TEST (OscilloscopeGroove, CollectsWhatThePlayHeadPassedAndLooksBackAfterALoop)
{
    OnsetLog log;
    log.noteBeats = { 0.0, 1.5, 4.0 };
    std::vector<GrooveDot> dots;
    // A negative value means nothing has been polled yet; the first range does not start from it.
    double lastPolled = -1.0;
    const auto step = [&] (double beat, double now) { stepGrooveDots (dots, lastPolled, beat, log.callback(), now, 1.2f); };

    step (0.0, 0.0);
    ASSERT_EQ (log.polls.size(), 1u);
    // The range excludes its start, so polling from exactly 0 would miss a note on beat 0.
    EXPECT_DOUBLE_EQ (log.polls[0].first, -0.02) << "the first poll starts just before the play head";
    ASSERT_EQ (dots.size(), 1u) << "the note at beat 0 is caught";
    EXPECT_FLOAT_EQ (dots[0].cosPhase, 1.0f);

    step (1.6, 33.0);
    EXPECT_DOUBLE_EQ (log.polls.back().first, 0.0);
    ASSERT_EQ (dots.size(), 2u);
    EXPECT_NEAR (dots[1].cosPhase, -1.0f, 1e-6) << "half a beat";

    step (1.6, 66.0);
    EXPECT_EQ (log.polls.size(), 2u) << "a stopped play head polls nothing";

    step (4.0, 100.0); // plays on to the end of the loop
    // The range from 1.6 to 4.0 includes its end, so the note at 4.0 counts.
    ASSERT_EQ (dots.size(), 3u);
    step (0.0, 133.0);
    EXPECT_DOUBLE_EQ (log.polls.back().first, -0.02) << "after a jump back it collects from 0.02 beat before";
    // The note at beat 0 is collected a second time, beside its older dot, which has not faded
    // yet.
    EXPECT_EQ (dots.size(), 4u);

    // The newest dot dates from 133 ms and is now 1267 ms old, past the 1200 ms life.
    step (0.0, 1400.0);
    EXPECT_TRUE (dots.empty()) << "every dot is older than the 1.2 s fade";

    // Without the callbacks nothing new arrives, but old dots still fade.
    dots.push_back ({ 0.0f, 1.0f, 1.0f, 1400.0 });
    stepGrooveDots (dots, lastPolled, std::nullopt, {}, 1500.0, 1.2f);
    EXPECT_EQ (dots.size(), 1u);
}

TEST (OscilloscopeGroove, KeepsTheNewestHundredAndSixty)
{
    OnsetLog log;

    // Beats 1.00 to 2.99, all inside the one range polled below, so the limit is met within a
    // single step.
    for (int i = 0; i < 200; ++i)
        log.noteBeats.push_back (1.0 + i * 0.01);

    std::vector<GrooveDot> dots;
    double lastPolled = 0.5;
    stepGrooveDots (dots, lastPolled, 4.0, log.callback(), 10.0, 1.2f);

    ASSERT_EQ ((int) dots.size(), kMaxGrooveDots);
    // The last note, at 2.99, has phase 0.99. All the dots share one time stamp, so only their
    // order tells which are newest, and the last must survive.
    const double newestPhase = (1.0 + 199 * 0.01) - 2.0;
    EXPECT_NEAR (dots.back().sinPhase, std::sin (newestPhase * kTwoPi), 1e-5);
}

TEST (OscilloscopeGroove, DownAtTheBottomUpAtTheTopLoudNotesOutside)
{
    const juce::Point<float> centre (100.0f, 100.0f);
    constexpr float radius = 80.0f, scale = 1.5f;

    struct Case { double phase; float velocity; float dx, dy, size; };
    // Size is (4 + 8 * velocity) * scale: 12 * 1.5 = 18 at full velocity, 4 * 1.5 = 6 at none. The
    // distance from the centre grows with velocity from 22 % to the full radius.
    const Case cases[] = {
        { 0.0, 1.0f, 0.0f, 80.0f, 18.0f },           // on the beat: DOWN, outer ring, radius 12 s
        { 0.5, 1.0f, 0.0f, -80.0f, 18.0f },          // half a beat: UP
        { 0.25, 1.0f, 80.0f, 0.0f, 18.0f },          // a quarter: SYNC on the right
        { 0.0, 0.0f, 0.0f, 0.22f * 80.0f, 6.0f },    // velocity 0: 22 % of the radius
    };

    for (const auto& c : cases)
    {
        const double angle = c.phase * kTwoPi;
        const GrooveDot dot { (float) std::sin (angle), (float) std::cos (angle), c.velocity, 1000.0 };
        const auto look = grooveDotLook (dot, centre, radius, scale, 1000.0, 1.2f);
        ASSERT_TRUE (look.visible);
        EXPECT_NEAR (look.centre.x - centre.x, c.dx, 1e-3) << c.phase;
        // The cosine is added to y, which grows downwards, so phase 0 lands at the bottom.
        EXPECT_NEAR (look.centre.y - centre.y, c.dy, 1e-3) << c.phase;
        EXPECT_FLOAT_EQ (look.radius, c.size);
    }

    const GrooveDot dot { 0.0f, 1.0f, 1.0f, 1000.0 };
    EXPECT_FLOAT_EQ (grooveDotLook (dot, centre, radius, 1.0f, 1000.0, 1.2f).alpha, 1.0f);
    // After 600 of 1200 ms, u is 0.5 and the alpha 0.5 * 0.5 = 0.25.
    EXPECT_NEAR (grooveDotLook (dot, centre, radius, 1.0f, 1600.0, 1.2f).alpha, 0.25f, 1e-5) << "half its life: u squared";
    EXPECT_FALSE (grooveDotLook (dot, centre, radius, 1.0f, 2201.0, 1.2f).visible);
}

//==================================================================================================
// The window's geometry and timing line

TEST (OscilloscopeWindowGeometry, ResizeAndMoveStayInsideTheRoll)
{
    const juce::Rectangle<int> start (100, 80, 420, 220);

    // The second argument is a change in size: 420 - 400 = 20 and 220 - 300 = -80 are raised to
    // the minimum of 200 by 120, which doubles with the scale in the next case.
    EXPECT_EQ (resizedBounds (start, { -400, -300 }, 1000, 600, 1.0f), juce::Rectangle<int> (100, 80, 200, 120));
    EXPECT_EQ (resizedBounds (start, { -400, -300 }, 1000, 600, 2.0f), juce::Rectangle<int> (100, 80, 400, 240));
    EXPECT_EQ (resizedBounds (start, { 800, 0 }, 1000, 600, 1.0f), juce::Rectangle<int> (0, 80, 1000, 220))
        << "grown past the roll: the corner moves in and the width is the roll's";
    EXPECT_EQ (resizedBounds (start, { 0, 0 }, 150, 100, 1.0f), juce::Rectangle<int> (0, 0, 150, 100))
        << "a roll smaller than the minimum limits the size";

    // Here the second argument is the wanted top-left corner, not a distance: added to the start,
    // -50 would give 50, not 0. The far limits are 1000 - 420 = 580 and 600 - 220 = 380.
    EXPECT_EQ (movedBounds (start, { -50, -20 }, 1000, 600), juce::Rectangle<int> (0, 0, 420, 220));
    EXPECT_EQ (movedBounds (start, { 900, 500 }, 1000, 600), juce::Rectangle<int> (580, 380, 420, 220));
}

TEST (OscilloscopeWindowGeometry, PickerSitsUnderTheSwatchInsideTheWindow)
{
    const juce::Rectangle<float> swatch (346.0f, 8.0f, 16.0f, 16.0f);
    // The picker keeps 4 from the window's right edge, 420 - 160 - 4 = 256, and opens 4 below the
    // swatch, 24 + 4 = 28. The next case meets the same margin on the left.
    EXPECT_EQ (pickerBounds (swatch, 420.0f, 1.0f), juce::Rectangle<float> (256.0f, 28.0f, 160.0f, 130.0f));
    EXPECT_EQ (pickerBounds ({ 10.0f, 8.0f, 16.0f, 16.0f }, 420.0f, 1.0f).getX(), 4.0f);
}

TEST (OscilloscopeTimingLine, ShownOnlyForSlowTicksPaintsOrGaps)
{
    TimingPeaks peaks;
    peaks.paintGapMs = 47.0;
    peaks.paintMs = 8.0;
    // A 47 ms gap and an 8 ms paint are still within the limits, so there is no text at all.
    EXPECT_TRUE (slowTimingText (peaks).isEmpty());

    peaks.paintGapMs = 49.4;
    peaks.timerMs = 1.26;
    peaks.blockMs = 2.5f;
    peaks.uiTickMs = 0.76f;
    peaks.rollPaintMs = 3.0f;
    // Once the line shows, it lists all the figures, including the unchanged paint time. The gap
    // is rounded to whole milliseconds and the rest to one decimal: 49.4 gives 49, 1.26 gives 1.3.
    EXPECT_EQ (slowTimingText (peaks), "SLOW tmr 1.3  pnt 8.0  gap 49  blk 2.5  ui 0.8  roll 3.0ms");
}
