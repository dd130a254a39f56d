/*
 * Checks painted notes, mostly by their pixels: a test builds a rig around a roll, sets its tool,
 * selection, playback or scroll state, paints one note into an image and probes points placed by
 * beat and pitch through xOf and yOf. State has to be set before paintOne, which draws from it.
 * Expected colours are stacked up from the painting helpers' own alpha colours, and a label is
 * found by comparing two paintings of one note. Tests that loop over painting states build a fresh
 * rig for each case, so no roll state carries over.
 */
#include "roll/view/notes/NoteLayerTestSupport.h"
#include "roll/view/notes/RollNotePainting.h"
#include "voice/AudioScan.h"

// The note painter drawn note by note into transparent images, probed where its shapes lie: the
// first view of a 1400 x 850 roll has 42.3 px per beat and rows of 30 px.
namespace
{
using nvtest::kBlue;
using nvtest::openVisible;

/** Layers of colour composed over transparent, as the renderer blends them. */
juce::Colour composite (std::initializer_list<juce::Colour> layers)
{
    // The first layer listed lies lowest, since each one is laid over the result so far. Every
    // step rounds to 8 bits per channel, which is why comparisons with a composed colour leave a
    // small tolerance.
    juce::Colour result (0x00000000);

    for (const auto& layer : layers)
        result = result.overlaidWith (layer);

    return result;
}

// Uses the same atAlpha helper as the painting code, so the alpha of an expected shadow is clamped
// and rounded in one place.
juce::Colour black (double alpha) { return RollNotePainting::atAlpha (juce::Colours::black, alpha); }

/** The images differ at these pixels. */
std::vector<juce::Point<int>> differences (const juce::Image& a, const juce::Image& b)
{
    std::vector<juce::Point<int>> points;

    // Walks the bounds of a alone, so both images must have the same size; extra pixels of a
    // larger b would go unnoticed.
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                points.emplace_back (x, y);

    return points;
}

} // namespace

TEST (NotePainter, BodyAlphaForGhostsPlaybackScannedAudioAndSelection)
{
    struct Case
    {
        const char* name;
        bool ghosted, playing, hideGhosts, scan, selected;
        bool drawn;
        // Body alpha, which also scales both shadows. For a ghost they become 0.22 x 0.3 = 0.066
        // and 0.12 x 0.3 = 0.036. Over scanned audio a ghost stays at 0.3 and is not dimmed again
        // to 0.3 x 0.45 = 0.135.
        double d;
    };

    const Case cases[] = {
        { "plain", false, false, false, false, false, true, 1.0 },
        { "ghost", true, false, false, false, false, true, 0.3 },
        { "ghost while playing", true, true, false, false, false, true, 0.3 },
        { "ghost while playing with hideGhostsDuringPlayback", true, true, true, false, false, false, 0.0 },
        { "plain while playing with hideGhostsDuringPlayback", false, true, true, false, false, true, 1.0 },
        { "unselected over scanned audio", false, false, false, true, false, true, 0.45 },
        { "ghost over scanned audio", true, false, false, true, false, true, 0.3 },
        { "selected over scanned audio", false, false, false, true, true, true, 1.0 },
    };

    AudioScan scan;
    scan.setSpectrogram (std::vector<float> (AudioScan::kBins, 0.0f), { 0.0f }, 1, 0.0, 1.0, 120.0);
    // Stops here if the scan reports no data, because the three scan cases below rely on it.
    ASSERT_TRUE (scan.hasData());

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        auto& roll = rig.roll;
        // Reached through a global accessor rather than the rig, so each case writes it, false
        // included, and none depends on the value left by the case before.
        Settings::get().hideGhostsDuringPlayback = c.hideGhosts;
        roll.timeline.isPlaying = c.playing;
        roll.audioScan = c.scan ? &scan : nullptr;

        auto note = nvtest::solidNote (60, 2.0, 4.0, kBlue);
        note.id = 5;
        note.ghosted = c.ghosted;

        if (c.selected)
            roll.selection.selectedNoteIds = { 5 };

        const auto image = rig.paintOne (note, c.selected);

        if (! c.drawn)
        {
            // A hidden ghost must leave the whole image untouched, shadows included, not just its
            // middle pixel.
            EXPECT_EQ (nvtest::paintedPixels (image, image.getBounds()), 0) << c.name;
            continue;
        }

        // The body's middle, under both shadows.
        const auto fill = c.selected ? RollNotePainting::selectedNoteColour (note, {})
                                     : RollNotePainting::atAlpha (juce::Colour (kBlue), c.d);
        const auto expected = composite ({ black (0.22 * c.d), black (0.12 * c.d), fill });
        // The note runs from beat 2 to beat 6, so beat 4 is its middle, far from the edges where
        // antialiasing would change the colour.
        EXPECT_TRUE (nvtest::pixelIs (image, (int) rig.xOf (4.0), (int) rig.yOf (60.0), expected, 3)) << c.name;
    }
}

TEST (NotePainter, ANoteOutsideTheGridsColumnsDrawsNothingNotEvenHandles)
{
    // A selected curve whose handles reach far into the grid from either side.
    auto note = nvtest::bentNote (60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    // The id must match the one put into selectedNoteIds and selectedPoints below.
    note.id = 3;
    // Handle offsets count in note lengths from their point. This one lies 3 x 4 = 12 beats left
    // of beat 2, at beat -10, and the other 12 beats right of beat 6, at beat 18. Each would land
    // inside the grid in one of the scrolled cases, so a painter that culled the body but still
    // drew handles would fail.
    note.pitchPoints[0].handleInX = -3.0;
    note.pitchPoints[1].handleOutX = 3.0;

    const struct
    {
        const char* name;
        float scrollX;
        bool drawn;
    } cases[] = {
        { "inside", 0.0f, true },
        { "ending left of the grid", 10.0f, false },
        { "starting right of the grid", -40.0f, false },
    };

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        auto& roll = rig.roll;
        roll.view.scrollX = c.scrollX;
        roll.selection.selectedNoteIds = { 3 };
        roll.selection.selectedPoints.insert (3, 0);
        roll.selection.selectedPoints.insert (3, 1);

        const auto image = rig.paintOne (note, true);
        EXPECT_EQ (nvtest::paintedPixels (image, image.getBounds()) > 0, c.drawn) << c.name;
    }
}

TEST (NotePainter, OnlyASelectedFlatNoteGetsAHalo)
{
    // One rig serves all four paintings, with both ids in selectedNoteIds throughout. The
    // unselected painting still gets no halo, so the flag handed to paintOne decides here.
    nvtest::NoteLayerRig rig;
    auto plain = nvtest::solidNote (60, 2.0, 4.0, kBlue);
    plain.id = 1;
    auto curve = nvtest::bentNote (60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }, kBlue);
    curve.id = 2;
    rig.roll.selection.selectedNoteIds = { 1, 2 };

    // One pixel left of the body's edge, at half height: the 2 px halo at 0.3 x d, or nothing.
    const int left = (int) std::floor (rig.xOf (2.0)) - 1;
    const int middle = (int) rig.yOf (60.0);
    // 0.3 x 255 = 76.5, rounded to 77. The exact match also requires that no shadow reaches this
    // pixel.
    EXPECT_EQ (rig.paintOne (plain, true).getPixelAt (left, middle).getAlpha(), 77);
    EXPECT_EQ (rig.paintOne (plain, false).getPixelAt (left, middle).getAlpha(), 0);

    const auto selectedCurve = rig.paintOne (curve, true);
    EXPECT_TRUE (nvtest::isTransparent (selectedCurve, left - 1, middle));
    // The row is 30 px high, so a flat note's body would cover 13 px either side of the middle. A
    // transparent pixel 8 px up shows that the curve drew its thinner tube and no row-high body.
    EXPECT_TRUE (nvtest::isTransparent (selectedCurve, (int) rig.xOf (4.0), middle - 8));   // above the tube
    EXPECT_FALSE (nvtest::isTransparent (selectedCurve, (int) rig.xOf (4.0), middle));
}

TEST (NotePainter, LabelsNeedReadableRowsAndStopBeforeTheCurve)
{
    // Labels are what Clean UI takes away.
    const auto labelPixels = [] (float rowHeight, const Note& note) {
        nvtest::NoteLayerRig rig;
        // Turns a wanted row height into the zoom that gives it, with 128 rows sharing 750 px at
        // zoom 1: 20 px rows need 20 x 128 / 750 = 3.41.
        rig.roll.view.zoomY = rowHeight * 128.0f / 750.0f;
        const auto withLabel = rig.paintOne (note, false);
        // Set between two paintings by the same rig, so the pixels that differ are the label's.
        rig.roll.tools.cleanUi = true;
        return differences (withLabel, rig.paintOne (note, false));
    };

    const auto plain = nvtest::solidNote (60, 2.0, 6.0);
    EXPECT_TRUE (labelPixels (8.0f, plain).empty());
    EXPECT_FALSE (labelPixels (20.0f, plain).empty());

    // A curve whose first point lies at 10 % of the note: the label stays left of x + 0.1 w - 4.
    const auto curve = nvtest::bentNote (60, 2.0, 10.0, { { 0.1, 0.0 }, { 1.0, 0.0 } });
    const auto label = labelPixels (30.0f, curve);
    ASSERT_FALSE (label.empty());

    nvtest::NoteLayerRig rig;
    // At 42.3 px per beat the 10-beat note is 423 px wide, so the label has to end before 42.3 - 4
    // = 38.3 px from the note's left edge.
    const float x = rig.xOf (2.0), w = rig.xOf (12.0) - x;

    for (const auto& p : label)
        ASSERT_LT ((float) p.x, x + 0.1f * w - 4.0f) << p.toString();
}

TEST (NotePainter, HandlesShowUnderPencilAndPointOnlyAndNeverOnABentSegment)
{
    auto note = nvtest::bentNote (60, 2.0, 8.0, { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    note.id = 4;
    note.pitchPoints[1].handleOutX = 0.1;
    note.pitchPoints[1].handleOutY = 3.0;   // three rows above the curve, clear of everything else

    const auto paintWith = [&note] (int tool, bool bending, int bendIndex, juce::Point<int> probe) {
        nvtest::NoteLayerRig rig;
        auto& roll = rig.roll;
        roll.tools.currentTool = tool;
        // The note itself is painted unselected; its selected middle point is enough to bring up
        // the handles.
        roll.selection.selectedPoints.insert (4, 1);
        roll.gestures.segmentBendActive = bending;
        roll.gestures.segmentBendNoteId = 4;
        roll.gestures.segmentBendIndex = bendIndex;
        return rig.paintOne (note, false).getPixelAt (probe.x, probe.y);
    };

    nvtest::NoteLayerRig rig;
    const float px = rig.xOf (6.0), w = rig.xOf (10.0) - rig.xOf (2.0);
    // The handle's dot lies 0.1 of the note's width right of its point, about 34 px, and 3 rows of
    // 30 px = 90 px above it.
    const juce::Point<int> centre ((int) (px + 0.1f * w), (int) (rig.yOf (60.0) - 3.0f * 30.0f));
    const juce::Colour orange (0xFFF97316);

    for (int tool = 0; tool < 8; ++tool)
    {
        const auto colour = paintWith (tool, false, -1, centre);
        EXPECT_EQ (colour == orange, tool <= 1) << tool;
    }

    // 8 px across: 3 px from the centre is the dot, 6 px is beyond its rim.
    EXPECT_EQ (paintWith (1, false, -1, centre + juce::Point<int> (3, 0)), orange);
    EXPECT_EQ (paintWith (1, false, -1, centre + juce::Point<int> (6, 0)).getAlpha(), 0);

    // Bending the segment 0..1 or 1..2 hides the point's handles; bending another does not.
    EXPECT_EQ (paintWith (0, true, 0, centre).getAlpha(), 0);
    EXPECT_EQ (paintWith (0, true, 1, centre).getAlpha(), 0);
    EXPECT_EQ (paintWith (0, true, 2, centre), orange);
}

TEST (NotePainter, LfoMarksTraceTheCurveOnlyWhileStillAndNotUnderTheDialogsLfo)
{
    auto note = nvtest::bentNote (60, 2.0, 8.0, { { 0.0, 0.0 }, { 1.0, 1.0 } });
    note.id = 6;
    note.pitchLfos.push_back (nvtest::wobble (note, 0.2, 0.8, 4.0, 1.0));

    const struct
    {
        const char* name;
        bool playing;
        int dialogNote, dialogLfo;
        bool marked;
    } cases[] = {
        { "still", false, -1, -1, true },
        { "playing", true, -1, -1, false },
        { "its LFO in the dialog", false, 6, 0, false },
        { "another note's LFO in the dialog", false, 7, 0, true },
    };

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        auto& roll = rig.roll;
        roll.timeline.isPlaying = c.playing;
        // The dialog is open in all four cases, so the marks hide because its note and LFO indices
        // match, not because it is visible.
        openVisible (roll.dialogs.lfoDialog);
        roll.selection.lfoDialogNoteId = c.dialogNote;
        roll.selection.lfoDialogLfoIndex = c.dialogLfo;

        rig.paintOne (note, false);
        // Read from the painter's own sample count, not from pixels, as the marks lie on the
        // curve's body. The fresh rig keeps earlier cases out of the count.
        EXPECT_EQ (roll.notePaint.samples.lfoMarks > 0, c.marked) << c.name;
    }
}

TEST (NotePainter, TheLinkTintColoursFlatNotesOnly)
{
    // The curve's points both sit at pitch 0, so its tube runs through the same probed pixel as
    // the flat body and both kinds can be checked there.
    for (const bool curved : { false, true })
    {
        auto note = curved ? nvtest::bentNote (60, 2.0, 4.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }, kBlue)
                           : nvtest::solidNote (60, 2.0, 4.0, kBlue);

        nvtest::NoteLayerRig rig;
        const auto plain = rig.paintOne (note, false);
        // Has to come after the plain painting, which is the reference the tint is measured
        // against.
        rig.roll.paintState.linkSourceColour = 0xFFFF0000;
        const auto tinted = rig.paintOne (note, false);

        const int x = (int) rig.xOf (4.0), y = (int) rig.yOf (60.0);
        EXPECT_EQ (plain.getPixelAt (x, y) != tinted.getPixelAt (x, y), ! curved) << curved;

        if (! curved)
        {
            // The source colour is opaque red, yet it is expected at alpha 0x47, 71 of 255 or
            // about 0.28, laid over the already painted body.
            EXPECT_TRUE (nvtest::pixelIs (tinted, x, y,
                                          composite ({ plain.getPixelAt (x, y), juce::Colour (0x47FF0000) }), 3));
        }
    }
}
