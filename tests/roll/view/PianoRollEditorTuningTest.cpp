/*
 * Tests three ways in which the roll rewrites notes: conforming them to a new pitch grid, snapping
 * them to a tuning, and finishing a recorded or drawn take. Notes go into the rig's own store, and
 * the roll reaches tunings, detection, simplifying and polishing through fakes that keep the
 * requests they receive. A test then reads back both the stored notes and those requests. The grid
 * change goes through a dialog that is answered by key press and deleted later by posted work, so
 * runPosted must be called before it is really gone.
 */
#include "roll/view/FakeRollSubsystems.h"
#include "roll/view/RollTestRig.h"
#include "ui/foundation/ConfirmDialog.h"

#include <gtest/gtest.h>

namespace
{
/** A roll on its own store with fake subsystems. */
struct TuningRig
{
    TuningRig() { roll.subsystems = &fakes; }

    // Adds a note and returns its id. The exact pitch is noteNumber plus micro, in semitones, so
    // 61 and 0.3 sound at 61.3. The cache is synchronised at once because the note enters the
    // store behind the roll's back.
    int add (int noteNumber, double micro, double start, CurvePointList points = {})
    {
        Note note;
        note.noteNumber = noteNumber;
        note.microPitch = micro;
        note.startBeat = start;
        note.pitchPoints = std::move (points);
        const int id = base.ownStore.addNoteWithData (std::move (note));
        roll.syncNoteCache();
        return id;
    }

    // Gives nullptr both when no dialog is open and when the open one is of another kind.
    ConfirmDialog* question() const { return dynamic_cast<ConfirmDialog*> (roll.dialogs.confirmDialog.get()); }

    // Declared before the roll's rig so that it outlives the roll, which holds a plain pointer to
    // it.
    nvtest::FakeRollSubsystems fakes;
    nvtest::StandaloneRollRig base;
    NoteStore& store = base.ownStore;
    PianoRollEditor& roll = base.rig.roll;
};

// Shifts all twelve degrees by the same number of cents, so the expected offset does not depend on
// which note is snapped.
Tuning centsTuning (const juce::String& name, double cents)
{
    Tuning tuning;
    tuning.name = name;
    tuning.rootDependent = false;
    tuning.numIntervals = 12;
    tuning.centOffsets.assign (12, cents);
    return tuning;
}
} // namespace

TEST (PianoRollEditorPitchDivision, ANewGridAsksWhetherTheNotesFollow)
{
    TuningRig r;
    r.roll.scale.pitchDivisions = 19;
    r.roll.setPitchDivision();
    EXPECT_EQ (r.question(), nullptr) << "no notes, no question";

    r.add (61, 0.3, 0.0);
    r.roll.setPitchDivision();
    auto* question = r.question();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), juce::String ("Grid changed to 19-EDO"));
    EXPECT_EQ (question->getMessage(),
               juce::String ("Keep everything sounding as it is, or conform existing notes to the nearest 19-EDO degree?  "
                             "Conform is one undoable step; pitch curves ride along unchanged."));
    EXPECT_EQ (question->getConfirmText(), juce::String ("Conform notes"));
    EXPECT_EQ (question->getCancelText(), juce::String ("Don't conform"));
    EXPECT_FALSE (question->isDestructive());
    EXPECT_EQ (question->getParentComponent(), &r.roll);
    EXPECT_EQ (question->getBounds(), r.roll.getLocalBounds());
    EXPECT_TRUE (question->isVisible());

    // A second change replaces the question; the first one never answers.
    juce::Component::SafePointer<ConfirmDialog> first (question);
    r.roll.scale.pitchDivisions = 12;
    r.roll.setPitchDivision();
    ASSERT_NE (r.question(), nullptr);
    // The replaced dialog is still allocated at this point, so the new one cannot have been given
    // the same address and the comparison is meaningful.
    EXPECT_NE (r.question(), first.getComponent());
    EXPECT_EQ (r.question()->getTitle(), juce::String ("Grid changed to 12-TET"));
    // The old dialog leaves the roll immediately; only its memory waits for the posted work below.
    EXPECT_EQ (first->getParentComponent(), nullptr);
    r.base.rig.runPosted();
    EXPECT_EQ (first.getComponent(), nullptr) << "deleted once the message loop came round";
}

TEST (PianoRollEditorPitchDivision, ConformingIsOneUndoStepOntoTheNearestDegree)
{
    TuningRig r;
    // A degree is 12 / 19 of a semitone. 61.3 is 97.06 degrees, so it goes to degree 97, which
    // sounds at 61.263158: note 61 with a micro pitch of 0.263158.
    const int a = r.add (61, 0.3, 2.0, { { 0.5, 1.0 } });
    const int b = r.add (64, -0.2, -1.0);
    r.roll.scale.pitchDivisions = 19;
    r.roll.setPitchDivision();

    // Answered from the dialog's own key: the dialog leaves the roll at once and goes later.
    juce::Component::SafePointer<ConfirmDialog> question (r.question());
    ASSERT_NE (question.getComponent(), nullptr);
    // The answer is given inside the dialog's own keyPressed. Deleting the dialog there would
    // destroy an object whose method is still running, so the roll only lets go of it and posts
    // the deletion.
    EXPECT_TRUE (question->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (r.roll.dialogs.confirmDialog, nullptr);
    EXPECT_NE (question.getComponent(), nullptr) << "not deleted inside its own callback";
    r.base.rig.runPosted();
    EXPECT_EQ (question.getComponent(), nullptr);

    const auto na = nvtest::storedNote (r.store, a);
    EXPECT_EQ (na.noteNumber, 61);
    EXPECT_NEAR (na.microPitch, 0.263158, 1e-6);
    EXPECT_DOUBLE_EQ (na.startBeat, 2.0);
    ASSERT_EQ (na.pitchPoints.size(), 1u);
    EXPECT_DOUBLE_EQ (na.pitchPoints[0].value, 1.0) << "the curve rides along";

    const auto nb = nvtest::storedNote (r.store, b);
    EXPECT_DOUBLE_EQ (nb.startBeat, 0.0) << "a negative start moves to 0";
    // 63.8 is 101.02 degrees and goes to degree 101, which is 60 plus 6 degrees, or 63.789474. The
    // micro pitch may not exceed half a semitone, so this is stored as 64 and about -0.21.
    EXPECT_NEAR (nb.getExactPitch(), 60.0 + 6.0 * 12.0 / 19.0, 1e-9);
    EXPECT_LE (std::abs (nb.microPitch), 0.5);

    // Brings back pitch and start together. The notes themselves remain, and since nothing is left
    // to undo, adding them recorded no step.
    r.store.undo();
    EXPECT_NEAR (nvtest::storedNote (r.store, a).getExactPitch(), 61.3, 1e-9);
    EXPECT_DOUBLE_EQ (nvtest::storedNote (r.store, b).startBeat, -1.0);
    EXPECT_FALSE (r.store.canUndo()) << "one step for the whole change";
}

TEST (PianoRollEditorPitchDivision, TwelveTetRoundsToWholePitchesAndDontConformKeepsTheNotes)
{
    TuningRig r;
    const int a = r.add (61, 0.3, 0.0);
    // Sounds at 69.4, so it must become 69. Merely dropping the micro pitch would give 70, which
    // shows that the exact pitch is rounded.
    const int b = r.add (70, -0.6, 1.0);

    r.roll.scale.pitchDivisions = 12;
    r.roll.setPitchDivision();
    r.question()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    r.base.rig.runPosted();
    EXPECT_NEAR (nvtest::storedNote (r.store, a).getExactPitch(), 61.3, 1e-9) << "Don't conform";
    EXPECT_EQ (r.roll.dialogs.confirmDialog, nullptr);

    // Asks again although the grid has not changed since the last call: setPitchDivision looks at
    // whether there are notes, not at the previous division.
    r.roll.setPitchDivision();
    r.question()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    r.base.rig.runPosted();

    for (const auto& [id, pitch] : { std::pair { a, 61 }, std::pair { b, 69 } })
    {
        const auto note = nvtest::storedNote (r.store, id);
        EXPECT_EQ (note.noteNumber, pitch);
        EXPECT_EQ (note.microPitch, 0.0);
    }
}

TEST (PianoRollEditorPitchDivision, AnAnswerAfterTheRollIsGoneDoesNothing)
{
    auto rig = std::make_unique<TuningRig>();
    rig->add (61, 0.3, 0.0);
    rig->roll.setPitchDivision();
    // A SafePointer turns null when its component is destroyed. The answer function is static and
    // takes this pointer, so it can be called without a living roll.
    auto safe = juce::Component::SafePointer<PianoRollEditor> (&rig->roll);
    rig.reset();
    PianoRollEditor::conformToDivisionAnswer (safe, true);
}

//==================================================================================================
TEST (PianoRollEditorTuning, TheActiveTuningIsReadFromTheListOnEveryLoad)
{
    TuningRig r;
    r.fakes.tunings = { centsTuning ("A", 10.0), centsTuning ("B", 20.0) };
    r.roll.scale.activeTuningIndex = 1;
    r.roll.loadActiveTuning();
    EXPECT_TRUE (r.roll.scale.hasActiveTuning);
    EXPECT_EQ (r.roll.scale.activeTuning.name, juce::String ("B"));

    // A tuning file removed meanwhile: the index now lies outside the list.
    r.fakes.tunings.pop_back();
    // The list now has one entry and the index is still 1. The flag goes down while the old copy
    // remains, so code must check hasActiveTuning before using activeTuning.
    r.roll.loadActiveTuning();
    EXPECT_FALSE (r.roll.scale.hasActiveTuning);
    EXPECT_EQ (r.roll.scale.activeTuning.name, juce::String ("B")) << "the copy stays as it was";
    // Two loads made two listings: the list is fetched afresh each time, which is how the removal
    // was noticed.
    EXPECT_EQ (r.fakes.tuningListings, 2);
}

TEST (PianoRollEditorTuning, SnapLoadsTheTuningWhenNoneIsLoadedAndOnlyIn12Tet)
{
    TuningRig r;
    r.fakes.tunings = { centsTuning ("Up 30", 30.0) };
    const int a = r.add (62, 0.0, 1.0);
    const int b = r.add (65, 0.0, 3.0);

    // The listing count shows how far a snap gets. At 0 it returned before it even asked for the
    // tunings.
    r.roll.snapNoteToTuning ({ a });
    EXPECT_EQ (r.fakes.tuningListings, 0) << "tuning snap is off";

    r.roll.scale.tuningSnapEnabled = true;
    r.roll.scale.pitchDivisions = 19;
    r.roll.snapNoteToTuning ({ a });
    EXPECT_EQ (r.fakes.tuningListings, 0) << "a pitch division of its own";

    r.roll.scale.pitchDivisions = 12;
    // Both conditions now hold. The tuning is loaded once for the whole call, not once for each
    // note.
    r.roll.snapNoteToTuning ({ a, b });
    EXPECT_EQ (r.fakes.tuningListings, 1);
    // 1.5 and 3.5 each lie half a beat after the start of their note. 30 cents are 0.3 of a
    // semitone.
    EXPECT_NEAR (nvtest::storedNote (r.store, a).pitchOffsetAt (1.5), 0.3, 1e-6);
    EXPECT_NEAR (nvtest::storedNote (r.store, b).pitchOffsetAt (3.5), 0.3, 1e-6);

    // Loaded now: the next snap does not list the tunings again.
    r.roll.snapNoteToTuningIfActive (a);
    EXPECT_EQ (r.fakes.tuningListings, 1);
}

//==================================================================================================
TEST (PianoRollEditorTakeFinishing, VoiceAndDrawnTakesAskForTheirOwnDetection)
{
    TuningRig r;
    // The take settings are shared by the whole program; this puts them back at the end of the
    // test, even after a failed ASSERT.
    nvtest::ScopedTakeSettings restore;
    auto& settings = nvtest::ScopedTakeSettings::settings();
    settings.recordCaptureLFOs = true;
    settings.recordSimplifyMode = 0;
    settings.recordSimplifyStrength = 1.0f;
    settings.recordSimplifyStrengthExpr = 0.5f;
    const int id = r.add (60, 0.0, 0.0, { { 0.0, 0.0 }, { 1.0, 0.3 } });

    r.fakes.lfosToReport = 2;
    // The second argument tells a voice take from a drawn one, the third asks for detection. The
    // result is the number of LFOs that the detection reported.
    EXPECT_EQ (r.roll.finishRecordedTake (id, true, true), 2);
    EXPECT_EQ (r.roll.finishRecordedTake (id, false, true), 2);

    ASSERT_EQ (r.fakes.detections.size(), 2u);
    // A voice take has to meet stricter limits than a drawn one: a swing of 0.2 instead of 0.12,
    // four cycles instead of three, and a higher fit floor. The period range, the gap and the
    // depth ratio are the same.
    const auto& voice = r.fakes.detections[0];
    EXPECT_EQ (std::tuple (voice.minSwing, voice.minCycles, voice.periodLow, voice.periodHigh, voice.maxGap,
                           voice.fitFloor, voice.fitDepthRatio),
               std::tuple (0.2, 4, 0.3, 3.0, 3, 0.12, 0.55));
    const auto& drawn = r.fakes.detections[1];
    EXPECT_EQ (std::tuple (drawn.minSwing, drawn.minCycles, drawn.periodLow, drawn.periodHigh, drawn.maxGap,
                           drawn.fitFloor, drawn.fitDepthRatio),
               std::tuple (0.12, 3, 0.3, 3.0, 3, 0.08, 0.55));

    ASSERT_EQ (r.fakes.simplifies.size(), 2u);
    const auto& simplify = r.fakes.simplifies[0];
    EXPECT_EQ (std::tuple (simplify.highSampleCapture, simplify.mode, simplify.gridBeats, simplify.strength,
                           simplify.expressionStrength, simplify.lfosCaptured),
               std::tuple (false, 0, 0.25, 1.0, 0.5, true));

    // The voice keeps its intonation; the drawn take levels onto the semitones.
    ASSERT_EQ (r.fakes.polishes.size(), 2u);
    // A fraction of 0 pulls no point onto a step, while 0.35 pulls those within 0.35 of a step.
    // The step is one semitone here because the grid is 12-TET.
    EXPECT_EQ (r.fakes.polishes[0].snapFraction, 0.0);
    EXPECT_EQ (r.fakes.polishes[1].snapFraction, 0.35);
    EXPECT_EQ (r.fakes.polishes[1].pitchStep, 1.0);
    EXPECT_TRUE (nvtest::storedNote (r.store, id).recordedExpression) << "marked as a take";

    // No detection without the preference, or when the caller asks for none.
    settings.recordCaptureLFOs = false;
    // The fake would still report 2, so a result of 0 means that it was not asked. The unchanged
    // count of detections below confirms this.
    EXPECT_EQ (r.roll.finishRecordedTake (id, false, true), 0);
    settings.recordCaptureLFOs = true;
    EXPECT_EQ (r.roll.finishRecordedTake (id, true, false), 0);
    EXPECT_EQ (r.fakes.detections.size(), 2u);
    EXPECT_FALSE (r.fakes.simplifies.back().lfosCaptured);
}

TEST (PianoRollEditorTakeFinishing, PolishLevelsADrawnTakeOnlyAtFullStrengthInModeZero)
{
    TuningRig r;
    nvtest::ScopedTakeSettings restore;
    auto& settings = nvtest::ScopedTakeSettings::settings();
    settings.recordSimplifyStrength = 1.0f;

    // Full strength has a small tolerance: 0.999 still counts as full, 0.99 does not. In modes 1
    // and 2 even a strength of 1 brings no polish.
    const struct
    {
        int mode;
        float strength;
        bool polishes;
    } cases[] = { { 0, 1.0f, true }, { 0, 0.999f, true }, { 0, 0.99f, false }, { 1, 1.0f, false }, { 2, 1.0f, false } };

    for (const auto& c : cases)
    {
        settings.recordSimplifyMode = c.mode;
        settings.recordSimplifyStrength = c.strength;
        // The first point is near enough to a semitone to be levelled, the second already lies on
        // one, and the third is just too far away.
        const int id = r.add (60, 0.0, 0.0, { { 0.25, 0.3 }, { 0.5, 5.0 }, { 0.75, 0.4 } });
        // The fakes keep their requests across the loop, so only the increase belongs to this
        // round.
        const auto polishesBefore = r.fakes.polishes.size();

        r.roll.finishRecordedTake (id, false, true);

        EXPECT_EQ (r.fakes.polishes.size() - polishesBefore, c.polishes ? 1u : 0u) << c.mode << " " << c.strength;
        const auto note = nvtest::storedNote (r.store, id);
        ASSERT_EQ (note.pitchPoints.size(), 3u);
        EXPECT_EQ (note.pitchPoints[0].value, c.polishes ? 0.0 : 0.3) << "0.3 lies within 0.35 of a semitone";
        EXPECT_EQ (note.pitchPoints[2].value, 0.4) << "0.4 does not";
    }

    // On a 19-EDO grid the level step is a nineteenth of an octave.
    settings.recordSimplifyMode = 0;
    settings.recordSimplifyStrength = 1.0f;
    r.roll.scale.pitchDivisions = 19;
    // The note needs no curve, as only the step passed to the polish is of interest: 12 / 19,
    // about 0.63 of a semitone.
    r.roll.finishRecordedTake (r.add (60, 0.0, 0.0), false, false);
    EXPECT_NEAR (r.fakes.polishes.back().pitchStep, 12.0 / 19.0, 1e-12);
}

TEST (PianoRollEditorTakeFinishing, ADeletedNoteReturnsZeroAndChangesNothing)
{
    TuningRig r;
    const int id = r.add (60, 0.0, 0.0);
    r.store.removeNote (id);
    // Taken after the removal, which publishes a version of its own.
    const auto version = r.store.getVersion();
    // A count other than 0, so that the 0 below can only come from the missing note and not from
    // the fake.
    r.fakes.lfosToReport = 3;

    EXPECT_EQ (r.roll.finishRecordedTake (id, false, true), 0);
    EXPECT_EQ (r.store.getVersion(), version);
    EXPECT_TRUE (r.fakes.detections.empty());
}
