/*
 * Presses, drags and releases on the grid with the Stamp tool and checks the notes that reach the
 * store. Chord tests go from the settings in `roll.stamp` through the mouse to `notes()`, and use
 * the undo history to show that a placement is a single step. With Arp on, the chord passes
 * through `FakeRollSubsystems`, which records the call and hands back prepared notes, so both the
 * request and the use of the answer can be checked. Pattern tests save a stamp into a temporary
 * library first and then choose it by index.
 */
#include "roll/editing/RollEditingFixture.h"
#include "roll/panels/stamps/StampLibrary.h"
#include "roll/panels/stamps/StampPlacement.h"
#include "roll/view/FakeRollSubsystems.h"
#include "support/TempUserFolder.h"

#include <algorithm>

// What a Stamp click or drag places: the chord's rows, its start on the grid, its length (dragged
// or remembered), its bass and its arpeggio as the arpeggiator returns it, in one undo step; and
// the pattern placement with its curves, clamped rows and bad choices.

namespace nvtest
{
namespace
{
class StampPlacement : public RollEditingFixture
{
public:
    StampPlacement()
    {
        roll.tools.currentTool = RollToolState::stampTool;
        roll.stamp.stampFamily = 2;   // Triads, "Major"
        roll.stamp.stampChordIndex = 0;
        // The roll is in the base class and outlives `fake`, so the destructor has to clear this
        // pointer before the members go.
        roll.subsystems = &fake;
        StampLibrary::getInstance().setUserFolder (home.home().getChildFile ("Stamps"));
        StampLibrary::getInstance().reload();
    }

    ~StampPlacement() override
    {
        roll.subsystems = nullptr;
        StampLibrary::getInstance().setUserFolder ({});
        StampLibrary::getInstance().reload();
    }

    // Sorted, so a comparison does not depend on the order in which the store keeps the notes.
    static std::vector<int> pitchesOf (const std::vector<Note>& list)
    {
        std::vector<int> pitches;
        for (const auto& n : list)
            pitches.push_back (n.noteNumber);
        std::sort (pitches.begin(), pitches.end());
        return pitches;
    }

    // Moves in two steps, through the midpoint, as a real drag passes places on its way. With
    // equal beats the pointer stays where it was pressed, which makes a plain click.
    void placeDragged (double fromBeat, double toBeat, int row = 60)
    {
        mouse.press (xAt (fromBeat), yAt (row));
        mouse.drag (xAt ((fromBeat + toBeat) / 2.0), yAt (row));
        mouse.drag (xAt (toBeat), yAt (row));
        mouse.release (xAt (toBeat), yAt (row));
    }

    FakeRollSubsystems fake;
    TempUserFolder home;
};

// One row of the table: an optional change to the settings, the gesture, and what it must leave
// behind. An empty `setup` keeps the plain "Major", and `pitches` has to be ascending because
// `pitchesOf` sorts.
struct ChordCase
{
    const char* name;
    std::function<void (PianoRollEditor&)> setup;
    double pressBeat, releaseBeat;
    std::vector<int> pitches;
    double start, length;
};
} // namespace

TEST_F (StampPlacement, WhatAClickOrDragPlaces)
{
    // Beat 1.1 snaps back to 1.0. Dragging from 1 to 3 gives 3 - 1 = 2 beats, while a drag from 2
    // to 0.5 has no length to give: the start stays at 2 and the length at four beats.
    const std::vector<ChordCase> cases {
        { "plain click, snapped to the grid", {}, 1.1, 1.1, { 60, 64, 67 }, 1.0, 4.0 },
        { "two-beat drag", {}, 1.0, 3.0, { 60, 64, 67 }, 1.0, 2.0 },
        { "drag left of the anchor", {}, 2.0, 0.5, { 60, 64, 67 }, 2.0, 4.0 },
        { "first inversion with its bass",
          [] (PianoRollEditor& r) {
              // The bass takes the clicked 60 and the chord moves an octave up: inversion 1 of
              // "Major" is -8 -5 0, which on 72 gives 64 67 72. Without the bass it would be 52 55
              // 60.
              r.stamp.stampInversion = 1;
              r.stamp.stampBass = true;
          },
          1.0, 1.0, { 60, 64, 67, 72 }, 1.0, 4.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        store().clearNotes();
        roll.syncNoteCache();
        // Cleared after the notes, so that nothing from the set-up can be undone and `canUndo()`
        // at the end speaks for the placement alone.
        store().clearUndoHistory();
        // Also forgets the length of the case before; otherwise the two-beat drag would carry over
        // into the next case, which expects four. The family has to be chosen again afterwards.
        roll.stamp = {};
        roll.stamp.stampFamily = 2;

        if (c.setup)
            c.setup (roll);

        placeDragged (c.pressBeat, c.releaseBeat);

        const auto made = notes();
        EXPECT_EQ (pitchesOf (made), c.pitches);
        EXPECT_FALSE (roll.stamp.stampPlacement);

        for (const auto& n : made)
        {
            EXPECT_DOUBLE_EQ (n.startBeat, c.start);
            EXPECT_DOUBLE_EQ (n.lengthBeats, c.length);
            EXPECT_EQ (n.velocity, 100);
            EXPECT_EQ (roll.selection.selectedNoteIds.count (n.id), 1u);
        }
        // Together with the count in the loop this shows that the selection holds the new notes
        // and nothing else.
        EXPECT_EQ (roll.selection.selectedNoteIds.size(), made.size());

        // One undo step takes the whole chord away.
        store().undo();
        EXPECT_TRUE (notes().empty());
        EXPECT_FALSE (store().canUndo());
    }
}

TEST_F (StampPlacement, ADraggedLengthIsRememberedForTheNextClick)
{
    placeDragged (1.0, 3.0);
    store().clearNotes();
    roll.syncNoteCache();

    // The drag set the length to 3 - 1 = 2 beats, and this click has no drag of its own to replace
    // it.
    mouse.click (xAt (5.0), yAt (60.0));
    const auto made = notes();
    ASSERT_EQ (made.size(), 3u);
    for (const auto& n : made)
        EXPECT_DOUBLE_EQ (n.lengthBeats, 2.0);
    // The length is kept for the roll as a whole, as `getNoteLength()` gives it too.
    EXPECT_DOUBLE_EQ (roll.getNoteLength(), 2.0);
}

TEST_F (StampPlacement, TheArpeggioIsWhatTheArpeggiatorReturns)
{
    roll.stamp.stampArp = true;
    roll.stamp.stampArpRate = 3;   // "1/8"
    roll.stamp.stampArpFeel = 0;
    roll.stamp.stampArpGate = 0.8;
    roll.stamp.stampArpDirection = 0;  // "Up"

    Note a, b;
    a.noteNumber = 61;
    a.startBeat = 1.0;
    a.lengthBeats = 0.4;
    a.velocity = 90;
    b.noteNumber = 66;
    b.startBeat = 1.5;
    b.lengthBeats = 0.3;
    b.velocity = 80;
    // Neither 61 nor 66 is in the chord 60 64 67, so notes taken from the chord instead of the
    // answer would show at once.
    fake.arpeggio = { a, b };

    mouse.click (xAt (1.0), yAt (60.0));

    // One click asks once. The request holds the chord as block notes, all starting on beat 1 at
    // the full four beats; cutting it into steps is left to the arpeggiator.
    ASSERT_EQ (fake.arpeggiations.size(), 1u);
    const auto& call = fake.arpeggiations[0];
    ASSERT_EQ (call.notes.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (call.notes[i].noteNumber, (std::vector<int> { 60, 64, 67 })[i]);
        EXPECT_DOUBLE_EQ (call.notes[i].startBeat, 1.0);
        EXPECT_DOUBLE_EQ (call.notes[i].lengthBeats, 4.0);
    }
    // An eighth is half a beat, as beats are quarters here.
    EXPECT_DOUBLE_EQ (call.stepBeats, 0.5);
    EXPECT_EQ (call.feel, 0);
    EXPECT_DOUBLE_EQ (call.gate, 0.8);
    EXPECT_EQ (call.pattern, 0);
    EXPECT_EQ (call.seed, 42);

    // Exactly the returned notes, nothing more.
    const auto made = notes();
    ASSERT_EQ (made.size(), 2u);
    EXPECT_EQ (made[0].noteNumber, 61);
    EXPECT_DOUBLE_EQ (made[0].startBeat, 1.0);
    EXPECT_DOUBLE_EQ (made[0].lengthBeats, 0.4);
    EXPECT_EQ (made[0].velocity, 90);
    EXPECT_EQ (made[1].noteNumber, 66);
    EXPECT_DOUBLE_EQ (made[1].startBeat, 1.5);
    EXPECT_DOUBLE_EQ (made[1].lengthBeats, 0.3);
    EXPECT_EQ (made[1].velocity, 80);
}

TEST_F (StampPlacement, RandomDirectionIsTheArpeggiatorsDownUpPatternEveryTime)
{
    roll.stamp.stampArp = true;
    roll.stamp.stampArpDirection = 3;   // "Rnd"
    mouse.click (xAt (1.0), yAt (60.0));
    // A second click far from the first chord shows that pattern and seed stay the same from one
    // placement to the next, so "Rnd" does not draw a new seed.
    mouse.click (xAt (6.0), yAt (60.0));

    ASSERT_EQ (fake.arpeggiations.size(), 2u);
    EXPECT_EQ (fake.arpeggiations[0].pattern, 3);
    EXPECT_EQ (fake.arpeggiations[1].pattern, 3);
    EXPECT_EQ (fake.arpeggiations[1].seed, 42);
}

TEST_F (StampPlacement, AToolChangeMidDragPlacesNothingAndEndsThePlacement)
{
    mouse.press (xAt (1.0), yAt (60.0));
    mouse.drag (xAt (2.0), yAt (60.0));
    ASSERT_TRUE (roll.stamp.stampPlacement);

    // Set while the button is still down, so the release arrives under another tool and yet has to
    // end the placement that the press began.
    roll.tools.currentTool = RollToolState::pencilTool;
    mouse.release (xAt (3.0), yAt (60.0));
    EXPECT_TRUE (notes().empty());
    EXPECT_FALSE (store().canUndo());
    EXPECT_FALSE (roll.stamp.stampPlacement) << "no stale anchor waits for the Stamp tool's return";

    // Back on the Stamp tool, the ghost follows the mouse again, not an old anchor.
    roll.tools.currentTool = RollToolState::stampTool;
    mouse.move (xAt (4.0), yAt (62.0));
    EXPECT_FALSE (roll.stamp.stampPlacement);
}

TEST_F (StampPlacement, GhostAndPlacementShareTheirNotes)
{
    roll.stamp.stampBass = true;
    roll.stamp.stampArp = true;
    Note a;
    a.noteNumber = 72;
    a.startBeat = 1.0;
    a.lengthBeats = 0.5;
    fake.arpeggio = { a };

    // Row, start and length are those that the click below leads to, so the list can be compared
    // with what is placed. Arpeggiated notes come first and the held bass after them.
    const auto shown = getStampPlacementNotes (roll, 60, 1.0, 4.0);
    ASSERT_EQ (shown.size(), 2u);
    EXPECT_TRUE (shown[0].arpeggiated);
    EXPECT_TRUE (shown[1].bass) << "a bass not in the arpeggio is held beside it";
    EXPECT_EQ (shown[1].pitch, 60);

    mouse.click (xAt (1.0), yAt (60.0));
    // 72 is the arpeggiator's single note and 60 the bass; the chord's own tones do not appear, as
    // the arpeggio stands in for them.
    EXPECT_EQ (pitchesOf (notes()), (std::vector<int> { 60, 72 }));
}

//==================================================================================================
// Patterns.

TEST_F (StampPlacement, APatternPlacesItsCurvesHandlesAndExpressionInOneStep)
{
    PatternStamp pattern;
    pattern.name = "Bend";
    StampNote low, high;
    low.lengthBeats = 2.0;
    low.velocity = 70;
    low.microPitch = 0.25;
    CurvePoint start (0.0, 0.0), mid (0.5, 1.0), end (1.0, 0.0);
    mid.handleOutX = 0.1;
    mid.handleOutY = 0.2;
    mid.handlesBroken = true;
    end.handleInX = 0.00001;   // below the threshold: no handle
    low.pitchPoints = { start, mid, end };
    // Pressure has points and slide has none, which is why the placed note counts as edited for
    // pressure alone.
    low.pressure = { CurvePoint (0.0, 0.3), CurvePoint (1.0, 0.9) };
    // Placed on row 120, this note would land on 130, and its beat offset puts it on 2 + 1 = 3.
    high.pitchOffset = 10;
    high.beatOffset = 1.0;
    pattern.notes = { low, high };
    ASSERT_TRUE (StampLibrary::getInstance().saveStamp (pattern));
    roll.stamp.stampPatternsTab = true;
    roll.stamp.stampPatternIndex = 0;
    roll.view.scrollY = 0.0f;   // rows up to 127 on screen

    // Notes published one by one would raise the version by two here.
    const auto versionBefore = store().getVersion();
    mouse.press (xAt (2.0), roll.pitchToY (120) + 10.0f);
    mouse.release (xAt (2.0), roll.pitchToY (120) + 10.0f);
    EXPECT_EQ (store().getVersion(), versionBefore + 1) << "one publication for the whole pattern";

    auto made = notes();
    ASSERT_EQ (made.size(), 2u);
    // Brings the low note to the front whatever the store's order, so the indices below are
    // certain.
    std::sort (made.begin(), made.end(), [] (const Note& a, const Note& b) { return a.noteNumber < b.noteNumber; });
    EXPECT_EQ (made[0].noteNumber, 120);
    EXPECT_EQ (made[1].noteNumber, 127) << "130 is clamped to the top row";
    EXPECT_DOUBLE_EQ (made[0].startBeat, 2.0);
    EXPECT_DOUBLE_EQ (made[1].startBeat, 3.0);
    EXPECT_EQ (made[0].velocity, 70);
    EXPECT_DOUBLE_EQ (made[0].microPitch, 0.25);

    const auto& points = made[0].pitchPoints;
    ASSERT_EQ (points.size(), 3u);
    EXPECT_DOUBLE_EQ (points[1].value, 1.0);
    EXPECT_DOUBLE_EQ (points[1].handleOutX, 0.1);
    EXPECT_DOUBLE_EQ (points[1].handleOutY, 0.2);
    EXPECT_TRUE (points[1].handlesBroken);
    EXPECT_DOUBLE_EQ (points[2].handleInX, 0.0);
    EXPECT_TRUE (made[0].pressureEdited);
    ASSERT_EQ (made[0].pressurePoints.size(), 2u);
    EXPECT_DOUBLE_EQ (made[0].pressurePoints[1].value, 0.9);
    EXPECT_FALSE (made[0].slideEdited);
    EXPECT_TRUE (roll.selection.selectedNoteIds.empty()) << "placed patterns are not selected";

    store().undo();
    EXPECT_TRUE (notes().empty());
}

TEST_F (StampPlacement, ABadPatternChoicePlacesNothing)
{
    PatternStamp empty;
    empty.name = "Empty";
    ASSERT_TRUE (StampLibrary::getInstance().saveStamp (empty));

    roll.stamp.stampPatternsTab = true;

    // Index 0 is the saved pattern without notes and 7 lies beyond the library. Both must leave
    // the undo history untouched too, since an empty step would make an undo that does nothing.
    for (const int index : { 0, 7 })
    {
        roll.stamp.stampPatternIndex = index;
        // Called directly, so the choice is tested without the mouse handling in front of it.
        roll.placePatternStamp (1.0, 60);
        EXPECT_TRUE (notes().empty()) << index;
        EXPECT_FALSE (store().canUndo()) << index;
    }
}
} // namespace nvtest
