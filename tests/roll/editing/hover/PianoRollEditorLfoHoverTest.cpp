/*
 * Puts notes with one known LFO into the store, optionally marks that LFO as active, and reads the
 * cursor and the control slot after each move. Positions come from the roll's own geometry, and
 * ASSERT lines first prove that the pointer would really meet the badge, line or point in
 * question, so a failure afterwards is about priority or text and not about a missed target.
 */
#include "roll/editing/hover/HoverFixture.h"
#include "ui/foundation/WaveformCanvas.h"

// The pointer over pitch LFOs on the notes: the active LFO first, then the badges, lines and the
// speed lane, in that order, with the texts of the control slot.

namespace nvtest
{
namespace
{
const juce::String kDepth = "LFO Depth  |  Drag up/down: depth  -  sideways: rate (Alt = free)";
const juce::String kEnvelopeAlt = "LFO envelope  |  Alt+Click: add point with handles";
const juce::String kTap = "LFO Speed  |  Drag: cycles (Alt = free)  -  Tap: edit on note  -  Dbl-click: window";
const juce::String kSpeedLane = "LFO Speed  |  Click: add point (Alt = no snap)  -  Dbl-click: window";
} // namespace

class PianoRollEditorLfoHover : public HoverFixture
{
public:
    /** Pitch 60 from the beat for 4 beats with one LFO over its middle half, 1 semitone deep. */
    int addNoteWithLfo (double startBeat, int pitch = 60, CurvePointList pitchPoints = {})
    {
        // Starting at beat 1 the note runs to beat 5, and the LFO from 0.25 to 0.75 covers beats 2
        // to 4, one cycle per beat. The two depth points are equal, so the depth stays level.
        const int id = addNote (pitch, startBeat, 4.0, pitchPoints);
        CurveLfo lfo;
        lfo.startT = 0.25;
        lfo.endT = 0.75;
        lfo.cycles = 2.0;
        lfo.depth = 1.0;
        lfo.shapePoints = makeDefaultSinePoints();
        lfo.depthPoints = { CurvePoint (0.0, 1.0), CurvePoint (1.0, 1.0) };
        store().setPitchLfo (id, lfo);
        roll.reanchorNoteLfos (id);
        // Synced last, because cached() and the hit tests read the cached note and not the store.
        roll.syncNoteCache();
        return id;
    }

    // Makes the note's first LFO the active one and focuses the note with it.
    void activate (int id)
    {
        roll.lfoEdit.lfoEditNoteId = id;
        roll.lfoEdit.lfoEditIndex = 0;
        roll.selection.focusNoteId = id;
    }

    // Dereferences the lookup's result, so the id must belong to a note already in the cache.
    const Note& cached (int id) { return *roll.findCachedNote (id); }
    float lineY (int id, float x) { return roll.getLfoEnvelopeY (cached (id), 0, x); }
};

TEST_F (PianoRollEditorLfoHover, WithAnActiveLfoAPitchPointGivesThePointCursorAndNoText)
{
    const int id = addNoteWithLfo (1.0, 60, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    activate (id);
    const juce::Point<float> point (xAt (1.0), yAt (60));
    ASSERT_TRUE (roll.findPitchPointAt (point.x, point.y).isHit());

    // The phase button drawn over the point does not take it.
    roll.curveOverlays.lfoFlipButton = juce::Rectangle<float> (20, 20).withCentre (point);
    // Old text is planted so that the empty slot below proves the move cleared it, rather than
    // that nothing was ever written.
    roll.hints.hoverHintText = "left from before";
    mouse.move (point.x, point.y);

    EXPECT_TRUE (cursorIs (roll.cursors.pointCursor));
    EXPECT_TRUE (hoverHint().isEmpty());

    // The button reaches 10 px from its centre, so 12 px off on both axes is 2 px outside it.
    mouse.move (point.x + 12.0f, point.y - 12.0f);   // the button alone, within its 3 px growth
    EXPECT_EQ (hoverHint(), "LFO phase  |  Click: flip the waveform vertically");
}

TEST_F (PianoRollEditorLfoHover, TheTapTextShowsOnlyWithNoActiveLfoAndOffTheNotes)
{
    const int id = addNoteWithLfo (1.0);
    roll.selection.focusNoteId = id;   // the badges of notes in focus answer
    const auto badge = *roll.getLfoBadgePosition (cached (id), 0);
    const float x = badge.x, y = badge.yTop;
    ASSERT_TRUE (roll.findLfoBadgeAt (x, y).isHit());
    ASSERT_FALSE (roll.hitTestCachedNotes (x, y)) << "the badge's top stands above the note";

    mouse.move (x, y);
    EXPECT_EQ (hoverHint(), kTap);
    EXPECT_TRUE (cursorIs (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (roll.lfoEdit.lfoCyclesHoverNoteId, id);

    // Same spot, but with the LFO active the text no longer offers the tap that opens it for
    // editing.
    activate (id);
    mouse.move (x, y);
    EXPECT_EQ (hoverHint(), "LFO Speed  |  Drag: cycles (Alt = free)  -  Dbl-click: window");
}

TEST_F (PianoRollEditorLfoHover, AltOverTheActiveLfosLineOffersAPointAndOverAnothersItsDepth)
{
    const int active = addNoteWithLfo (1.0, 60);
    const int other = addNoteWithLfo (1.0, 66, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
    activate (active);
    // A selected stretch of its curve under the LFO shows its handles too.
    roll.selection.selectedSegments = { { other, 0 }, { other, 1 }, { other, 2 } };
    // Beat 2.5 lies under both LFOs. The notes are 6 semitones apart and the LFOs only 1 deep, so
    // the two lines are well separated.
    const float x = xAt (2.5);
    const float activeY = std::round (lineY (active, x));
    const float otherY = std::round (lineY (other, x));
    ASSERT_EQ (roll.findLfoEnvelopeLineAt (x, activeY).noteId, active);
    ASSERT_EQ (roll.findLfoEnvelopeLineAt (x, otherY).noteId, other);
    ASSERT_FALSE (roll.hitTestCachedNotes (x, activeY));

    mouse.move (x, activeY, RollMouseDriver::alt());
    EXPECT_EQ (hoverHint(), kEnvelopeAlt);
    EXPECT_TRUE (cursorIs (juce::MouseCursor::PointingHandCursor));

    mouse.move (x, activeY);
    EXPECT_EQ (hoverHint(), kDepth);
    EXPECT_TRUE (cursorIs (juce::MouseCursor::UpDownResizeCursor));

    // Alt changes nothing here: adding a point is offered on the active LFO's line only.
    mouse.move (x, otherY, RollMouseDriver::alt());
    EXPECT_EQ (hoverHint(), kDepth);
}

TEST_F (PianoRollEditorLfoHover, TheSpeedLaneReachesThreePixelsAboveAndBelowButNotPastItsEnds)
{
    // The bounds alone make the lane answer; no note is added and no LFO is active.
    roll.lfoEdit.lfoSpeedEditorBounds = { 300, 150, 200, 30 };

    struct Case
    {
        float x, y;
        bool inLane;
    };

    // Growing y 150 to 180 by 3 px gives 147 up to but not including 183. Across, nothing is
    // added: x 300 is in, 500 is out.
    const Case cases[] = {
        { 400, 147, true }, { 400, 146, false }, { 400, 182, true }, { 400, 183, false },
        { 300, 160, true }, { 299, 160, false }, { 499, 160, true }, { 500, 160, false },
    };

    for (const auto& c : cases)
    {
        mouse.move (c.x, c.y);
        EXPECT_EQ (hoverHint() == kSpeedLane, c.inLane) << c.x << ", " << c.y;
    }
}
} // namespace nvtest
