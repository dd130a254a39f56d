#include "roll/view/notes/NoteLayerTestSupport.h"
#include "roll/view/notes/SharedBendPreview.h"

namespace
{
Note at (int id, double start, double length, CurvePointList points, bool ghosted = false)
{
    Note n;
    n.id = id;
    n.startBeat = start;
    n.lengthBeats = length;
    n.pitchPoints = std::move (points);
    n.ghosted = ghosted;
    return n;
}

const CurvePointList kFlatCurve { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) };
const CurvePointList kRise { CurvePoint (0.0, 0.0), CurvePoint (1.0, 2.0) };

/** The shared-bend previews alone, for the notes, into a transparent image. */
juce::Image paintBands (nvtest::NoteLayerRig& rig, const std::vector<Note>& notes)
{
    for (const auto& n : notes)
        rig.add (n);

    auto image = rig.blank();
    juce::Graphics g (image);
    rig.roll.notePaint.samples = {};
    rig.roll.paintSharedBendPreviews (g, rig.roll.noteCache);
    return image;
}

int paintedIn (const juce::Image& image)
{
    return nvtest::paintedPixels (image, image.getBounds());
}
} // namespace

TEST (SharedBendPreview, ACurvedNoteBeatsAFlatOneThenTheLaterStartThenTheLargerId)
{
    struct Case
    {
        const char* name;
        Note a, b;
        bool aDrives;
    };

    const Case cases[] = {
        { "curved over flat, even when the flat one starts later", at (1, 0.0, 4.0, kRise), at (2, 1.0, 4.0, {}), true },
        { "flat under curved", at (1, 2.0, 4.0, {}), at (2, 0.0, 4.0, kRise), false },
        { "the later start", at (1, 1.0, 4.0, kRise), at (2, 0.0, 4.0, kRise), true },
        { "equal starts: the larger id", at (7, 0.0, 4.0, kRise), at (3, 0.0, 4.0, kRise), true },
        { "equal starts, smaller id", at (3, 0.0, 4.0, kRise), at (7, 0.0, 4.0, kRise), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (drivesSharedBendBefore (c.a, c.b), c.aDrives) << c.name;
        EXPECT_EQ (drivesSharedBendBefore (c.b, c.a), ! c.aDrives) << c.name;
    }
}

TEST (SharedBendPreview, ThePlayedPitchIsTheDriversOwnAndZeroWhereNoNoteSounds)
{
    const std::vector<Note> notes { at (1, 0.0, 4.0, { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) }),
                                    at (2, 2.0, 4.0, kRise),
                                    at (3, 3.0, 4.0, { CurvePoint (0.0, 5.0), CurvePoint (1.0, 5.0) }, true) };

    EXPECT_DOUBLE_EQ (sharedBendPitchAt (notes, 1.0), 1.0);      // the first note alone
    EXPECT_DOUBLE_EQ (sharedBendPitchAt (notes, 3.0), 0.5);      // the later start drives; the ghost never does
    EXPECT_DOUBLE_EQ (sharedBendPitchAt (notes, 6.0), 2.0);      // the end of a note still covers its beat
    EXPECT_DOUBLE_EQ (sharedBendPitchAt (notes, 6.5), 0.0);      // only the ghost sounds here
    EXPECT_DOUBLE_EQ (sharedBendPitchAt (notes, -1.0), 0.0);
}

TEST (SharedBendPreview, TheDriversOverlappingANoteAreFoundByStart)
{
    const std::vector<Note> notes { at (1, 0.0, 10.0, kRise), at (2, 3.0, 1.0, kRise), at (3, 12.0, 1.0, {}),
                                    at (4, 5.0, 1.0, kRise, true), at (5, 4.5, 0.5, {}) };
    SharedBendDrivers drivers;
    drivers.rebuild (notes);
    EXPECT_TRUE (drivers.anyCurved());

    std::vector<const Note*> found;
    drivers.collectOverlapping (4.0, 6.0, found);

    std::vector<int> ids;
    for (const auto* n : found)
        ids.push_back (n->id);

    EXPECT_EQ (ids, (std::vector<int> { 1, 2, 5 }));   // the ghost never drives; note 3 starts after

    drivers.rebuild (std::vector<Note> { at (1, 0.0, 1.0, {}), at (2, 0.0, 1.0, kRise, true) });
    EXPECT_FALSE (drivers.anyCurved());
}

TEST (SharedBendPreview, ANoteBentByAnotherGetsAFaintBandAroundThePlayedPitch)
{
    nvtest::NoteLayerRig rig;
    // Note A (flat curve) from beat 1; note B rises 2 semitones from beat 3: over 3 .. 7 the wheel
    // follows B, so A is drawn a band above its row there.
    auto a = nvtest::bentNote (60, 1.0, 6.0, { { 0.0, 0.0 }, { 1.0, 0.0 } });
    auto b = nvtest::bentNote (55, 3.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    const auto image = paintBands (rig, { a, b });

    const float rowH = rig.geometry().getRowHeight();
    const float played = rig.yOf (60.0) - 1.0f * rowH;     // B's offset at beat 5 is 1 semitone
    const int x = (int) rig.xOf (5.0);

    // Inside the band, between its dashed centre line and edges: the band alone, at 31 / 255.
    EXPECT_EQ (image.getPixelAt (x, (int) (played - rowH / 4.0f)).getAlpha(), 31);
    EXPECT_EQ (image.getPixelAt (x, (int) (played + rowH / 4.0f)).getAlpha(), 31);
    // B plays its own curve everywhere: nothing around its row.
    EXPECT_TRUE (nvtest::isTransparent (image, (int) rig.xOf (6.0), (int) (rig.yOf (55.0) - 1.5f * rowH)));
    EXPECT_TRUE (nvtest::isTransparent (image, (int) rig.xOf (6.0), (int) rig.yOf (55.0)));

    // The centre line is dashed: along it some pixels are darker than the band, some are not.
    int dashPixels = 0, bandPixels = 0;

    for (int px = (int) rig.xOf (3.5); px < (int) rig.xOf (6.5); ++px)
    {
        const double beat = rig.geometry().xToBeat ((float) px + 0.5f);
        const float lineY = rig.yOf (60.0) - rowH * (float) ((beat - 3.0) / 4.0 * 2.0);
        const int alpha = image.getPixelAt (px, (int) lineY).getAlpha();
        dashPixels += alpha > 60 ? 1 : 0;
        bandPixels += alpha == 31 ? 1 : 0;
    }

    EXPECT_GT (dashPixels, 10);
    EXPECT_GT (bandPixels, 10);
}

TEST (SharedBendPreview, NothingIsDrawnWhereEveryNotePlaysItsOwnCurve)
{
    struct Case
    {
        const char* name;
        std::vector<Note> notes;
        bool drawn;
    };

    const auto flatAt = [] (int pitch, double start, double length, double value) {
        return nvtest::bentNote (pitch, start, length, { { 0.0, value }, { 1.0, value } });
    };
    auto ghostDriver = nvtest::bentNote (55, 3.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } });
    ghostDriver.ghosted = true;
    auto ghostBent = flatAt (60, 1.0, 6.0, 0.0);
    ghostBent.ghosted = true;

    const Case cases[] = {
        { "a single note", { nvtest::bentNote (60, 1.0, 6.0, { { 0.0, 0.0 }, { 1.0, 3.0 } }) }, false },
        { "a difference of 0.05 semitone", { flatAt (60, 1.0, 6.0, 0.0), flatAt (55, 3.0, 4.0, 0.05) }, false },
        { "a difference of 0.06 semitone", { flatAt (60, 1.0, 6.0, 0.0), flatAt (55, 3.0, 4.0, 0.06) }, true },
        { "no curved note", { nvtest::solidNote (60, 1.0, 6.0), nvtest::solidNote (55, 3.0, 4.0) }, false },
        { "a ghost does not drive", { nvtest::solidNote (60, 1.0, 6.0), ghostDriver }, false },
        { "a ghost is not bent", { ghostBent, nvtest::bentNote (55, 3.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } }) }, false },
        { "a flat note follows a curved one that started earlier",
          { nvtest::bentNote (55, 1.0, 6.0, { { 0.0, 0.0 }, { 1.0, 2.0 } }), nvtest::solidNote (60, 3.0, 2.0) }, true },
    };

    for (const auto& c : cases)
    {
        nvtest::NoteLayerRig rig;
        const auto image = paintBands (rig, c.notes);
        EXPECT_EQ (paintedIn (image) > 0, c.drawn) << c.name;
    }

    // Without a curved note the previews stop before sampling anything.
    nvtest::NoteLayerRig rig;
    paintBands (rig, { nvtest::solidNote (60, 1.0, 6.0), nvtest::solidNote (55, 3.0, 4.0) });
    EXPECT_EQ (rig.roll.notePaint.samples.sharedBend, 0);
}

TEST (SharedBendPreview, TheLayerDrawsThemOnlyInPitchWheelOutput)
{
    for (const int mode : { 0, 1 })
    {
        nvtest::NoteLayerRig rig;
        rig.processor.setMidiOutputMode (mode);
        rig.add (nvtest::bentNote (60, 1.0, 6.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }));
        rig.add (nvtest::bentNote (55, 3.0, 4.0, { { 0.0, 0.0 }, { 1.0, 2.0 } }));
        const auto image = rig.paintLayer();

        // Above note A's row at beat 5, where only the band can be.
        const float y = rig.yOf (60.0) - 1.0f * rig.geometry().getRowHeight() - 7.0f;
        EXPECT_EQ (image.getPixelAt ((int) rig.xOf (5.0), (int) y).getAlpha() > 0, mode == 1) << mode;
    }
}
