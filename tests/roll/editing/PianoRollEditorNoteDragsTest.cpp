/*
 * Drives drags of whole notes and of curve segments event by event and reads the store in between,
 * because much of the behaviour shows only while the button is down. The press picks the kind of
 * drag, later events move or bend the notes, and the release settles the rest, such as the tuning
 * of copies. Positions use 100 px per beat and 20 px per row. Direct store edits are followed by
 * roll.syncNoteCache() before the next press. addNote adds no undo step, so the undo checks count
 * only what the gestures and explicit pushes left.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/editing/RollNoteChecks.h"

// Dragging whole notes: Shift copies, Ctrl's fine pitch, the EDO grid, the locked CC lane, the
// view scrolling under a move; the curved note's body bending one segment; a held body selecting
// its curve; the point-adding click.

namespace nvtest
{
class PianoRollEditorNoteDrags : public RollEditingFixture {};

TEST_F (PianoRollEditorNoteDrags, ShiftCopiesAppearAtFivePixelsAndFollowWhileTheSourcesStay)
{
    // Both notes are selected but only the first is pressed; the second shows that the drag copies
    // the whole selection.
    const int a = addNote (60, 2.0, 1.0);
    const int b = addNote (64, 2.0, 1.0);
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, b };
    const auto before = notes();

    mouse.press (xAt (2.5), yAt (60), RollMouseDriver::shift());
    // 4 px is under the threshold, so there are no copies yet.
    mouse.drag (xAt (2.5) + 4.0f, yAt (60));
    EXPECT_EQ (notes().size(), 2u);

    // 3 px across and 4 px down are 5 px in a straight line. Neither axis reaches 5 px by itself,
    // so this tells a true distance from a check per axis.
    mouse.drag (xAt (2.5) + 3.0f, yAt (60) + 4.0f);
    ASSERT_EQ (notes().size(), 4u);

    mouse.drag (xAt (3.5), yAt (62));
    const auto stored = notes();
    ASSERT_EQ (stored.size(), 4u);

    for (const auto& source : before)
    {
        const Note still = noteWithId (stored, source.id);
        EXPECT_EQ (still.noteNumber, source.noteNumber);
        EXPECT_DOUBLE_EQ (still.startBeat, source.startBeat);
    }

    std::set<int> copies;

    for (const auto& n : stored)
        if (n.id != a && n.id != b)
        {
            copies.insert (n.id);
            // One beat right and two rows up from the press: start 2.0 becomes 3.0, note 60
            // becomes 62 and 64 becomes 66.
            EXPECT_DOUBLE_EQ (n.startBeat, 3.0);
            EXPECT_TRUE (n.noteNumber == 62 || n.noteNumber == 66) << n.noteNumber;
        }

    // The selection passes to the copies and the focus to the copy of the pressed note, which is
    // the one on row 62.
    EXPECT_EQ (roll.selection.selectedNoteIds, copies);
    EXPECT_EQ (noteWithId (stored, roll.selection.focusNoteId).noteNumber, 62);

    mouse.release (xAt (3.5), yAt (62));

    // The copies are one undo step.
    store().undo();
    EXPECT_EQ (notes().size(), 2u);
}

TEST_F (PianoRollEditorNoteDrags, CtrlPutsTheFractionIntoTheCurvesAndLettingGoTakesItBack)
{
    const int a = addNote (60, 2.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.5) });
    const int b = addNote (55, 2.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (0.5, -1.0), CurvePoint (1.0, 0.0) });
    roll.selection.focusNoteId = a;
    roll.selection.selectedNoteIds = { a, b };

    const float x = xAt (2.5);
    // Halfway along the first note its curve from 0 to 0.5 stands at 0.25, so the press aims there
    // and not at the middle of the row.
    const float y = yAt (60.25);
    mouse.press (x, y);
    // A press on a curved body can also start a segment drag; with this selection it moves the
    // notes whole.
    EXPECT_FALSE (roll.noteGestures.segmentDragActive);

    // 46 px is 2.3 rows. The whole 2 goes into the note numbers and the 0.3 onto each curve point,
    // so 0.5 becomes 0.8 and -1.0 becomes -0.7.
    mouse.drag (x, y - 46.0f, RollMouseDriver::ctrl());
    EXPECT_EQ (noteWithId (notes(), a).noteNumber, 62);
    EXPECT_EQ (noteWithId (notes(), b).noteNumber, 57);
    expectPitchPoints (noteWithId (notes(), a), { { 0.0, 0.3 }, { 1.0, 0.8 } }, 1e-6);
    expectPitchPoints (noteWithId (notes(), b), { { 0.0, 0.3 }, { 0.5, -0.7 }, { 1.0, 0.3 } }, 1e-6);

    // The same position without Ctrl: the fraction comes off again and the points return to their
    // values at the press, while the two whole rows stay.
    mouse.drag (x, y - 46.0f, juce::ModifierKeys());
    EXPECT_EQ (noteWithId (notes(), a).noteNumber, 62);
    expectPitchPoints (noteWithId (notes(), a), { { 0.0, 0.0 }, { 1.0, 0.5 } }, 1e-6);
    expectPitchPoints (noteWithId (notes(), b), { { 0.0, 0.0 }, { 0.5, -1.0 }, { 1.0, 0.0 } }, 1e-6);

    mouse.release (x, y - 46.0f);
    // No fraction may be left over for the next drag.
    EXPECT_DOUBLE_EQ (roll.noteGestures.fineResidue, 0.0);
}

TEST_F (PianoRollEditorNoteDrags, NineteenDivisionsSplitAMoveIntoRowAndMicroPitch)
{
    roll.scale.pitchDivisions = 19;
    addNote (60, 2.0, 1.0);

    // 20 px is one semitone, or 19 / 12 = 1.58 steps, which goes to the nearest step, 2. Two steps
    // are 24 / 19 = 1.263 semitones: row 61 and 0.263 above it.
    mouse.dragFromTo (xAt (2.5), yAt (60), xAt (2.5), yAt (60) - 20.0f);

    EXPECT_EQ (notes().front().noteNumber, 61);
    EXPECT_NEAR (notes().front().microPitch, 2.0 * 12.0 / 19.0 - 1.0, 1e-9);
    // The same figure written out, so that the test does not rest on the formula alone.
    EXPECT_NEAR (notes().front().microPitch, 0.263, 0.0005);
}

TEST_F (PianoRollEditorNoteDrags, TuningSnapConformsAMoveAsItGoesAndCopiesAtTheRelease)
{
    roll.scale.tuningSnapEnabled = true;
    roll.scale.hasActiveTuning = true;
    roll.scale.activeTuning.rootDependent = false;
    roll.scale.activeTuning.numIntervals = 12;
    // 30 cents on each of the 12 degrees, so the expected offset is 0.3 semitones whichever row a
    // note lands on.
    roll.scale.activeTuning.centOffsets.assign (12, 30.0);

    const int moved = addNote (60, 2.0, 1.0);
    mouse.press (xAt (2.5), yAt (60));
    mouse.drag (xAt (2.5), yAt (62));
    // pitchOffsetAt takes a beat of the song, not a time within the note; the copy below is asked
    // at 6.5 for the same reason.
    EXPECT_NEAR (noteWithId (notes(), moved).pitchOffsetAt (2.5), 0.3, 1e-6);
    mouse.release (xAt (2.5), yAt (62));

    const int source = addNote (64, 5.0, 1.0);
    roll.selection.focusNoteId = source;
    roll.selection.selectedNoteIds = { source };
    mouse.press (xAt (5.5), yAt (64), RollMouseDriver::shift());
    mouse.drag (xAt (6.5), yAt (64));
    const int copy = roll.selection.focusNoteId;
    ASSERT_NE (copy, source);
    // Still untuned while the button is down, unlike the plain move above.
    EXPECT_NEAR (noteWithId (notes(), copy).pitchOffsetAt (6.5), 0.0, 1e-9);

    mouse.release (xAt (6.5), yAt (64));
    EXPECT_NEAR (noteWithId (notes(), copy).pitchOffsetAt (6.5), 0.3, 1e-6);
    EXPECT_TRUE (noteWithId (notes(), source).pitchPoints.empty());
}

TEST_F (PianoRollEditorNoteDrags, ALockedLanesPointsUnderTheNoteMoveWithItAndStopAtBeatZero)
{
    const int lane = store().addCcLane (1, "Mod");
    // Beat 2.5 lies under the note, which spans 2 to 3. Beat 6 does not, and that point stays put
    // throughout.
    store().insertCcLanePoint (lane, 2.5, 0.4);
    store().insertCcLanePoint (lane, 6.0, 0.9);
    roll.view.expressionLaneKind = 4;
    roll.view.expressionLaneIndex = lane;
    roll.view.ccPointsFollowNotes = true;
    addNote (60, 2.0, 1.0);

    // Takes a fresh copy of the lanes at each call, so it can be asked between the events of one
    // drag.
    const auto laneTimes = [this, lane]
    {
        std::vector<double> times;

        for (const auto& l : store().copyCcLanes())
            if (l.id == lane)
                for (const auto& p : l.points)
                    times.push_back (p.time);

        return times;
    };

    mouse.press (xAt (2.5), yAt (60));
    mouse.drag (xAt (3.5), yAt (60));
    EXPECT_EQ (laneTimes(), (std::vector<double> { 3.5, 6.0 }));

    // Far left: the note stops at beat 0 and so does the point's shift.
    mouse.drag (xAt (2.5) - 300.0f, yAt (60), RollMouseDriver::alt());
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 0.0);
    // Three beats left would put the note at -1. It stops after 2, and the point moves by the same
    // 2, from 2.5 to 0.5, instead of going below zero itself.
    EXPECT_EQ (laneTimes(), (std::vector<double> { 0.5, 6.0 }));
    mouse.release (xAt (2.5) - 300.0f, yAt (60));
    // Starts the next drag from an unscrolled view, whatever the drag past the left edge did to
    // it.
    roll.view.scrollX = 0.0f;

    // Unlocked, the lane stays.
    roll.view.ccPointsFollowNotes = false;
    // The note now spans 0 to 1 with the point at 0.5 still under it, so only the switch keeps
    // that point from moving.
    mouse.dragFromTo (xAt (0.5), yAt (60), xAt (4.5), yAt (60));
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 4.0);
    EXPECT_EQ (laneTimes(), (std::vector<double> { 0.5, 6.0 }));
}

TEST_F (PianoRollEditorNoteDrags, TheNoteStaysUnderThePointerWhileTheViewScrolls)
{
    addNote (60, 2.0, 1.0);
    // About -0.5, as the note starts half a beat left of the grab. Measured before the press,
    // while the view is unscrolled.
    const double grabOffset = 2.0 - roll.xToBeat (xAt (2.5));

    mouse.press (xAt (2.5), yAt (60));
    mouse.drag (830.0f, yAt (60));
    ASSERT_GT (roll.view.scrollX, 0.0f);

    // The next event places the note where the pointer now points on the scrolled view.
    const double pointerBeat = roll.xToBeat (830.0f);
    // The pointer has not moved since the last event, but the view has. The beat is read before
    // this event, because the event may scroll the view further and the note is placed by the
    // scroll it found.
    mouse.drag (830.0f, yAt (60));
    EXPECT_NEAR (notes().front().startBeat, roll.snapTime (pointerBeat + grabOffset, false), 1e-9);
    mouse.release (830.0f, yAt (60));
}

//==================================================================================================
TEST_F (PianoRollEditorNoteDrags, ACurvedBodyDragBendsOnlyThePressedSegment)
{
    const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());

    // Beat 2.25 is midway between the points at beats 2.0 and 2.5, so the press picks the first
    // segment and selects its two points.
    mouse.press (xAt (2.25), yAt (60));
    EXPECT_TRUE (roll.noteGestures.segmentDragActive);
    EXPECT_EQ (roll.selection.selectedPoints.size(), 2);
    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 0));
    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 1));

    mouse.drag (xAt (2.25), yAt (60) - 40.0f);
    Note bent = notes().front();
    // 40 px up is 2 semitones, and they go into the segment's two points alone; the note number,
    // start and length stay.
    EXPECT_EQ (bent.noteNumber, 60);
    EXPECT_DOUBLE_EQ (bent.startBeat, 2.0);
    EXPECT_DOUBLE_EQ (bent.lengthBeats, 1.0);
    expectPitchPoints (bent, { { 0.0, 2.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });

    // The first segment dragged left takes the note's start with it; the rest stays in place.
    mouse.drag (xAt (1.75), yAt (60));
    bent = notes().front();
    EXPECT_DOUBLE_EQ (bent.startBeat, 1.5);
    EXPECT_DOUBLE_EQ (bent.getEndBeat(), 3.0);
    // Half a beat left gives start 1.5 and, with the end kept at 3.0, length 1.5. The middle point
    // goes from beat 2.5 to 2.0, which is (2.0 - 1.5) / 1.5 = 1/3. The values are back at 0
    // because the drag counts from the press, not from the event before.
    expectPitchPoints (bent, { { 0.0, 0.0 }, { 1.0 / 3.0, 0.0 }, { 1.0, 0.0 } });
    mouse.release (xAt (1.75), yAt (60));

    // The press took two steps: one for the drag, one a long hold would take back.
    store().undo();
    expectPitchPoints (notes().front(), { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    EXPECT_DOUBLE_EQ (notes().front().startBeat, 2.0);
    ASSERT_TRUE (store().canUndo());
    store().undo();
    EXPECT_FALSE (store().canUndo());
}

TEST_F (PianoRollEditorNoteDrags, ABendBeyondTheRangeStopsThereAndSaysSo)
{
    processor.setMidiOutputMode (0);
    // The limit in semitones that the drag meets: 60 px up asks for 3, the points get 2.
    processor.mpePitchBendRange = 2;
    addNote (60, 2.0, 1.0, flatThreePointCurve());

    mouse.press (xAt (2.25), yAt (60));
    mouse.drag (xAt (2.25), yAt (60) - 60.0f);
    expectPitchPoints (notes().front(), { { 0.0, 2.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
    {
        // The status line shows the warning, with the tool's picture.
        juce::String line;
        const juce::Image* picture = nullptr;
        roll.getToolHintText (line, picture);
        EXPECT_EQ (line, "Max pitch bend range reached (+/-2st)");
        EXPECT_NE (picture, nullptr);
    }

    // Back under the limit the segment follows the pointer at once, with no dead travel for the
    // semitone that was cut off, and the warning goes.
    mouse.drag (xAt (2.25), yAt (60) - 20.0f);
    expectPitchPoints (notes().front(), { { 0.0, 1.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });
    EXPECT_TRUE (roll.hints.toolHoverHintText.isEmpty());
    mouse.release (xAt (2.25), yAt (60) - 20.0f);
}

TEST_F (PianoRollEditorNoteDrags, ASegmentDraggedPastItsNeighbourKeepsEveryPointOnce)
{
    // The middle point carries its own handles, which must stay with it.
    auto curve = flatThreePointCurve();
    // The flag also marks the middle point, so the checks below can tell whether points changed
    // places.
    curve[1].handlesBroken = true;
    curve[1].handleOutX = 0.1;
    curve[1].handleOutY = 0.5;
    const int id = addNote (60, 2.0, 1.0, curve);

    mouse.press (xAt (2.25), yAt (60));

    // At 30 px the middle point stays short of the last one at beat 3; at 80 and 160 px it would
    // land at about 3.3 and 4.1 and has to be stopped.
    for (const float dx : { 30.0f, 80.0f, 160.0f })
    {
        mouse.drag (xAt (2.25) + dx, yAt (60) - 20.0f);

        const Note bent = noteWithId (notes(), id);
        ASSERT_EQ (bent.pitchPoints.size(), 3u) << dx;
        EXPECT_DOUBLE_EQ (bent.getEndBeat(), 3.0) << dx;

        // Strictly rising: with equal times the order of two points would be open.
        for (size_t i = 0; i + 1 < bent.pitchPoints.size(); ++i)
            EXPECT_LT (bent.pitchPoints[i].time, bent.pitchPoints[i + 1].time) << dx;

        // The pressed segment's two points are the raised ones; the third stays where it was.
        EXPECT_NEAR (bent.pitchPoints[0].value, 1.0, 1e-9) << dx;
        EXPECT_NEAR (bent.pitchPoints[1].value, 1.0, 1e-9) << dx;
        EXPECT_NEAR (bent.pitchPoints[2].value, 0.0, 1e-9) << dx;
        // The last point sits on the note's fixed end, so its time stays 1.0 while the length
        // changes.
        EXPECT_DOUBLE_EQ (bent.pitchPoints[2].time, 1.0) << dx;
        EXPECT_TRUE (bent.pitchPoints[1].handlesBroken) << dx;
        EXPECT_FALSE (bent.pitchPoints[0].handlesBroken || bent.pitchPoints[2].handlesBroken) << dx;
        EXPECT_NEAR (bent.pitchPoints[1].handleOutY, 0.5, 1e-9) << dx;
    }

    // Past its neighbour the segment stops just short of it, its first point taking the start.
    const Note last = noteWithId (notes(), id);
    EXPECT_NEAR (last.startBeat, 2.499, 1e-9);
    // The middle point halts 0.001 beats before the last, at 2.999, and the segment keeps its half
    // beat, so the note starts at 2.499. Times are fractions of the length, hence the conversion
    // back to beats.
    EXPECT_NEAR (last.pitchPoints[1].time * last.lengthBeats + last.startBeat, 2.999, 1e-9);
    mouse.release (xAt (2.25) + 160.0f, yAt (60) - 20.0f);
}

TEST_F (PianoRollEditorNoteDrags, AHeldCurvedBodySelectsItsWholeCurveAfterAQuarterSecond)
{
    const int id = addNote (60, 2.0, 1.0, flatThreePointCurve());

    struct Case
    {
        int heldMs;
        bool selectsAll;
    };

    // 50 ms to either side of the quarter second.
    for (const auto& c : { Case { 300, true }, Case { 200, false } })
    {
        // Points left selected by the pass before would spoil the count.
        roll.selection.selectedPoints.clear();
        // The mouse events take no time of their own here, so the hold lasts exactly heldMs.
        mouse.msPerEvent = 0;
        mouse.press (xAt (2.25), yAt (60));
        clocks.advance (c.heldMs);
        // One pixel of travel still counts as holding still.
        mouse.release (xAt (2.25) + 1.0f, yAt (60));

        // A short press leaves the pressed segment and its two points selected; a long one
        // replaces them with all three points and no segment.
        EXPECT_EQ (roll.selection.selectedPoints.size(), c.selectsAll ? 3 : 2) << c.heldMs;
        EXPECT_EQ (roll.gestures.highlightSelecting, c.selectsAll) << c.heldMs;
        EXPECT_EQ (roll.gestures.highlightSelecting, c.selectsAll) << c.heldMs;
        EXPECT_EQ (roll.selection.selectedSegments.empty(), c.selectsAll) << c.heldMs;
        // The hold must be disarmed on both paths, or it could still fire during a later press.
        EXPECT_FALSE (roll.noteGestures.holdArmed);
        EXPECT_FALSE (roll.gestures.longPressActive);
        EXPECT_EQ (notes().front().pitchPoints.size(), 3u);
    }

    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 0));
}

// The press lies on the note's own row, so the point depends on the release: a drag of 5 px drops
// it. The gesture off the notes differs, as a point added there stays when the mouse moves on.
TEST_F (PianoRollEditorNoteDrags, APointAddingClickAddsOneSnappedPointAsItsOwnUndoStep)
{
    const int id = addNote (60, 2.0, 1.0);

    // An earlier edit, which the click's undo must leave alone.
    store().pushUndo();
    store().moveNote (id, 62, 2.0);
    roll.syncNoteCache();

    mouse.click (xAt (2.37), yAt (62), RollMouseDriver::alt());
    ASSERT_EQ (notes().front().pitchPoints.size(), 3u);
    // Beat 2.37 snaps to 2.25, which is 0.25 of the 1-beat note. The other two points are the ends
    // that the plain note gets along with it.
    EXPECT_DOUBLE_EQ (notes().front().pitchPoints[1].time, 0.25);
    EXPECT_DOUBLE_EQ (notes().front().pitchPoints[1].value, 0.0);
    EXPECT_TRUE (roll.selection.selectedPoints.empty());

    store().undo();
    roll.syncNoteCache();
    EXPECT_TRUE (notes().front().pitchPoints.empty());
    EXPECT_EQ (notes().front().noteNumber, 62);

    // With Shift the new point is selected; moved 5 px, the click adds nothing.
    mouse.click (xAt (2.37), yAt (62), RollMouseDriver::alt().withFlags (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (notes().front().pitchPoints.size(), 3u);
    EXPECT_TRUE (roll.selection.selectedPoints.contains (id, 1));
    store().undo();
    roll.syncNoteCache();

    mouse.press (xAt (2.37), yAt (62), RollMouseDriver::alt());
    mouse.drag (xAt (2.37) + 5.0f, yAt (62));
    mouse.release (xAt (2.37) + 5.0f, yAt (62));
    EXPECT_TRUE (notes().front().pitchPoints.empty());
}

//==================================================================================================
TEST_F (PianoRollEditorNoteDrags, AGroupDraggedPastBeatZeroStopsTogetherAndKeepsItsShape)
{
    const int early = addNote (60, 1.0, 1.0);
    const int late = addNote (62, 3.0, 1.0);
    roll.selection.focusNoteId = late;
    roll.selection.selectedNoteIds = { early, late };

    // Two beats left: the earlier note would need beat -1.
    mouse.dragFromTo (xAt (3.5), yAt (62), xAt (1.5), yAt (62));

    // The shift is cut to the one beat the earlier note has left, and the later note takes the
    // same cut: 3 - 1 = 2, not 1.
    EXPECT_DOUBLE_EQ (noteWithId (notes(), early).startBeat, 0.0);
    EXPECT_DOUBLE_EQ (noteWithId (notes(), late).startBeat, 2.0);
}

TEST_F (PianoRollEditorNoteDrags, ACurvedBodyAtTheTopKeyBendsNoHigher)
{
    // Scrolled as far up as the view goes, so the drag above the top key moves no view.
    roll.view.scrollY = -6.25f;
    // Half a 20 px row below the key's top edge, so the press hits the middle of the key.
    const float row127 = roll.pitchToY (127) + 10.0f;
    addNote (127, 2.0, 1.0, flatThreePointCurve());

    mouse.press (xAt (2.25), row127);
    ASSERT_TRUE (roll.noteGestures.segmentDragActive);
    // Drops what the press itself sounded, so that the next drain holds just the drag's messages.
    preview.drain();

    // Three rows up from the top key: the segment stays at 127, and so does what sounds.
    mouse.drag (xAt (2.25), row127 - 60.0f);
    expectPitchPoints (notes().front(), { { 0.0, 0.0 }, { 0.5, 0.0 }, { 1.0, 0.0 } });
    // 8192 is the centre of the 14-bit pitch wheel, so what sounds is the key without a bend.
    EXPECT_EQ (preview.drain(), (std::vector<std::string> { "wheel 16 8192" }));

    // Down it bends as before.
    mouse.drag (xAt (2.25), row127 + 40.0f);
    // 40 px counts from the press, so the bend is -2; the travel above the top key leaves no
    // offset behind.
    expectPitchPoints (notes().front(), { { 0.0, -2.0 }, { 0.5, -2.0 }, { 1.0, 0.0 } });
    mouse.release (xAt (2.25), row127 + 40.0f);
}

TEST_F (PianoRollEditorNoteDrags, UndoingAPressOnADesignDefaultNoteGivesTheFollowersTheirColoursBack)
{
    constexpr juce::uint32 followerColour = 0xFF112233;
    constexpr juce::uint32 customA = 0xFFAA0000, customB = 0xFF550000;
    const int custom = addNote (60, 2.0, 1.0);
    store().setCustomColours (custom, customA, customB);
    store().setDesignDefault (custom, true);

    std::vector<int> followers;

    // Several followers, so that publishing once for each note would raise the version by 3 and
    // show up against the expected 1.
    for (int i = 0; i < 3; ++i)
    {
        const int id = addNote (64 + i, 4.0, 1.0);
        store().setCustomColours (id, followerColour, followerColour);
        store().setDesignDefault (id, true);
        followers.push_back (id);
    }

    roll.syncNoteCache();
    // Taken last, so that changes made by the setup above do not count.
    const auto versionBefore = store().getVersion();

    // The press makes the note's colours the pen's: the other notes of the default design follow,
    // in one publication.
    mouse.press (xAt (2.5), yAt (60));
    EXPECT_EQ (store().getVersion(), versionBefore + 1);
    mouse.release (xAt (2.5), yAt (60));

    for (const int id : followers)
        EXPECT_EQ (noteWithId (notes(), id).colourA, customA);

    // The press moved nothing, yet it left an undo step, and that step covers the notes that
    // followed it.
    store().undo();

    for (const int id : followers)
    {
        EXPECT_EQ (noteWithId (notes(), id).colourA, followerColour);
        EXPECT_TRUE (noteWithId (notes(), id).designDefault);
    }

    // The pressed note had its colours before the press, so the undo leaves them alone.
    EXPECT_EQ (noteWithId (notes(), custom).colourA, customA);
}
} // namespace nvtest
