#include "roll/view/notes/NoteLayerTestSupport.h"
#include "support/ComponentSnapshot.h"

// The whole roll with a sketch of every kind of note, as a person sees it: in MPE and in
// pitch-wheel output (where the shared bend shows), for review.
namespace
{
void fillReviewSketch (nvtest::NoteLayerRig& rig)
{
    using nvtest::bentNote;
    using nvtest::solidNote;
    auto& roll = rig.roll;

    // Plain notes, one selected, one ghosted.
    rig.add (solidNote (67, 0.0, 2.0));
    const int selectedPlain = rig.add (solidNote (65, 2.0, 1.5, 0xFFDC2626));
    auto ghost = solidNote (64, 0.5, 3.0);
    ghost.ghosted = true;
    rig.add (ghost);

    // Theme-coloured notes with curves; the second selected with handles on a point.
    Note theme;
    theme.noteNumber = 62;
    theme.startBeat = 4.0;
    theme.lengthBeats = 3.0;
    theme.pitchPoints = { CurvePoint (0.1, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 2.0) };
    theme.pitchPoints[1].handleInX = -0.15;
    theme.pitchPoints[1].handleOutX = 0.15;
    theme.pitchPoints[1].handleOutY = 0.5;
    const int selectedCurve = rig.add (theme);
    theme.noteNumber = 58;
    theme.startBeat = 5.0;
    rig.add (theme);

    // Expression gradients: pressure along a curve, and velocity.
    auto pressure = bentNote (60, 8.0, 4.0, { { 0.0, 0.0 }, { 0.6, -1.0 }, { 1.0, 1.0 } });
    pressure.hasCustomColours = false;
    pressure.exprColourMode = 4;
    pressure.pressurePoints = { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) };
    pressure.pressureEdited = true;
    rig.add (pressure);
    auto velocity = solidNote (57, 8.0, 3.0);
    velocity.exprColourMode = 1;
    velocity.velocity = 40;
    rig.add (velocity);

    // A width-source ribbon (pressure sets the thickness).
    auto ribbon = bentNote (55, 12.5, 4.0, { { 0.0, 0.0 }, { 1.0, 0.5 } }, 0xFF059669);
    ribbon.pressurePoints = { CurvePoint (0.0, 0.1), CurvePoint (0.5, 1.0), CurvePoint (1.0, 0.2) };
    ribbon.pressureEdited = true;
    rig.add (ribbon);

    // A note with a pitch LFO over its middle.
    auto lfoNote = bentNote (66, 13.0, 6.0, { { 0.0, 0.0 }, { 1.0, 0.0 } }, 0xFF7C3AED);
    lfoNote.pitchLfos.push_back (nvtest::wobble (lfoNote, 0.25, 0.85, 6.0, 0.8));
    rig.add (lfoNote);

    // A chopped curve: a lead-in, four slices and a tail, quieter towards the end.
    auto chopped = bentNote (61, 19.5, 6.0, { { 0.0, 0.0 }, { 0.5, 1.5 }, { 1.0, -0.5 } }, 0xFFEA580C);
    chopped.hasChop = true;
    chopped.chop.rangeStart = 0.15;
    chopped.chop.rangeEnd = 0.85;
    chopped.chop.slicePositions = { 0.0, 0.25, 0.5, 0.75, 1.0 };
    chopped.chop.gap = 0.3;
    chopped.chop.velocityPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 0.3) };
    rig.add (chopped);

    // Two overlapping bends: in pitch-wheel output the later one drives the wheel.
    rig.add (bentNote (53, 20.0, 5.0, { { 0.0, 0.0 }, { 1.0, 2.0 } }, 0xFF0EA5E9));
    rig.add (bentNote (50, 22.0, 4.0, { { 0.0, 0.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } }, 0xFFDB2777));
    rig.add (solidNote (69, 26.5, 4.0, 0xFF16A34A));

    roll.selection.focusNoteId = selectedCurve;
    roll.selection.selectedNoteIds = { selectedPlain, selectedCurve };
    roll.selection.selectedPoints.insert (selectedCurve, 1);
    roll.selection.hoverPointNoteId = selectedCurve;
    roll.selection.hoverPointIndex = 2;
}
} // namespace

TEST (NoteLayerSnapshot, WritesTheSketchInMpeAndPitchWheelOutputForReview)
{
    for (const int outputMode : { 0, 1 })
    {
        nvtest::NoteLayerRig rig;
        Settings::get().assignWidthSrc = 1;
        rig.processor.setMidiOutputMode (outputMode);
        fillReviewSketch (rig);

        const auto name = juce::String ("note-layer-") + (outputMode == 1 ? "pitch-wheel" : "mpe");
        const auto image = nvtest::saveComponentSnapshot (rig.roll, name);
        EXPECT_EQ (image.getWidth(), 1400);
        EXPECT_EQ (image.getHeight(), 850);
        EXPECT_TRUE (nvtest::testOutputFolder().getChildFile (name + ".png").existsAsFile());

        // Only pitch-wheel output bends the early note along the later one's curve.
        EXPECT_EQ (rig.roll.notePaint.samples.sharedBend > 0, outputMode == 1);
    }
}
