#include "roll/view/notes/ChopPreview.h"
#include "roll/view/notes/NoteLayerTestSupport.h"

namespace
{
/** A note of 10 beats from beat 4, chopped over 0.2 .. 0.8 at the positions 0 and 1. */
Note choppedNote()
{
    Note n;
    n.id = 9;
    n.noteNumber = 62;
    n.microPitch = 0.25;
    n.startBeat = 4.0;
    n.lengthBeats = 10.0;
    n.velocity = 100;
    n.hasChop = true;
    n.chop.rangeStart = 0.2;
    n.chop.rangeEnd = 0.8;
    n.chop.slicePositions = { 0.0, 1.0 };
    n.chop.gap = 0.1;
    return n;
}

struct Part
{
    double start, length;
    int velocity;
};

std::vector<Part> partsOf (const Note& note)
{
    ChopPreviewEntry entry;
    buildChopPreviewEntry (note, entry);
    std::vector<Part> parts;

    for (const auto& p : entry.parts)
        parts.push_back ({ p.startBeat, p.lengthBeats, p.velocity });

    return parts;
}
} // namespace

TEST (ChopPreview, ARangeWithOneSliceGivesLeadInSliceAndTail)
{
    const auto parts = partsOf (choppedNote());
    ASSERT_EQ (parts.size(), 3u);

    // Lead-in 0.2 of the length; one slice from 0.2 lasting 0.54 (0.6 less its 10 % gap); tail 0.2.
    EXPECT_DOUBLE_EQ (parts[0].start, 4.0);
    EXPECT_NEAR (parts[0].length, 2.0, 1e-9);
    EXPECT_NEAR (parts[1].start, 6.0, 1e-9);
    EXPECT_NEAR (parts[1].length, 5.4, 1e-9);
    EXPECT_NEAR (parts[2].start, 12.0, 1e-9);
    EXPECT_NEAR (parts[2].length, 2.0, 1e-9);

    for (const auto& p : parts)
        EXPECT_EQ (p.velocity, 100);
}

TEST (ChopPreview, SlicesComeFromRangesPositionsOrNothing)
{
    struct Case
    {
        const char* name;
        int mode;
        std::vector<double> positions;
        std::vector<ChopSettings::RhythmRange> ranges;
        double gap;
        size_t parts;   // lead-in and tail included
    };

    const Case cases[] = {
        { "positions", 0, { 0.0, 0.5, 1.0 }, {}, 0.0, 4 },
        { "mode 1 without ranges uses the positions", 1, { 0.0, 0.5, 1.0 }, {}, 0.0, 4 },
        { "mode 1 uses its ranges", 1, { 0.0, 1.0 }, { { 0.0, 0.3 }, { 0.4, 0.6 }, { 0.7, 1.0 } }, 0.0, 5 },
        { "mode 0 ignores ranges", 0, { 0.0, 1.0 }, { { 0.0, 0.3 }, { 0.4, 0.6 } }, 0.0, 3 },
        { "a full gap removes every slice", 0, { 0.0, 0.5, 1.0 }, {}, 1.0, 2 },
        { "one position bounds no slice", 0, { 0.5 }, {}, 0.0, 0 },
    };

    for (const auto& c : cases)
    {
        auto note = choppedNote();
        note.chop.mode = c.mode;
        note.chop.slicePositions = c.positions;
        note.chop.rhythmRanges = c.ranges;
        note.chop.gap = c.gap;

        ChopPreviewEntry entry;
        buildChopPreviewEntry (note, entry);
        EXPECT_EQ (entry.parts.size(), c.parts) << c.name;
        EXPECT_EQ (entry.built, c.parts > 0) << c.name;
    }

    // A range that starts at the note's start and ends at its end has no lead-in and no tail.
    auto whole = choppedNote();
    whole.chop.rangeStart = 0.0;
    whole.chop.rangeEnd = 1.0;
    EXPECT_EQ (partsOf (whole).size(), 1u);
}

TEST (ChopPreview, TheVelocityCurveScalesSlicesButNeverSilencesThem)
{
    auto note = choppedNote();
    note.chop.slicePositions = { 0.0, 0.5, 1.0 };
    note.chop.velocityPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };

    const auto silent = partsOf (note);
    ASSERT_EQ (silent.size(), 4u);
    EXPECT_EQ (silent[0].velocity, 100);   // the lead-in and tail keep the note's velocity
    EXPECT_EQ (silent[1].velocity, 1);
    EXPECT_EQ (silent[2].velocity, 1);
    EXPECT_EQ (silent[3].velocity, 100);

    note.chop.velocityPoints = { CurvePoint (0.0, 0.5), CurvePoint (1.0, 1.5) };
    const auto scaled = partsOf (note);
    EXPECT_EQ (scaled[1].velocity, 75);     // the slice's middle lies at 0.25 of the range
    EXPECT_EQ (scaled[2].velocity, 100);    // 1.25 is held to 1
}

TEST (ChopPreview, PartsTakeTheLookAndFollowTheCurveWithItsLfos)
{
    auto note = choppedNote();
    note.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 4.0) };
    note.pitchLfos.push_back (nvtest::wobble (note, 0.3, 0.7, 4.0, 1.0));
    note.ghosted = true;
    note.opacity = 0.7f;
    note.hasCustomColours = true;
    note.colourA = 0xFF123456;
    note.colourB = 0xFF654321;
    note.exprColourMode = 4;
    note.lineWidth = 0.5f;

    ChopPreviewEntry entry;
    buildChopPreviewEntry (note, entry);
    ASSERT_EQ (entry.parts.size(), 3u);

    for (const auto& part : entry.parts)
    {
        EXPECT_EQ (part.id, 0);
        EXPECT_EQ (part.noteNumber, 62);
        EXPECT_DOUBLE_EQ (part.microPitch, 0.25);
        EXPECT_TRUE (part.ghosted);
        EXPECT_FLOAT_EQ (part.opacity, 0.7f);
        EXPECT_EQ (part.colourA, 0xFF123456u);
        EXPECT_EQ (part.colourB, 0xFF654321u);
        EXPECT_EQ (part.exprColourMode, 4);
        EXPECT_FLOAT_EQ (part.lineWidth, 0.5f);
        EXPECT_FALSE (part.hasChop);
        EXPECT_TRUE (part.pitchLfos.empty());
        ASSERT_GE (part.pitchPoints.size(), 17u);
    }

    // The slice's curve is the note's, LFO included, over the slice's span: 0.2 .. 0.74.
    const auto& slice = entry.parts[1];
    for (const double t : { 0.0, 0.5, 1.0 })
        EXPECT_NEAR (evalPitchCurve (slice.pitchPoints, t), note.pitchOffsetAtNormalised (0.2 + 0.54 * t), 0.05) << t;

    // A slice that does not follow the curve glides straight across it.
    note.chop.followCurve = false;
    buildChopPreviewEntry (note, entry);
    ASSERT_EQ (entry.parts[1].pitchPoints.size(), 2u);
    EXPECT_NEAR (entry.parts[1].pitchPoints[1].value, note.pitchOffsetAtNormalised (0.74), 1e-9);
}

TEST (ChopPreview, CurveSamplesFollowTheSpanAndTheFastestLfo)
{
    Note plain;
    EXPECT_EQ (chopCurveSampleCount (plain, 1.0), 128);
    EXPECT_EQ (chopCurveSampleCount (plain, 0.05), 16);

    auto wobbly = choppedNote();
    wobbly.pitchPoints = { CurvePoint (0.0, 0.0) };
    wobbly.pitchLfos.push_back (nvtest::wobble (wobbly, 0.0, 0.5, 10.0, 1.0));   // 20 cycles per note length
    EXPECT_EQ (chopCurveSampleCount (wobbly, 1.0), 320);
    wobbly.pitchLfos.front().cycles = 1000.0;
    EXPECT_EQ (chopCurveSampleCount (wobbly, 1.0), 1024);
}

TEST (ChopPreview, TheCacheCutsAgainOnlyWhatAZoomOrAnEditChanged)
{
    nvtest::NoteLayerRig rig;
    auto& roll = rig.roll;
    // Every frame paints the note: the note layer's picture would keep it, and a moving view
    // stretches that picture, without asking the note for its parts.
    roll.notePaint.layerCache.enabled = false;
    auto note = choppedNote();
    note.startBeat = 1.0;
    note.lengthBeats = 8.0;
    const int id = rig.add (note);
    rig.paintLayer();

    auto& cache = roll.notePaint.chopPreviewCache;
    ASSERT_EQ (cache.count (id), 1u);
    EXPECT_TRUE (cache[id].built);
    EXPECT_EQ (cache[id].parts.size(), 3u);

    // A repaint uses the cached parts: a mark left on them stays.
    cache[id].parts.pop_back();
    rig.paintLayer();
    EXPECT_EQ (cache[id].parts.size(), 2u);

    // A horizontal zoom cuts again.
    roll.view.zoomX *= 1.5f;
    rig.paintLayer();
    EXPECT_EQ (cache[id].parts.size(), 3u);

    // A new version of the note copy that leaves the note as it was keeps its parts...
    cache[id].parts.pop_back();
    auto second = choppedNote();
    second.startBeat = 20.0;
    second.lengthBeats = 4.0;
    const int secondId = rig.add (second);
    rig.paintLayer();
    EXPECT_EQ (cache[id].parts.size(), 2u);
    EXPECT_EQ (roll.notePaint.chopPreviewCacheVersion, roll.noteCacheVersion);

    // ...one that changes its chop cuts it again, over the storage of its old parts.
    const auto* firstPart = cache[id].parts.data();
    auto changed = rig.cached (id);
    changed.chop.gap = 0.5;
    rig.processor.noteStore.replaceNote (id, changed);
    rig.paintLayer();
    ASSERT_EQ (cache[id].parts.size(), 3u);
    EXPECT_EQ (cache[id].parts.data(), firstPart);
    EXPECT_NEAR (cache[id].parts[1].lengthBeats, 8.0 * 0.6 * 0.5, 1e-9);

    // A note gone from the sketch lets its parts go once a version has passed without it.
    rig.processor.noteStore.removeNote (id);
    rig.paintLayer();
    rig.add (nvtest::solidNote (52, 30.0, 1.0));
    rig.paintLayer();
    EXPECT_EQ (cache.count (id), 0u);
    EXPECT_EQ (cache.count (secondId), 1u);
}

TEST (ChopPreview, AChoppedNoteIsDrawnAsItsPartsWithGapsBetweenThem)
{
    nvtest::NoteLayerRig rig;
    auto note = nvtest::solidNote (62, 1.0, 10.0, 0xFFEA580C);
    note.hasChop = true;
    note.chop.rangeStart = 0.2;
    note.chop.rangeEnd = 0.8;
    note.chop.slicePositions = { 0.0, 0.5, 1.0 };
    note.chop.gap = 0.5;
    rig.add (note);
    const auto image = rig.paintLayer();

    const int y = (int) rig.yOf (62.0);
    const auto colour = juce::Colour (0xFFEA580C);
    // Inside the lead-in, the first slice and the tail; in the first slice's gap, nothing.
    EXPECT_TRUE (nvtest::pixelIs (image, (int) rig.xOf (2.0), y, colour, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) rig.xOf (4.2), y, colour, 2));
    EXPECT_TRUE (nvtest::pixelIs (image, (int) rig.xOf (10.5), y, colour, 2));
    EXPECT_TRUE (nvtest::isTransparent (image, (int) rig.xOf (5.5), y));
}
