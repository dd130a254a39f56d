/*
 * Edits a note's pitch curve by direct calls on the roll and reads the result back from the store.
 * An insert may have to create the curve's end points, and it shifts the indices by which LFOs
 * refer to their anchor points. The tuning snap at the end writes a pitch offset into the note,
 * depending on the pitch division in force when it is called.
 */
#include "roll/editing/RollEditingFixture.h"

// Inserting a pitch point straight into a note.

namespace nvtest
{
class PianoRollEditorEditOps : public RollEditingFixture {};

TEST_F (PianoRollEditorEditOps, InsertingIntoAPointlessNoteGivesTheCurveItsEnds)
{
    struct Case
    {
        double t;
        std::vector<std::tuple<double, double, bool>> points; // time, value, origin
    };

    // An insert at 0.5 adds a start at value 0 and an end at 1.0 that repeats the new value and
    // carries the origin flag. At 0.0 or 1.0 the new point is itself that end, so just the
    // opposite one is added; at 1.0 nothing is left to carry the flag.
    const std::vector<Case> cases {
        { 0.5, { { 0.0, 0.0, false }, { 0.5, 3.0, false }, { 1.0, 3.0, true } } },
        { 0.0, { { 0.0, 3.0, false }, { 1.0, 3.0, true } } },
        { 1.0, { { 0.0, 0.0, false }, { 1.0, 3.0, false } } },
    };

    for (const auto& c : cases)
    {
        // Earlier cases leave their notes in the store, so the result is read back by id and not
        // by position.
        const int id = addNote (60, 1.0, 1.0);
        const auto versionBefore = store().getVersion();

        roll.insertPitchPoint (id, c.t, 3.0);

        // One publication: the audio thread never sees the curve half built.
        EXPECT_EQ (store().getVersion(), versionBefore + 1) << "t " << c.t;

        const auto note = storedNote (store(), id);
        ASSERT_EQ (note.pitchPoints.size(), c.points.size()) << "t " << c.t;

        for (size_t i = 0; i < c.points.size(); ++i)
        {
            const auto& [time, value, origin] = c.points[i];
            EXPECT_DOUBLE_EQ (note.pitchPoints[i].time, time) << "t " << c.t << " point " << i;
            EXPECT_DOUBLE_EQ (note.pitchPoints[i].value, value) << "t " << c.t << " point " << i;
            EXPECT_EQ (note.pitchPoints[i].isOrigin, origin) << "t " << c.t << " point " << i;
            EXPECT_FALSE (note.pitchPoints[i].hasHandles());
        }
    }
}

TEST_F (PianoRollEditorEditOps, AnchorsAtOrAfterTheNewPointMoveUpOne)
{
    const int id = addNote (60, 1.0, 1.0, { CurvePoint (0.0, 0.0), CurvePoint (0.4, 1.0), CurvePoint (0.8, 1.0), CurvePoint (1.0, 0.0) });

    CurveLfo lfo;
    lfo.startT = 0.4;
    lfo.endT = 0.8;
    lfo.startValue = lfo.endValue = 1.0;
    // Anchors are indices into the pitch points, here those at 0.4 and 0.8. An insert that left
    // them alone would tie the LFO to other points.
    lfo.startAnchor = 1;
    lfo.endAnchor = 2;
    store().setPitchLfo (id, lfo);

    // Between the LFO's two anchors: the end anchor moves, the start stays.
    roll.insertPitchPoint (id, 0.6, 1.5);

    auto note = storedNote (store(), id);
    ASSERT_EQ (note.pitchLfos.size(), 1u);
    EXPECT_EQ (note.pitchLfos.front().startAnchor, 1);
    EXPECT_EQ (note.pitchLfos.front().endAnchor, 3);

    // At the start anchor's own time: the new point goes before it, so both move.
    roll.insertPitchPoint (id, 0.4, 0.5);

    note = storedNote (store(), id);
    // The points were 0, 0.4, 0.6, 0.8 and 1.0 with anchors 1 and 3. The new point takes index 1,
    // so the old 0.4 becomes 2 and 0.8 becomes 4.
    EXPECT_EQ (note.pitchLfos.front().startAnchor, 2);
    EXPECT_EQ (note.pitchLfos.front().endAnchor, 4);
    EXPECT_DOUBLE_EQ (note.pitchPoints[1].value, 0.5);
}
} // namespace nvtest

namespace nvtest
{
TEST_F (PianoRollEditorEditOps, TuningSnapLeavesNotesAloneOnAPitchDivisionOfTheirOwn)
{
    roll.scale.tuningSnapEnabled = true;
    roll.scale.hasActiveTuning = true;
    roll.scale.activeTuning.rootDependent = false;
    roll.scale.activeTuning.numIntervals = 12;
    // Every one of the twelve degrees is 30 cents off, so the snap has something to write
    // whichever pitch the note has.
    roll.scale.activeTuning.centOffsets.assign (12, 30.0);

    const int onDivision = addNote (62, 1.0, 1.0);
    // Set before the snap, which goes by the current division. With 19 the note gets no curve at
    // all.
    roll.scale.pitchDivisions = 19;
    roll.snapNoteToTuningIfActive (onDivision);
    EXPECT_TRUE (storedNote (store(), onDivision).pitchPoints.empty());

    const int onSemitones = addNote (62, 3.0, 1.0);
    roll.scale.pitchDivisions = 12;
    roll.snapNoteToTuningIfActive (onSemitones);
    // Read at the middle of the note, which runs from beat 3 to 4; 30 cents are 0.3 of a semitone.
    EXPECT_NEAR (storedNote (store(), onSemitones).pitchOffsetAt (3.5), 0.3, 1e-6);
}
} // namespace nvtest
