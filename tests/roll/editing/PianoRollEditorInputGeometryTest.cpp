#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollInputMath.h"

// Pixels to pitches for the input, the small value maps, the gesture kind's processor mirror and
// the view's scrolling near the grid's edges.

namespace nvtest
{
class PianoRollEditorInputGeometry : public RollEditingFixture {};

TEST_F (PianoRollEditorInputGeometry, PointerToPitchAndStrips)
{
    // A row's top edge reads as its pitch; so does its centre once centred.
    EXPECT_DOUBLE_EQ (roll.yToPitchFractional (yAt (60) - 10.0f), 60.0);
    EXPECT_DOUBLE_EQ (roll.yToPitchFractional (yAt (60)), 59.5);
    EXPECT_DOUBLE_EQ (roll.yToPitchCentred (yAt (60)), 60.0);
    EXPECT_DOUBLE_EQ (roll.pixelsToPitchDelta (-40.0f), 2.0);

    EXPECT_FALSE (roll.isPitchDivisionActive());
    EXPECT_DOUBLE_EQ (roll.getPitchStepSemitones(), 1.0);
    roll.scale.pitchDivisions = 24;
    EXPECT_TRUE (roll.isPitchDivisionActive());
    EXPECT_DOUBLE_EQ (roll.getPitchStepSemitones(), 0.5);
    EXPECT_DOUBLE_EQ (roll.snapPitchDeltaToDivision (60.0, 0.3), 0.5);

    // MIDI 127's row starts 55 rows above the grid's top; MIDI 0's row ends far below.
    EXPECT_TRUE (roll.isOutsidePitchRange (roll.pitchToY (127) - 1.0f));
    EXPECT_FALSE (roll.isOutsidePitchRange (roll.pitchToY (127)));
    EXPECT_TRUE (roll.isOutsidePitchRange (roll.pitchToY (0) + 20.0f));

    EXPECT_TRUE (roll.isOnKeyboardEdge (40.0f, 300.0f));
    EXPECT_FALSE (roll.isOnKeyboardEdge (46.0f, 300.0f));
    EXPECT_FALSE (roll.isOnKeyboardEdge (40.0f, 99.0f));
}

TEST_F (PianoRollEditorInputGeometry, ValueMaps)
{
    struct Case { double in, out; };

    for (const auto& c : { Case { 2.95, 3.0 }, Case { 3.1, 3.0 }, Case { 3.2, 3.2 }, Case { 0.95, 1.0 }, Case { 0.5, 0.5 }, Case { 0.1, 0.1 } })
        EXPECT_DOUBLE_EQ (RollInputMath::snapNearWholeNumber (c.in), c.out) << c.in;

    EXPECT_FLOAT_EQ (RollInputMath::sliderToLineWidth (-1.0f), 0.02f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderToLineWidth (0.5f), 0.02f + 1.98f * 0.25f);
    EXPECT_FLOAT_EQ (RollInputMath::sliderToLineWidth (3.0f), 2.0f);

    // A gesture zoom from outside 0.5 .. 8 (zoom to fit, the game controller) never jumps back
    // into that range against the gesture's direction.
    struct Zoom { float current, proposed, out; };

    for (const auto& c : { Zoom { 4.0f, 10.0f, 8.0f }, Zoom { 4.0f, 0.1f, 0.5f }, Zoom { 14.0f, 18.0f, 14.0f },
                           Zoom { 14.0f, 10.0f, 10.0f }, Zoom { 0.3f, 0.2f, 0.3f }, Zoom { 0.3f, 0.4f, 0.4f } })
        EXPECT_FLOAT_EQ (RollInputMath::clampGestureZoomY (c.current, c.proposed), c.out) << c.current << " -> " << c.proposed;
}

TEST_F (PianoRollEditorInputGeometry, OnlyResizesAndMovesRaiseTheProcessorsGestureFlag)
{
    for (int kind = 1; kind <= 15; ++kind)
    {
        const bool raised = roll.setEditGesture (kind);
        EXPECT_EQ (raised, kind == 3 || kind == 4) << kind;
        EXPECT_EQ (processor.processorGestureFlag.load(), raised) << kind;
        roll.clearEditGesture();
        EXPECT_EQ (roll.gestures.editGestureKind, 0);
        EXPECT_FALSE (processor.processorGestureFlag.load());
    }

    // A box selection keeps the view it started from.
    roll.view.scrollX = 3.0f;
    roll.setEditGesture (12);
    EXPECT_FLOAT_EQ (roll.noteGestures.boxSavedScrollX, 3.0f);
    EXPECT_TRUE (roll.noteGestures.boxRestoreView);
}

TEST_F (PianoRollEditorInputGeometry, TheViewScrollsDeeperIntoTheEdgeZonesFaster)
{
    // The grid spans x 46..846 and y 100..560.
    roll.view.scrollX = 4.0f;
    roll.autoScrollNearEdges (846.0f, 300.0f, false);   // the right edge: the whole zone deep
    EXPECT_FLOAT_EQ (roll.view.scrollX, 4.35f);

    roll.autoScrollNearEdges (46.0f + 30.0f, 300.0f, true);   // half into the left zone
    EXPECT_FLOAT_EQ (roll.view.scrollX, 4.35f - 0.25f * 0.35f);

    roll.autoScrollNearEdges (400.0f, 560.0f, true);   // horizontal only: the bottom zone is left alone
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.0f);

    roll.autoScrollNearEdges (400.0f, 560.0f, false);
    EXPECT_FLOAT_EQ (roll.view.scrollY, 55.3f);

    // Never before the start nor past the timeline's end (64 beats, 8 shown).
    roll.view.scrollX = 0.1f;
    roll.autoScrollNearEdges (0.0f, 300.0f, false);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 0.0f);
    roll.view.scrollX = 55.9f;
    roll.autoScrollNearEdges (900.0f, 300.0f, false);
    EXPECT_FLOAT_EQ (roll.view.scrollX, 56.0f);
}
} // namespace nvtest
