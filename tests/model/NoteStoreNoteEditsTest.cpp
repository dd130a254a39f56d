/*
 * Covers edits of whole notes: limits on position, length, pitch and velocity, curves that keep
 * their beats when the span changes, pitch rebasing, display attributes, link groups and batch
 * placement. Where a test needs a special state, it either fills a Note for addNoteWithData or
 * copies one from findNote, changes the copy and hands it back through replaceNote. Comparing
 * getVersion before and after a call counts its publications, which are part of the behaviour
 * under test: an edit refused for a bad number makes none, and a batch that changes something
 * makes one.
 */
#include "model/NotePlacements.h"
#include "model/NoteStore.h"
#include "support/CurvePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
using nvtest::curve;

// The wave has three points with its peak in the middle, so generatedPoints[1] shows whether the
// wave moved along with its LFO. A span of 0.5..1.0 puts that point at 0.75 with value 1.0.
CurveLfo lfoOver (double startT, double endT, int startAnchor, int endAnchor)
{
    CurveLfo lfo;
    lfo.startT = startT;
    lfo.endT = endT;
    lfo.startAnchor = startAnchor;
    lfo.endAnchor = endAnchor;
    lfo.generatedPoints = curve ({ { startT, 0.0 }, { (startT + endT) / 2, 1.0 }, { endT, 0.0 } });
    return lfo;
}
} // namespace

// Finite numbers out of range are brought to the nearest limit and still published. Note numbers
// are held to 0..127, starts to 0 or later, micro-pitch to -0.5..0.5 and lengths to at least 1/64
// beat, which is the 0.015625 of the zero-length case.
TEST (NoteStoreNoteEdits, ValuesAreClampedToTheNoteLimits)
{
    struct Case
    {
        const char* name;
        std::function<void (NoteStore&, int)> edit;
        // Runs twice, on the store's note and on the one in the snapshot, so an edit that reaches
        // the store but not the published state fails.
        std::function<void (const Note&)> check;
    };

    const Case cases[] {
        { "note number and start below range", [] (NoteStore& s, int id) { s.moveNote (id, -3, -1.5); },
          [] (const Note& n) { EXPECT_EQ (n.noteNumber, 0); EXPECT_EQ (n.startBeat, 0.0); } },
        { "note number above range", [] (NoteStore& s, int id) { s.moveNote (id, 200, 2.0); },
          [] (const Note& n) { EXPECT_EQ (n.noteNumber, 127); EXPECT_EQ (n.startBeat, 2.0); } },
        { "zero length", [] (NoteStore& s, int id) { s.setLength (id, 0.0); },
          [] (const Note& n) { EXPECT_EQ (n.lengthBeats, 0.015625); } },
        { "span shorter than the minimum", [] (NoteStore& s, int id) { s.setNoteSpan (id, -2.0, 0.001); },
          [] (const Note& n) { EXPECT_EQ (n.startBeat, 0.0); EXPECT_EQ (n.lengthBeats, 1.0 / 64); } },
        { "length keeping times below the minimum", [] (NoteStore& s, int id) { s.setLengthKeepingCurveTimes (id, -1.0); },
          [] (const Note& n) { EXPECT_EQ (n.lengthBeats, 1.0 / 64); } },
        { "micro-pitch above", [] (NoteStore& s, int id) { s.setMicroPitch (id, 0.7); },
          [] (const Note& n) { EXPECT_EQ (n.microPitch, 0.5); } },
        { "micro-pitch below", [] (NoteStore& s, int id) { s.setMicroPitch (id, -2.0); },
          [] (const Note& n) { EXPECT_EQ (n.microPitch, -0.5); } },
        { "release velocity above", [] (NoteStore& s, int id) { s.setReleaseVelocity (id, 200); },
          [] (const Note& n) { EXPECT_EQ (n.releaseVelocity, 127); } },
        { "release velocity below", [] (NoteStore& s, int id) { s.setReleaseVelocity (id, -4); },
          [] (const Note& n) { EXPECT_EQ (n.releaseVelocity, 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        // Note 60, beat 1 and length 1 differ from the expected numbers for those three fields, so
        // an edit that does nothing can't pass there.
        const int id = store.createNote (60, 1.0, 1.0);
        const auto before = store.getVersion();

        c.edit (store, id);

        EXPECT_EQ (store.getVersion(), before + 1);
        c.check (*store.findNote (id));
        c.check (store.acquireSnapshot().getNotes().front());
    }
}

// An edit that can't be carried out must leave the version alone, so nobody is given a new state
// equal to the old one. removeNote is the exception: it publishes even for an id that isn't there,
// which is why it stands outside the list.
TEST (NoteStoreNoteEdits, UnknownIdsAndBadNumbersPublishNothingButRemovalAlwaysPublishes)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);
    const int unknown = id + 100;
    const Note original = *store.findNote (id);

    // The entries run later, in the loop. Those whose method returns something check that as well:
    // false from rebasePitchOnCurveStart, 0 from ensureLinkGroup.
    const std::function<void()> ignored[] {
        [&] { store.moveNote (unknown, 61, 1.0); },
        [&] { store.setLength (unknown, 2.0); },
        [&] { store.setNoteSpan (unknown, 1.0, 2.0); },
        [&] { store.setLengthKeepingCurveTimes (unknown, 2.0); },
        [&] { store.setMicroPitch (unknown, 0.2); },
        [&] { store.setReleaseVelocity (unknown, 10); },
        [&] { store.transposePitchCurve (unknown, 2.0); },
        [&] { store.rebasePitchOnFirstPoint (unknown); },
        [&] { EXPECT_FALSE (store.rebasePitchOnCurveStart (unknown)); },
        [&] { store.setGhosted (unknown, true); },
        [&] { store.setCustomColours (unknown, 1u, 2u); },
        [&] { store.clearCustomColour (unknown); },
        [&] { store.setDesignDefault (unknown, true); },
        [&] { store.setExprColouring (unknown, 2, 3); },
        [&] { store.setGradientStops (unknown, {}); },
        [&] { store.setExprCcLane (unknown, 4); },
        [&] { store.setLineWidth (unknown, 3.0f); },
        [&] { store.setPointColour (unknown, 5u); },
        [&] { store.clearPointColour (unknown); },
        [&] { store.replaceNote (unknown, Note()); },
        [&] { store.clearChop (unknown); },
        [&] { EXPECT_EQ (store.ensureLinkGroup (unknown), 0); },
        [&] { store.propagateToLinkGroup (unknown); },
        // numbers that are not finite leave even a known note alone
        [&] { store.moveNote (id, 61, nan); },
        [&] { store.setLength (id, inf); },
        [&] { store.setNoteSpan (id, 0.0, nan); },
        [&] { store.setLengthKeepingCurveTimes (id, nan); },
        [&] { store.setMicroPitch (id, nan); },
        [&] { store.transposePitchCurve (id, -inf); },
    };

    for (size_t i = 0; i < std::size (ignored); ++i)
    {
        SCOPED_TRACE (i);
        const auto before = store.getVersion();
        ignored[i]();
        EXPECT_EQ (store.getVersion(), before);
    }

    const Note& kept = *store.findNote (id);
    EXPECT_EQ (kept.noteNumber, original.noteNumber);
    EXPECT_EQ (kept.startBeat, original.startBeat);
    EXPECT_EQ (kept.lengthBeats, original.lengthBeats);
    EXPECT_EQ (store.ensureLinkGroup (id), 1) << "the counter was not used by the unknown id";

    // ensureLinkGroup has just published for the known id, so the version is read again before the
    // removals are counted.
    const auto before = store.getVersion();
    store.removeNote (unknown);
    EXPECT_EQ (store.getVersion(), before + 1);
    EXPECT_EQ (store.getNoteCount(), 1);

    store.removeNote (id);
    EXPECT_EQ (store.getNoteCount(), 0);
    EXPECT_EQ (store.getVersion(), before + 2);
}

// Note time t keeps its beat when the span changes: the new time is (t * oldLength + oldStart -
// newStart) / newLength, and a result below 0 becomes 0. From start 2, length 4 to start 3, length
// 3, time 0.5 gives (2 + 2 - 3) / 3 = 1/3.
TEST (NoteStoreNoteEdits, SetNoteSpanKeepsAbsoluteCurveTimes)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 4.0);

    {
        Note n = *store.findNote (id);
        n.pitchPoints = curve ({ { 0.0, 0.0 }, { 0.5, 2.0 }, { 1.0, 0.0 } });
        n.pitchPoints[1].handleOutX = 0.3;
        n.pitchPoints[1].handleOutY = 0.7;
        n.pitchLfos.push_back (lfoOver (0.5, 1.0, 1, 2));
        n.pitchLfos.push_back (lfoOver (0.25, 0.4, -1, -1));
        ExprLfo pan;
        pan.type = ExprLfo::kPan;
        pan.startT = 0.25;
        pan.endT = 0.75;
        n.exprLfos.push_back (pan);
        n.hasChop = true;
        n.chop.rangeStart = 0.5;
        n.chop.rangeEnd = 1.0;
        store.replaceNote (id, n);
    }

    // A pure move leaves every curve where it is in note time.
    store.setNoteSpan (id, 2.0, 4.0);
    {
        const Note& n = *store.findNote (id);
        EXPECT_EQ (n.startBeat, 2.0);
        EXPECT_EQ (n.pitchPoints[1].time, 0.5);
        EXPECT_EQ (n.pitchLfos[0].startT, 0.5);
        EXPECT_EQ (n.chop.rangeStart, 0.5);
    }

    // One beat later and a beat shorter: what sounded at beat 4 (note time 0.5) still does.
    store.setNoteSpan (id, 3.0, 3.0);
    const Note& n = *store.findNote (id);
    // Old length over new length. A handle's X is a distance in note time, so it is scaled but not
    // shifted: 0.3 * 4/3 = 0.4.
    const double k = 4.0 / 3.0;
    EXPECT_EQ (n.startBeat, 3.0);
    EXPECT_EQ (n.lengthBeats, 3.0);
    EXPECT_NEAR (n.pitchPoints[1].time, (4.0 * 0.5 - 1.0) / 3.0, 1e-12);
    EXPECT_EQ (n.pitchPoints[0].time, 0.0) << "a point before the new start is clamped to 0";
    EXPECT_NEAR (n.pitchPoints[1].handleOutX, 0.3 * k, 1e-12);
    EXPECT_EQ (n.pitchPoints[1].handleOutY, 0.7) << "value handles stay";
    EXPECT_NEAR (n.pitchPoints[2].time, 1.0, 1e-12);

    EXPECT_NEAR (n.pitchLfos[0].startT, 1.0 / 3.0, 1e-12) << "the anchored LFO sits on its points";
    EXPECT_NEAR (n.pitchLfos[0].generatedPoints[1].time, (4.0 * 0.75 - 1.0) / 3.0, 1e-12);
    EXPECT_NEAR (n.pitchLfos[1].startT, 0.0, 1e-12) << "beat 1 lies before the new start";
    EXPECT_NEAR (n.pitchLfos[1].endT, (4.0 * 0.4 - 1.0) / 3.0, 1e-12);
    EXPECT_NEAR (n.exprLfos[0].startT, 0.0, 1e-12);
    EXPECT_NEAR (n.exprLfos[0].endT, (4.0 * 0.75 - 1.0) / 3.0, 1e-12);
    EXPECT_NEAR (n.chop.rangeStart, 1.0 / 3.0, 1e-12) << "an unpinned chop range keeps its beats";
    EXPECT_NEAR (n.chop.rangeEnd, 1.0, 1e-12);
}

TEST (NoteStoreNoteEdits, SetLengthKeepingCurveTimesRescalesEditedCurvesAndResetsTheOthers)
{
    NoteStore store;
    const int id = store.createNote (60, 2.0, 2.0);

    {
        Note n = *store.findNote (id);
        n.pitchPoints = curve ({ { 0.0, 0.0 }, { 0.25, 1.0 }, { 0.75, 2.0 } });
        n.slidePoints = curve ({ { 0.0, 0.2 }, { 0.25, 0.9 }, { 1.0, 0.4 } });
        // Without this flag the slide points would be reset like the pressure points below.
        n.slideEdited = true;
        // an unedited pressure curve with an extra point and an LFO pinned to it
        n.pressurePoints = curve ({ { 0.0, 1.0 }, { 0.3, 0.5 }, { 1.0, 1.0 } });
        ExprLfo pressure;
        pressure.startT = 0.0;
        pressure.endT = 0.3;
        pressure.startAnchor = 0;
        pressure.endAnchor = 1;
        n.exprLfos.push_back (pressure);
        n.pitchLfos.push_back (lfoOver (0.25, 0.75, 1, 2));
        n.hasChop = true;
        n.chop.rangeStart = 0.2;
        n.chop.rangeEnd = 0.6;
        store.replaceNote (id, n);
    }

    store.setLengthKeepingCurveTimes (id, 1.0);

    const Note& n = *store.findNote (id);
    EXPECT_EQ (n.startBeat, 2.0);
    EXPECT_EQ (n.lengthBeats, 1.0);
    EXPECT_EQ (n.pitchPoints[1].time, 0.5);
    EXPECT_EQ (n.pitchPoints[2].time, 1.0) << "0.75 doubled is clamped to the note's end";
    EXPECT_EQ (n.slidePoints[1].time, 0.5);
    EXPECT_EQ (n.slidePoints[1].value, 0.9);

    ASSERT_EQ (n.pressurePoints.size(), 2u);
    EXPECT_EQ (n.pressurePoints[0].value, 1.0);
    EXPECT_EQ (n.pressurePoints[1].value, 1.0);
    EXPECT_EQ (n.pressurePoints[1].time, 1.0);
    EXPECT_EQ (n.exprLfos[0].startAnchor, 0) << "still on the default point at time 0";
    EXPECT_EQ (n.exprLfos[0].endAnchor, -1) << "its point at 0.3 is gone: no anchor past the curve's end";

    EXPECT_EQ (n.pitchLfos[0].startT, 0.5);
    EXPECT_EQ (n.pitchLfos[0].endT, 1.0);
    EXPECT_EQ (n.chop.rangeStart, 0.4);
    EXPECT_EQ (n.chop.rangeEnd, 1.0);
}

// Rebasing takes whole semitones out of the curve and adds them to the note number, so the
// sounding pitch stays. For note 125 with first value 4.6, rounding gives 5, but the limit of 127
// leaves room for 2: the value becomes 2.6, and 127 + 2.6 is still 129.6. rebasePitchOnCurveStart
// goes by the curve at time 0 and returns false where the full shift doesn't fit.
TEST (NoteStoreNoteEdits, RebasingMovesWholeSemitonesIntoTheNoteNumber)
{
    struct Case
    {
        const char* name;
        int noteNumber;
        CurvePointList pitch;
        bool onCurveStart;
        // Read only when onCurveStart is set. The other method's outcome shows in the note number,
        // the version and the curve.
        bool expectedResult;
        int expectedNoteNumber;
        // The amount taken off each curve value; 0.0 also means that no publication is expected.
        double expectedShift;
    };

    const Case cases[] {
        { "first point, clamped at the top", 125, curve ({ { 0.0, 4.6 }, { 1.0, 5.0 } }), false, true, 127, 2.0 },
        { "curve start refuses instead of clamping", 125, curve ({ { 0.0, 4.6 }, { 1.0, 5.0 } }), true, false, 125, 0.0 },
        { "curve start before a late first point is 0", 60, curve ({ { 0.2, 3.0 } }), true, false, 60, 0.0 },
        { "first point of a late curve", 60, curve ({ { 0.2, 3.0 } }), false, true, 63, 3.0 },
        { "curve start, halves away from zero", 60, curve ({ { 0.0, -2.5 }, { 1.0, 0.0 } }), true, true, 57, -3.0 },
        { "less than half a semitone", 60, curve ({ { 0.0, 0.4 } }), false, true, 60, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        NoteStore store;
        Note source;
        source.noteNumber = c.noteNumber;
        source.pitchPoints = c.pitch;
        CurveLfo lfo = lfoOver (0.0, 1.0, -1, -1);
        lfo.startValue = 1.0;
        source.pitchLfos.push_back (lfo);
        const int id = store.addNoteWithData (source);
        const auto before = store.getVersion();

        if (c.onCurveStart)
            EXPECT_EQ (store.rebasePitchOnCurveStart (id), c.expectedResult);
        else
            store.rebasePitchOnFirstPoint (id);

        const Note& n = *store.findNote (id);
        EXPECT_EQ (n.noteNumber, c.expectedNoteNumber);
        EXPECT_EQ (store.getVersion(), before + (c.expectedShift != 0.0 ? 1 : 0));

        for (size_t i = 0; i < c.pitch.size(); ++i)
            EXPECT_NEAR (n.pitchPoints[i].value, c.pitch[i].value - c.expectedShift, 1e-12);

        // The LFO's start value and wave must drop by the same shift as the curve, or the wave
        // would no longer lie where it did against the points.
        EXPECT_NEAR (n.pitchLfos[0].startValue, 1.0 - c.expectedShift, 1e-12);
        EXPECT_NEAR (n.pitchLfos[0].generatedPoints[1].value, 1.0 - c.expectedShift, 1e-12);
    }
}

// Unlike rebasing, which shifts the LFOs with the curve, a transposition leaves startValue and the
// wave as they are, even for an LFO anchored at both ends.
TEST (NoteStoreNoteEdits, TransposeMovesOnlyThePitchCurve)
{
    NoteStore store;
    Note source;
    source.pitchPoints = curve ({ { 0.0, 0.0 }, { 1.0, 1.0 } });
    source.pitchLfos.push_back (lfoOver (0.0, 1.0, 0, 1));
    const int id = store.addNoteWithData (source);

    store.transposePitchCurve (id, 2.5);

    const Note& n = *store.findNote (id);
    EXPECT_EQ (n.pitchPoints[0].value, 2.5);
    EXPECT_EQ (n.pitchPoints[1].value, 3.5);
    EXPECT_EQ (n.pitchLfos[0].startValue, 0.0);
    EXPECT_EQ (n.pitchLfos[0].generatedPoints[1].value, 1.0);
}

// The order of calls matters. setCustomColours clears the design flag set just before it, and
// setGradientStops replaces the gradient 5 chosen by setExprColouring with -1, while mode 3 stays.
TEST (NoteStoreNoteEdits, DisplayAttributes)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    store.setDesignDefault (id, true);
    store.setCustomColours (id, 0xFF102030u, 0xFF405060u);
    {
        const Note& n = *store.findNote (id);
        EXPECT_TRUE (n.hasCustomColours);
        EXPECT_FALSE (n.designDefault) << "own colours are no longer the design's";
        EXPECT_EQ (n.colourA, 0xFF102030u);
        EXPECT_EQ (n.colourB, 0xFF405060u);
    }

    store.clearCustomColour (id);
    store.setExprColouring (id, 3, 5);
    store.setGradientStops (id, { GradientStop { 0.5f, 0xFF0000FFu } });
    store.setPointColour (id, 0xFFABCDEFu);
    store.setLineWidth (id, 42.0f);
    store.setExprCcLane (id, 9);
    store.setGhosted (id, true);

    const Note& n = *store.findNote (id);
    EXPECT_FALSE (n.hasCustomColours);
    EXPECT_EQ (n.colourA, 0xFF102030u) << "clearing keeps the colour values";
    EXPECT_EQ (n.exprColourMode, 3);
    EXPECT_EQ (n.exprGradient, -1) << "own stops select the note's own gradient";
    ASSERT_EQ (n.gradientStops.size(), 1u);
    EXPECT_TRUE (n.hasPointColour);
    EXPECT_EQ (n.pointColour, 0xFFABCDEFu);
    EXPECT_EQ (n.lineWidth, 42.0f) << "not clamped";
    EXPECT_EQ (n.exprCcLane, 9);
    EXPECT_TRUE (n.ghosted);

    store.clearPointColour (id);
    EXPECT_FALSE (store.findNote (id)->hasPointColour);
}

// The id inside the replacement is ignored, so looking up 77 finds nothing. clearChop resets the
// chop's fields along with its flag, so the old gap and slices don't come back when hasChop is
// next set.
TEST (NoteStoreNoteEdits, ReplaceKeepsTheIdAndClearChopRestoresDefaults)
{
    NoteStore store;
    const int id = store.createNote (60, 0.0, 1.0);

    Note replacement;
    replacement.id = 77;
    replacement.noteNumber = 40;
    replacement.hasChop = true;
    replacement.chop.gap = 0.5;
    replacement.chop.slicePositions = { 0.0, 0.5, 1.0 };
    store.replaceNote (id, replacement);

    EXPECT_EQ (store.findNote (77), nullptr);
    EXPECT_EQ (store.findNote (id)->noteNumber, 40);

    store.clearChop (id);
    const Note& n = *store.findNote (id);
    EXPECT_FALSE (n.hasChop);
    EXPECT_EQ (n.chop.gap, 0.1);
    EXPECT_TRUE (n.chop.slicePositions.empty());
}

// ensureLinkGroup draws a number from a counter for a note without a group and otherwise returns
// the one it has. propagateToLinkGroup copies the given note to the other members, which keep
// their id, note number and start: b takes length 3.0 and micro-pitch 0.25 from a but stays at 64
// on beat 2.
TEST (NoteStoreNoteEdits, LinkGroupsShareEverythingButPitchAndStart)
{
    NoteStore store;
    const int a = store.createNote (60, 0.0, 1.0);
    const int b = store.createNote (64, 2.0, 1.0);
    const int c = store.createNote (67, 4.0, 1.0);

    const int group = store.ensureLinkGroup (a);
    EXPECT_EQ (group, 1);

    {
        Note member = *store.findNote (b);
        member.linkGroup = group;
        store.replaceNote (b, member);
    }

    // Setting 7 through replaceNote bypasses the counter, which therefore hands out 2 next.
    Note seven = *store.findNote (c);
    seven.linkGroup = 7;
    store.replaceNote (c, seven);

    auto before = store.getVersion();
    EXPECT_EQ (store.ensureLinkGroup (c), 7);
    EXPECT_EQ (store.getVersion(), before + 1) << "publishes even when the group was there";
    EXPECT_EQ (store.ensureLinkGroup (store.createNote (50, 0.0, 1.0)), 2) << "7 was not drawn from the counter";

    store.setLength (a, 3.0);
    store.setMicroPitch (a, 0.25);
    store.setPitchPoints (a, curve ({ { 0.0, 1.0 }, { 1.0, -1.0 } }));

    before = store.getVersion();
    store.propagateToLinkGroup (a);
    EXPECT_EQ (store.getVersion(), before + 1);

    const Note& m = *store.findNote (b);
    EXPECT_EQ (m.id, b);
    EXPECT_EQ (m.noteNumber, 64);
    EXPECT_EQ (m.startBeat, 2.0);
    EXPECT_EQ (m.lengthBeats, 3.0);
    EXPECT_EQ (m.microPitch, 0.25);
    ASSERT_EQ (m.pitchPoints.size(), 2u);
    EXPECT_EQ (m.pitchPoints[1].value, -1.0);
    EXPECT_EQ (store.findNote (c)->lengthBeats, 1.0) << "other groups are left alone";

    before = store.getVersion();
    store.propagateToLinkGroup (c);
    EXPECT_EQ (store.getVersion(), before) << "a group of one changes nothing";
}

// Freeing one member of a pair frees the other too, while a group of three that loses one goes on
// as a pair. A note without a group and an unknown id may be in the list and are passed over.
TEST (NoteStoreNoteEdits, BreakingLinksNeverLeavesAGroupOfOne)
{
    NoteStore store;
    const auto linkedTo = [&store] (int group)
    {
        const int id = store.createNote (60, 0.0, 1.0);
        Note n = *store.findNote (id);
        n.linkGroup = group;
        store.replaceNote (id, n);
        return id;
    };

    const int pairA = linkedTo (1), pairB = linkedTo (1);
    const int trioA = linkedTo (2), trioB = linkedTo (2), trioC = linkedTo (2);
    const int unlinked = store.createNote (50, 0.0, 1.0);

    const auto before = store.getVersion();
    store.breakLinkGroups ({ pairA, trioA, unlinked, 999 });
    EXPECT_EQ (store.getVersion(), before + 1) << "one publication";

    EXPECT_EQ (store.findNote (pairA)->linkGroup, 0);
    EXPECT_EQ (store.findNote (pairB)->linkGroup, 0) << "the one left of a pair is freed too";
    EXPECT_EQ (store.findNote (trioA)->linkGroup, 0);
    EXPECT_EQ (store.findNote (trioB)->linkGroup, 2) << "two left still link";
    EXPECT_EQ (store.findNote (trioC)->linkGroup, 2);
}

TEST (NoteStoreNoteEdits, ExactPitchAddsTheMicroPitch)
{
    Note n;
    n.noteNumber = 61;
    n.microPitch = -0.25;
    EXPECT_EQ (n.getExactPitch(), 60.75);
}

// placeNotes must leave the same notes as moveNote followed by setLength for each placement.
// Moving and sizing are judged apart: note 3 has a NaN start and stays put, yet takes length 2.0,
// and note 5 moves to 70 although its NaN length is refused.
TEST (NoteStoreNoteEdits, PlacingManyNotesEqualsMovingAndSizingEachInOnePublication)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();

    // Every clamp and skip of moveNote and setLength, with ids given out of order and one unknown.
    const std::vector<NotePlacement> placements {
        { 4, 64, 3.0, 0.5 },
        { 1, -3, -1.5, {} },
        { 2, 200, 2.0, 0.0 },
        { 99, 60, 1.0, 1.0 },
        { 3, 50, nan, 2.0 },
        { 5, 70, 4.0, nan },
    };

    NoteStore onePerNote, batched;

    for (auto* store : { &onePerNote, &batched })
        for (int i = 0; i < 5; ++i)
            store->createNote (60 + i, i, 1.0);

    for (const auto& p : placements)
    {
        onePerNote.moveNote (p.id, p.noteNumber, p.startBeat);

        // An empty length keeps the one the note has. That differs from 0.0, which is applied and
        // raised to 1/64 beat.
        if (p.lengthBeats)
            onePerNote.setLength (p.id, *p.lengthBeats);
    }

    const auto versionBefore = batched.getVersion();
    placeNotes (batched, placements);
    EXPECT_EQ (batched.getVersion(), versionBefore + 1);

    const auto expected = onePerNote.copyNotes();
    const auto placed = batched.copyNotes();
    ASSERT_EQ (placed.size(), expected.size());

    for (size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (placed[i].id, expected[i].id);
        EXPECT_EQ (placed[i].noteNumber, expected[i].noteNumber);
        EXPECT_EQ (placed[i].startBeat, expected[i].startBeat);
        EXPECT_EQ (placed[i].lengthBeats, expected[i].lengthBeats);
    }

    // Rising ids with gaps of every size: each is found from where the one before was.
    NoteStore many;

    for (int i = 0; i < 100; ++i)
        many.createNote (60, i, 1.0);

    std::vector<NotePlacement> spread;

    // The steps between these ids run from 1 to 58 and the first note is left out, so the search
    // has to pass over notes that are not placed.
    for (const int id : { 2, 3, 9, 40, 41, 99, 100 })
        spread.push_back ({ id, 61, 0.5 * id, {} });

    placeNotes (many, spread);
    int moved = 0;

    for (const auto& n : many.copyNotes())
        if (n.noteNumber == 61)
        {
            ++moved;
            EXPECT_EQ (n.startBeat, 0.5 * n.id);
        }

    // The loop alone would pass if no note had been found, so the count proves that all seven were
    // moved and no others.
    EXPECT_EQ (moved, 7);

    // Nothing known to place, or every note where it is placed already: nothing published.
    placeNotes (batched, { { 99, 60, 1.0, 1.0 }, { 2, 60, nan, {} } });
    placeNotes (batched, placements);
    // Still the version after the first batch: id 99 is unknown, note 2 has a NaN start and no
    // length, and repeating the placements changes no value.
    EXPECT_EQ (batched.getVersion(), versionBefore + 1);
}
