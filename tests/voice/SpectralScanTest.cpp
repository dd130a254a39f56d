#include "voice/AudioScanJob.h"
#include "voice/SpectralScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

// The spectral scan over hand-made spectrograms of 10 ms columns at 120 BPM (50 columns a beat):
// the shortest note, bridged gaps, glides and steps, octave correction, velocities, cancellation,
// the guided scan and the notes made from segments.

namespace
{
constexpr double kBeatsPerColumn = 0.02;
constexpr int kBins = 348;

/** Columns of lit cells: each column maps MIDI pitches (on the quarter-semitone grid) to levels. */
struct Grid
{
    std::vector<std::map<double, float>> columns;

    Grid& add (int count, std::map<double, float> cells)
    {
        columns.insert (columns.end(), (size_t) count, cells);
        return *this;
    }
    Grid& tone (int count, double pitch) { return add (count, { { pitch, 1.0f } }); }
    Grid& silence (int count) { return add (count, {}); }

    std::vector<float> magnitudes() const
    {
        std::vector<float> m (columns.size() * kBins, 0.0f);
        for (size_t c = 0; c < columns.size(); ++c)
            for (const auto& [pitch, level] : columns[c])
                m[c * kBins + (size_t) std::lround ((pitch - 21.0) * 4.0)] = level;
        return m;
    }
};

struct Scanned
{
    std::vector<float> magnitudes;
    AudioScanInput input;

    explicit Scanned (const Grid& grid) : magnitudes (grid.magnitudes())
    {
        const auto columns = (int) grid.columns.size();
        input = AudioScanJob::makeArgs (magnitudes, {}, columns, 0.0, columns * kBeatsPerColumn, 120.0);
    }

    std::vector<AudioScanSegment> scan (const AudioScanSettings& settings = {}) const
    {
        return spectralScanToSegments (input, settings, nullptr, {});
    }
};
} // namespace

TEST (SpectralScan, ColumnCountsComeFromTheColumnsDurationAndNeverFromAnInfiniteOne)
{
    const auto m = Grid().tone (10, 60.0).magnitudes();
    const AudioScanSettings settings;
    const struct { double endBeat, tempo; int gap, minNote, median; } cases[] {
        { 0.2, 120.0, 5, 6, 5 },   // 10 ms columns: 4.5 rounds away from zero, 3.5 -> 4 -> odd 5
        { 0.2, 0.0, 1, 1, 1 },     // no tempo
        { 0.0, 120.0, 1, 1, 1 },   // no span
        { -1.0, 120.0, 1, 1, 1 },
    };

    for (const auto& c : cases)
    {
        const auto in = AudioScanJob::makeArgs (m, {}, 10, 0.0, c.endBeat, c.tempo);
        const ScanAnalyser an (in, settings, false);
        EXPECT_EQ (an.maxGapColumns, c.gap) << c.endBeat << " " << c.tempo;
        EXPECT_EQ (an.minNoteColumns, c.minNote);
        EXPECT_EQ (an.medianColumns, c.median);
        EXPECT_EQ (an.splitTrack ({ 0, std::vector<double> (10, 60.0), std::vector<float> (10, 1.0f) }).size(), 1u);
    }
}

TEST (SpectralScan, ShortTonesGapsGlidesAndStepsBecomeTheRightSegments)
{
    struct Case
    {
        const char* name;
        Grid grid;
        std::vector<int> notes;
        std::vector<double> startBeats;
    };

    // A fast step of one semitone: two half-semitone moves, each within the tracking radius.
    auto step = Grid().silence (5).tone (30, 60.0).tone (1, 60.5).tone (30, 61.0).silence (10);
    // A glide of two semitones over 300 ms, slower than the longest transition that splits.
    Grid glide;
    glide.silence (5).tone (20, 60.0);
    for (int i = 1; i <= 30; ++i)
        glide.tone (1, 60.0 + 2.0 * std::round (i / 30.0 * 8.0) / 8.0);
    glide.tone (20, 62.0).silence (10);

    const Case cases[] {
        { "a tone under 60 ms", Grid().silence (5).tone (5, 64.0).silence (10), {}, {} },
        { "a tone of 100 ms", Grid().silence (5).tone (10, 64.0).silence (10), { 64 }, { 5.5 * kBeatsPerColumn } },
        { "a gap of maxGapColumns is bridged", Grid().tone (20, 62.0).silence (5).tone (20, 62.0).silence (10), { 62 }, { 0.5 * kBeatsPerColumn } },
        { "a longer gap splits", Grid().tone (20, 62.0).silence (6).tone (20, 62.0).silence (10), { 62, 62 },
          { 0.5 * kBeatsPerColumn, 26.5 * kBeatsPerColumn } },
        { "a slow glide stays one note", glide, { 61 }, { 5.5 * kBeatsPerColumn } },
        { "a fast step splits where it happens", step, { 60, 61 }, { 5.5 * kBeatsPerColumn, 35.5 * kBeatsPerColumn } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto segments = Scanned (c.grid).scan();
        ASSERT_EQ (segments.size(), c.notes.size());
        for (size_t i = 0; i < segments.size(); ++i)
        {
            EXPECT_EQ (segments[i].noteNumber, c.notes[i]);
            EXPECT_NEAR (segments[i].startBeat, c.startBeats[i], 1e-9);
        }
    }

    // The bridged gap is filled in at strength 0, so the note's confidence drops by its share.
    const auto bridged = Scanned (Grid().tone (20, 62.0).silence (5).tone (20, 62.0).silence (10)).scan();
    const auto solid = Scanned (Grid().tone (45, 62.0).silence (10)).scan();
    ASSERT_EQ (bridged.size(), 1u);
    ASSERT_EQ (solid.size(), 1u);
    EXPECT_NEAR (bridged[0].confidence, solid[0].confidence * 40.0 / 45.0, 1e-6);
    EXPECT_NEAR (bridged[0].lengthBeats, 44 * kBeatsPerColumn, 1e-9);
    EXPECT_EQ (bridged[0].velocity, 60) << "a single segment is the least confident";
    EXPECT_TRUE (std::all_of (bridged[0].points.begin(), bridged[0].points.end(),
                              [] (const auto& p) { return std::abs (p.value) < 1e-9; }));
}

TEST (SpectralScan, VelocitiesSpreadByConfidenceAndCancelGivesNothing)
{
    // A loud and a quiet note: the quiet one takes minVelocity, the loud one maxVelocity.
    Grid two;
    two.tone (20, 60.0).silence (10).add (20, { { 67.0, 0.4f } }).silence (10);
    const Scanned scanned (two);
    const auto segments = scanned.scan();
    ASSERT_EQ (segments.size(), 2u);
    EXPECT_EQ (segments[0].velocity, 115);
    EXPECT_EQ (segments[1].velocity, 60);

    std::atomic<bool> cancelled { true };
    std::vector<float> reported;
    EXPECT_TRUE (spectralScanToSegments (scanned.input, {}, &cancelled, [&] (float p) { reported.push_back (p); }).empty());
    EXPECT_TRUE (reported.empty());

    spectralScanToSegments (scanned.input, {}, nullptr, [&] (float p) { reported.push_back (p); });
    ASSERT_FALSE (reported.empty());
    EXPECT_EQ (reported.front(), 0.0f);
    EXPECT_EQ (reported.back(), 1.0f);
}

TEST (SpectralScan, ATrackWhoseEnergyLiesAnOctaveUpMovesThere)
{
    // A weak line at 60 whose harmonics make it the salient pitch, while the octave above holds
    // most of the energy: 72 looks like 60's overtone, so the picker follows 60, and the octave
    // correction moves the note to where the energy is.
    Grid heavy;
    heavy.add (30, { { 60.0, 0.3f }, { 72.0, 1.0f }, { 79.0, 0.6f }, { 84.0, 0.6f } }).silence (10);
    const Scanned scanned (heavy);

    const ScanAnalyser an (scanned.input, {}, false);
    const auto peaks = an.findPeaks (0);
    ASSERT_EQ (peaks.size(), 4u);
    const auto picked = an.pickMonoPitch (0, peaks);
    ASSERT_TRUE (picked.has_value());
    EXPECT_NEAR (picked->pitch, 60.0, 1e-9);

    const auto segments = scanned.scan();
    ASSERT_EQ (segments.size(), 1u);
    EXPECT_EQ (segments[0].noteNumber, 72);

    // With the octave only as strong as the line itself, it stays.
    Grid even;
    even.add (30, { { 60.0, 0.5f }, { 72.0, 0.6f }, { 79.0, 0.6f }, { 84.0, 0.6f } }).silence (10);
    const auto kept = Scanned (even).scan();
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].noteNumber, 60);
}

TEST (SpectralScan, PolyphonicModeFollowsTwoLinesAndTakesTheirHarmonicsWithThem)
{
    Grid chord;
    chord.add (30, { { 60.0, 1.0f }, { 72.0, 0.3f }, { 64.0, 0.9f }, { 76.0, 0.3f } }).silence (10);
    AudioScanSettings poly;
    poly.monophonic = false;
    const auto segments = Scanned (chord).scan (poly);
    ASSERT_EQ (segments.size(), 2u);
    std::vector<int> notes { segments[0].noteNumber, segments[1].noteNumber };
    std::sort (notes.begin(), notes.end());
    EXPECT_EQ (notes, (std::vector<int> { 60, 64 }));
}

TEST (SpectralScanNow, FollowsThePathEitherWayAndContinuesItsShapeThroughSilence)
{
    const auto grid = Grid().tone (30, 60.0).silence (20).tone (30, 60.0);
    const Scanned scanned (grid);
    const std::vector<ScanCell> forward { { 0.0, 60.2 }, { 40.0, 60.0 }, { 79.0, 60.1 } };
    auto backward = forward;
    std::reverse (backward.begin(), backward.end());

    const auto a = spectralScanToSegmentsNow (scanned.input, {}, forward, 1.5);
    const auto b = spectralScanToSegmentsNow (scanned.input, {}, backward, 1.5);
    ASSERT_FALSE (a.empty());
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].noteNumber, b[i].noteNumber);
        EXPECT_DOUBLE_EQ (a[i].startBeat, b[i].startBeat);
        EXPECT_DOUBLE_EQ (a[i].lengthBeats, b[i].lengthBeats);
    }

    // One line over the whole path, the silent middle carried at strength 0 along the path.
    ASSERT_EQ (a.size(), 1u);
    EXPECT_EQ (a[0].noteNumber, 60);
    EXPECT_NEAR (a[0].startBeat, 0.5 * kBeatsPerColumn, 1e-9);
    EXPECT_NEAR (a[0].lengthBeats, 79 * kBeatsPerColumn, 1e-9);
    EXPECT_LT (a[0].confidence, 0.5);

    // Over nothing at all the line follows the path with strength 0: low confidence and velocity.
    const Scanned empty (Grid().silence (40));
    const auto none = spectralScanToSegmentsNow (empty.input, {}, { { 0.0, 60.0 }, { 39.0, 60.0 } }, 1.5);
    ASSERT_EQ (none.size(), 1u);
    EXPECT_EQ (none[0].confidence, 0.0);
    EXPECT_EQ (none[0].velocity, 60);

    EXPECT_TRUE (spectralScanToSegmentsNow (scanned.input, {}, { { 3.0, 60.0 } }, 1.5).empty()) << "one cell is no path";
    EXPECT_TRUE (spectralScanToSegmentsNow (scanned.input, {}, { { 3.2, 60.0 }, { 3.8, 60.0 } }, 1.5).empty())
        << "no whole column under the path";
}

TEST (AudioScanSegmentsToNotes, CopiesPointsAndTintsOnlyConfidenceUnderATenth)
{
    AudioScanSegment seg;
    seg.noteNumber = 57;
    seg.startBeat = 1.0;
    seg.lengthBeats = 0.5;
    seg.velocity = 90;
    AudioScanPoint handled;
    handled.time = 1.0;
    handled.value = 0.5;
    handled.hasHandles = true;
    handled.handleInX = -0.1;
    handled.handleInY = 0.2;
    AudioScanPoint plain;
    plain.handleOutX = 0.3;  // ignored without hasHandles
    seg.points = { plain, handled };

    const struct { double confidence; bool tinted; } cases[] { { 0.09, true }, { 0.1, false } };
    for (const auto& c : cases)
    {
        seg.confidence = c.confidence;
        const auto notes = audioScanSegmentsToNotes ({ seg }, true);
        ASSERT_EQ (notes.size(), 1u);
        const auto& note = notes[0];
        EXPECT_TRUE (note.ghosted);
        EXPECT_EQ (note.hasCustomColours, c.tinted) << c.confidence;
        if (c.tinted)
        {
            EXPECT_EQ (note.colourA, 0x80F59E0Bu);
            EXPECT_EQ (note.colourB, 0x80D97706u);
        }
        EXPECT_EQ (note.noteNumber, 57);
        EXPECT_EQ (note.velocity, 90);
        ASSERT_EQ (note.pitchPoints.size(), 2u);
        EXPECT_EQ (note.pitchPoints[0].handleOutX, 0.0);
        EXPECT_DOUBLE_EQ (note.pitchPoints[1].handleInX, -0.1);
        EXPECT_DOUBLE_EQ (note.pitchPoints[1].handleInY, 0.2);
        EXPECT_EQ (note.pressurePoints.size(), 2u);
        EXPECT_EQ (note.panPoints.size(), 2u);
    }
}

TEST (FitScanCurveHandles, SmoothsWhereTheCurveFitsAndStraightensWhereItStrays)
{
    // A gentle arc fits with handles; a sharp corner between two points does not.
    std::vector<AudioScanPoint> all;
    for (int i = 0; i <= 10; ++i)
    {
        AudioScanPoint p;
        p.time = i / 10.0;
        p.value = 0.5 * std::sin (p.time * juce::MathConstants<double>::pi);
        all.push_back (p);
    }
    auto reduced = std::vector<AudioScanPoint> { all[0], all[5], all[10] };
    fitScanCurveHandles (reduced, all, 0.08);
    EXPECT_TRUE (reduced[0].hasHandles);
    EXPECT_EQ (reduced[0].handleInX, 0.0);
    EXPECT_NEAR (reduced[0].handleOutX, 0.5 / 3.0, 1e-12);
    EXPECT_NEAR (reduced[1].handleOutY, 0.0, 1e-12) << "the top is flat: its slope is 0";

    all[3].value = 2.0;
    auto strayed = std::vector<AudioScanPoint> { all[0], all[5], all[10] };
    fitScanCurveHandles (strayed, all, 0.08);
    EXPECT_EQ (strayed[0].handleOutX, 0.0) << "the first span strays: it is straight";
    EXPECT_EQ (strayed[1].handleInX, 0.0);
}
