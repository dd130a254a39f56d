/*
 * Exercises note-shaping edits end to end by running them on a real editor and comparing the note
 * store before, during and after. The fixture pairs one store with one editor rig. Tests create
 * notes directly in the store, select them, then either open a session dialog or call a quick
 * command, and read the results back from the store rather than from the editor. A session writes
 * its previews into the same store, so the recurring checks are that cancel or closing restores
 * exact values, that apply leaves a single undo entry, and that one undo returns to the snapshot.
 * Dialogs post some of their work as messages, so tests must pump the message queue before
 * expecting it.
 */
#include "model/NoteStore.h"
#include "roll/commands/TimeStretchWindow.h"
#include "roll/view/PianoRollEditor.h"
#include "editor/toolbar/ToolbarMouse.h"
#include "roll/view/RollTestRig.h"
#include "support/MessageQueue.h"
#include "support/ScopedIgnoreXErrors.h"
#include "transforms/RampDialog.h"
#include "transforms/StrumDialog.h"
#include "transforms/lfo_groove_tuning/ApplyGroove.h"
#include "transforms/lfo_groove_tuning/GrooveDialog.h"
#include "editor/toolbar/ToolbarMouse.h"

#include <gtest/gtest.h>

// The ramp, strum and groove sessions (driven through the dialogs' state, controls and callbacks),
// the quick LFO and quick ramp, the flips and the time-stretch, on a roll and its store.

namespace nvtest
{
namespace
{
// Comparable copy of the parts of a note that timing and pitch-curve edits change. Note number and
// LFOs are left out, so tests about those read the stored note as well.
struct NoteState
{
    int id;
    double start, length;
    std::vector<std::pair<double, double>> points;
    // Doubles are compared exactly on purpose: cancel and undo must put back the saved values, not
    // recompute something close to them.
    bool operator== (const NoteState& o) const
    {
        return id == o.id && start == o.start && length == o.length && points == o.points;
    }
};

// Lets gtest print readable notes when a comparison of whole snapshots fails. It sits in the same
// namespace as the type so that argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& os, const NoteState& n)
{
    os << "{" << n.id << " " << n.start << " " << n.length << " [";
    for (const auto& p : n.points)
        os << "(" << p.first << "," << p.second << ")";
    return os << "]}";
}
} // namespace

// Shared fixture for the ramp, strum, flip and stretch tests, and the base of the LFO and groove
// fixtures. Each test gets a fresh store and a fresh roll.
class RollShapingCommands : public ::testing::Test
{
public:
    RollShapingCommands()
    {
        rig = std::make_unique<RollTestRig> (store);
        // Most tests drive dialogs through their fields and callbacks. The ones that want the path
        // used in the app switch this off again before opening anything.
        roll().sessions.openUnpaintedDialogs = true;
    }

    ~RollShapingCommands() override
    {
        // The roll goes first and the queue is drained after it, while the store is still alive,
        // so messages posted during a test or by the teardown cannot run into the next test.
        rig.reset();
        dispatchPendingMessages();
    }

    // Dereferences the rig, so it must not be called between a rig.reset() and the creation of the
    // next rig.
    PianoRollEditor& roll() { return rig->roll; }

    // Selects notes by id, with -1 meaning no focused note. Selected points and segments are left
    // as they were, so tests that use those must set them separately.
    void select (std::set<int> ids, int focus = -1)
    {
        // Notes are created straight in the store, behind the roll's back, so its cache has to
        // catch up before the ids are selected.
        roll().syncNoteCache();
        roll().selection.selectedNoteIds = std::move (ids);
        roll().selection.focusNoteId = focus;
    }

    std::vector<NoteState> states() const
    {
        std::vector<NoteState> out;
        for (const auto& n : store.copyNotes())
        {
            // Point times are fractions of the note's length, not beats: a point at 0.25 beats in
            // a note 0.5 beats long is stored as 0.5.
            NoteState s { n.id, n.startBeat, n.lengthBeats, {} };
            for (const auto& p : n.pitchPoints)
                s.points.emplace_back (p.time, p.value);
            out.push_back (s);
        }
        return out;
    }

    // Gives the open dialog of one kind, or nullptr when its slot is empty or holds another type.
    // Tests use it both to reach a dialog and to prove that it has closed.
    template <typename Dialog>
    Dialog* dialog (TransformDialogKind kind)
    {
        return dynamic_cast<Dialog*> (roll().getDialogSlot (kind).get());
    }

    // Undoes one step and reports whether there was one to undo. The flag is read before the undo,
    // because afterwards canUndo() would describe the next entry down.
    bool undoOnce()
    {
        const bool could = store.canUndo();
        store.undo();
        // Undo changes the store only. The roll keeps its own copy of the groove and a note cache,
        // and both must be refreshed before a test looks at the roll or edits again.
        roll().pullGrooveFromStore();
        roll().syncNoteCache();
        return could;
    }

    // Declared before the rig so that it is destroyed after it, since the rig is built on this
    // store.
    NoteStore store;
    std::unique_ptr<RollTestRig> rig;
};

//==================================================================================================
// Ramp

TEST_F (RollShapingCommands, RampPreviewsRepeatAndCancelPutsEverythingBackWithoutAnEntry)
{
    const int a = store.createNote (60, 2.0, 1.0);
    const int b = store.createNote (64, 4.0, 0.5);
    // An existing curve gives cancel something to restore beyond start and length.
    store.setPitchPoints (b, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 1.0), CurvePoint (1.0, 1.0) });
    const auto before = states();
    select ({ a, b });

    roll().openRampDialog();
    auto* ramp = dialog<RampDialog> (TransformDialogKind::ramp);
    ASSERT_NE (ramp, nullptr);
    EXPECT_EQ (states(), before) << "opening writes nothing";
    // The first selected note is 1.0 beats long and the second 0.5, so the reference comes from
    // the first.
    EXPECT_DOUBLE_EQ (ramp->refLength, 1.0);

    ramp->randomDepth = true;
    // A fixed seed makes the random depths repeatable, which the comparison of the first and third
    // previews relies on.
    ramp->seed = 1234;
    ramp->pushPreview();
    const auto firstPreview = states();
    ramp->extendMidi = true;
    ramp->pushPreview();
    EXPECT_NE (states(), firstPreview);
    ramp->extendMidi = false;
    ramp->pushPreview();
    EXPECT_EQ (states(), firstPreview) << "previews rebuild from the saved notes: same seed, same depths";

    ramp->extendMidi = true;
    ramp->atEnd = true;
    ramp->pushPreview();
    ramp->onCancel();

    EXPECT_EQ (states(), before);
    // Creating notes directly in the store leaves no undo entry, so an empty history here shows
    // that the whole session, with its several previews, left none either.
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (dialog<RampDialog> (TransformDialogKind::ramp), nullptr);
    EXPECT_TRUE (roll().sessions.rampOriginals.empty());
}

TEST_F (RollShapingCommands, RampDialogsFirstPreviewComesByItselfWithTheTimeCutToTheFirstNote)
{
    // The time, 1/4 at first, is lowered to the first target note's length.
    const int a = store.createNote (67, 0.05, 0.125);
    const int b = store.createNote (60, 0.1, 1.0);
    const auto before = states();
    select ({ a, b });

    roll().openRampDialog();
    auto* ramp = dialog<RampDialog> (TransformDialogKind::ramp);
    ASSERT_NE (ramp, nullptr);
    EXPECT_EQ (ramp->timeBeats, 0.125);
    EXPECT_EQ (ramp->litTimeSegment(), 2) << "1/8 lit: the first note is an eighth of a beat long";
    EXPECT_EQ (states(), before);

    // The first preview is posted rather than run by the opener, which is why the notes were still
    // unchanged just above.
    dispatchPendingMessages();
    const auto first = states();
    // The ramp time equals the note length, 0.125 / 0.125 = 1, so the ramp ends exactly at the
    // note's end and needs two points. A longer note gets a third point to hold the value after
    // the ramp.
    ASSERT_EQ (first[0].points.size(), 2u);
    EXPECT_EQ (first[0].points.front(), (std::pair<double, double> (0.0, -3.5))) << "the default ramp, untouched";
    EXPECT_EQ (first[0].points.back(), (std::pair<double, double> (1.0, 0.0)));

    // Extended at the start, a note near beat 0 cannot start earlier than 0: its body stays put.
    ToolbarMouse::click (*ramp, ramp->timeSegments[3].getCentre().toFloat());
    ToolbarMouse::click (*ramp, ramp->extendAreas.on.getCentre().toFloat());
    const auto* moved = store.findNote (b);
    ASSERT_NE (moved, nullptr);
    EXPECT_DOUBLE_EQ (moved->startBeat, 0.0);
    // The note spans 0.1 to 1.1. Extending pulls the start back, but it stops at 0, so only 0.1
    // beats are gained: the end stays at 1.1 and the length becomes 1.1.
    EXPECT_DOUBLE_EQ (moved->lengthBeats, 1.1);
    ASSERT_FALSE (moved->pitchPoints.empty());
    // The stored time is a fraction, about 0.0909, and 0.0909 * 1.1 gives the 0.1 beats where the
    // note used to start.
    EXPECT_NEAR (moved->pitchPoints.back().time * moved->lengthBeats, 0.1, 1e-9) << "the ramp joins where the body begins";
    EXPECT_NEAR (moved->pitchPoints.back().value, 0.0, 1e-9);

    ramp->onCancel();
    EXPECT_EQ (states(), before);
}

TEST_F (RollShapingCommands, StrumDialogsControlsStrumTheChordLive)
{
    const int c = store.createNote (60, 1.0, 1.0);
    const int e = store.createNote (64, 1.0, 1.0);
    const int g = store.createNote (67, 1.0, 1.0);
    select ({ c, e, g });

    roll().openStrumDialog();
    auto* strum = dialog<StrumDialog> (TransformDialogKind::strum);
    ASSERT_NE (strum, nullptr);
    EXPECT_EQ (store.findNote (g)->startBeat, 1.0);

    // Looks the note up again on each call, because every preview rewrites the stored notes.
    const auto span = [this] (int id) { return std::pair (store.findNote (id)->startBeat, store.findNote (id)->lengthBeats); };
    const auto click = [strum] (juce::Rectangle<int> area) { ToolbarMouse::click (*strum, area.getCentre().toFloat()); };

    dispatchPendingMessages();
    EXPECT_EQ (strum->litPreset(), -1) << "the first value came from the slider";
    EXPECT_EQ (span (c), std::pair (1.0, 1.0));
    // The amount is the spread from first to last note: 0.125 over three notes is two gaps of
    // 0.0625. Keeping the end at 2.0 leaves a length of 2.0 - 1.0625 = 0.9375.
    EXPECT_EQ (span (e), std::pair (1.0625, 0.9375)) << "Up, 1/8, Maintain: the ends stay";
    EXPECT_EQ (span (g), std::pair (1.125, 0.875));

    click (strum->endModeAreas[1]);
    EXPECT_EQ (span (e), std::pair (1.0625, 1.0)) << "Extend: the lengths stay";
    EXPECT_EQ (span (g), std::pair (1.125, 1.0));

    click (strum->directionAreas[1]);
    // The order is reversed within the same spread, so the highest note stays on 1.0 and the
    // lowest comes last at 1.0 + 0.125.
    EXPECT_EQ (span (g).first, 1.0) << "Down: the top first";
    EXPECT_EQ (span (c).first, 1.125);

    click (strum->presetCell (3));
    EXPECT_EQ (strum->litPreset(), 3);
    // This preset spreads the chord over 0.25 beats, and the lowest note, still last, gets all of
    // it.
    EXPECT_EQ (span (c).first, 1.25);

    // Applying empties the dialog slot, so the checks from here on go through the store and no
    // longer touch the strum pointer.
    strum->applyButton.pointerReleased ({ 2.0f, 2.0f });
    EXPECT_EQ (dialog<StrumDialog> (TransformDialogKind::strum), nullptr);
    EXPECT_EQ (span (c).first, 1.25);
    // Four different previews were written before the apply, yet one undo must return to the plain
    // chord.
    EXPECT_TRUE (undoOnce());
    EXPECT_EQ (span (c).first, 1.0);
    EXPECT_EQ (span (g).first, 1.0);
}

TEST_F (RollShapingCommands, RampApplyKeepsTheLastPreviewUnderOneEntryAndRemembersTheSettings)
{
    const int a = store.createNote (60, 2.0, 1.0);
    const int b = store.createNote (62, 3.0, 1.0);
    const auto before = states();
    select ({ a, b });

    roll().openRampDialog();
    auto* ramp = dialog<RampDialog> (TransformDialogKind::ramp);
    ASSERT_NE (ramp, nullptr);
    ramp->randomDepth = true;
    ramp->seed = 99;
    // The value is set without notifying listeners, so the preview tested here is the one pushed
    // explicitly below, after all the settings are in place.
    ramp->depthSlider.setValue (12.0, juce::dontSendNotification);
    ramp->extendMidi = true;
    ramp->timeBeats = 0.5;
    ramp->pushPreview();
    const auto previewed = states();
    EXPECT_NE (previewed[0].points.front().second, previewed[1].points.front().second)
        << "each note its own share of the depth";

    ramp->onApply();
    // Apply must commit exactly what was heard and seen last. Drawing new random depths at this
    // point would change the notes under the user.
    EXPECT_EQ (states(), previewed);
    EXPECT_EQ (dialog<RampDialog> (TransformDialogKind::ramp), nullptr);
    // The settings are stored on the roll's tools, which is where the quick ramp picks them up
    // later without a dialog.
    EXPECT_DOUBLE_EQ (roll().tools.rampDepth, 12.0);
    EXPECT_DOUBLE_EQ (roll().tools.rampTime, 0.5);
    EXPECT_TRUE (roll().tools.rampExtend);
    EXPECT_TRUE (roll().tools.rampRandomDepth);
    EXPECT_EQ (roll().tools.rampShape.size(), 2u);

    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (states(), before);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollShapingCommands, QuickRampUsesTheRememberedSettingsAndTheNotesId)
{
    const int a = store.createNote (60, 1.0, 1.0);
    select ({ a });
    roll().quickRamp();

    const auto ramped = states();
    // The ramp time of 0.25 beats in a note of length 1.0 puts the join at 0.25. From there the
    // curve holds 0 to the end of the note.
    EXPECT_EQ (ramped[0], (NoteState { a, 1.0, 1.0, { { 0.0, -3.5 }, { 0.25, 0.0 }, { 1.0, 0.0 } } }))
        << "the defaults equal the dialog's";
    ASSERT_TRUE (undoOnce());
    EXPECT_TRUE (states()[0].points.empty());

    // With random depth, note 1 always gets 57720 / 65535 of the depth.
    ASSERT_EQ (a, 1);
    roll().tools.rampRandomDepth = true;
    for (int run = 0; run < 2; ++run)
    {
        select ({ a });
        roll().quickRamp();
        // The quick ramp has no dialog seed, so the share depends on the note's id, and the
        // assertion above pins that id to 1. The result is -3.5 * 0.88075, about -3.083, on both
        // runs.
        EXPECT_NEAR (states()[0].points.front().second, -3.5 * 57720.0 / 65535.0, 1e-12);
        undoOnce();
    }

    // Extend at the end: longer by the ramp time, the old curve squeezed into the first part.
    roll().tools.rampRandomDepth = false;
    roll().tools.rampExtend = true;
    roll().tools.rampAtEnd = true;
    select ({ a });
    roll().quickRamp();
    // The default time of 0.25 beats is added to the length of 1.0, while the start does not move
    // because the extension is at the end.
    EXPECT_DOUBLE_EQ (states()[0].length, 1.25);
    EXPECT_DOUBLE_EQ (states()[0].start, 1.0);
}

//==================================================================================================
// Strum

TEST_F (RollShapingCommands, StrumSessionPreviewsFromTheSavedSpansCancelsAndApplies)
{
    const int low = store.createNote (60, 1.0, 1.0);
    const int mid = store.createNote (64, 1.0, 1.0);
    const int high = store.createNote (67, 1.0, 1.0);
    const auto before = states();
    select ({ low, mid, high });

    roll().openStrumDialog();
    auto* strum = dialog<StrumDialog> (TransformDialogKind::strum);
    ASSERT_NE (strum, nullptr);
    EXPECT_EQ (states(), before) << "the opener previews nothing";

    strum->amountBeats = 0.5;
    strum->onChange();
    strum->amountBeats = 0.125;
    strum->onChange();
    // The top note is last, so it gets the full amount: 1.0 + 0.125. Had the second preview been
    // built on the first, it would be at 1.625.
    EXPECT_DOUBLE_EQ (storedNote (store, high).startBeat, 1.125) << "previews never accumulate";

    strum->onCancel();
    EXPECT_EQ (states(), before);
    EXPECT_FALSE (store.canUndo());
    // Only apply remembers settings. A cancelled session must not change what the quick strum does
    // next.
    EXPECT_FALSE (roll().tools.hasStrumSettings);

    roll().openStrumDialog();
    strum = dialog<StrumDialog> (TransformDialogKind::strum);
    ASSERT_NE (strum, nullptr);
    // Direction 1 is Down and end mode 1 is Extend, the same choices the control test makes by
    // clicking. The end mode is remembered inverted, as strumKeep being false.
    strum->direction = 1;
    strum->endMode = 1;
    strum->amountBeats = 0.25;
    strum->onChange();
    strum->onApply();

    EXPECT_DOUBLE_EQ (storedNote (store, low).startBeat, 1.25);
    EXPECT_DOUBLE_EQ (storedNote (store, low).lengthBeats, 1.0) << "Extend keeps the lengths";
    EXPECT_TRUE (roll().tools.hasStrumSettings);
    EXPECT_EQ (roll().tools.strumDirection, 1);
    EXPECT_FALSE (roll().tools.strumKeep);
    EXPECT_DOUBLE_EQ (roll().tools.strumAmount, 0.25);
    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (states(), before);
    EXPECT_FALSE (store.canUndo()) << "one entry";
}

TEST_F (RollShapingCommands, QuickRandomStrumDrawsANewSeedEachTime)
{
    std::set<int> ids;
    for (int p : { 60, 64, 67, 71 })
        ids.insert (store.createNote (p, 0.0, 1.0));

    // Direction 2 is the random order, the only one for which the seed matters.
    roll().tools.strumDirection = 2;
    roll().tools.strumAmount = 0.5;
    std::set<int> seeds;

    for (int run = 0; run < 3; ++run)
    {
        select (ids);
        roll().quickStrum();
        seeds.insert (roll().tools.strumSeed);
        // Each run starts again from the unstrummed chord, so the runs differ in nothing but their
        // seed.
        ASSERT_TRUE (undoOnce());
    }

    EXPECT_EQ (seeds.size(), 3u);
}

//==================================================================================================
// Quick LFO

class RollQuickLfo : public RollShapingCommands
{
public:
    RollQuickLfo()
    {
        // Stands in for an LFO made earlier in a dialog. The shape is one cycle: up to 1 at a
        // quarter, down to -1 at three quarters and back to 0.
        roll().lastLfo.cycles = 3.0;
        roll().lastLfo.depth = 1.0;
        roll().lastLfo.shapePoints = { CurvePoint (0.0, 0.0), CurvePoint (0.25, 1.0), CurvePoint (0.75, -1.0),
                                       CurvePoint (1.0, 0.0) };
        // Without this flag the quick LFO does nothing, whatever lastLfo holds.
        roll().hasLastLfo = true;
    }

    // Makes a two-beat note with a flat curve of evenly spaced points, so 3 points lie at 0, 0.5
    // and 1. The count must be at least 2, as a single point would divide zero by zero.
    int noteWithPoints (int count)
    {
        const int id = store.createNote (60, 0.0, 2.0);
        CurvePointList points;
        for (int i = 0; i < count; ++i)
            points.emplace_back (i / (count - 1.0), 0.0);
        store.setPitchPoints (id, points);
        return id;
    }

    // Anchors are indexes into the note's pitch points. They show which stretch of the curve each
    // LFO covers.
    std::vector<std::pair<int, int>> anchors (int id) const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& lfo : storedNote (store, id).pitchLfos)
            out.emplace_back (lfo.startAnchor, lfo.endAnchor);
        return out;
    }
};

// An LFO needs two points to hang on, so a note without a curve first gets one at each end, which
// become anchors 0 and 1.
TEST_F (RollQuickLfo, ABareNoteGetsItsEndsThenOneLfoOverAll)
{
    const int id = store.createNote (60, 0.0, 1.0);
    select ({ id });
    roll().quickLfo();

    const auto note = storedNote (store, id);
    EXPECT_EQ (note.pitchPoints.size(), 2u);
    EXPECT_EQ (anchors (id), (std::vector<std::pair<int, int>> { { 0, 1 } }));
    EXPECT_FALSE (note.pitchLfos.front().generatedPoints.empty());
    EXPECT_DOUBLE_EQ (note.pitchLfos.front().cycles, 3.0);
}

TEST_F (RollQuickLfo, TheRangeFollowsSegmentsElseSelectedPointsElseTheWholeNote)
{
    const int id = noteWithPoints (8);
    // Segment i runs from point i to point i + 1. Segments 2 and 3 touch and merge into 2 to 4,
    // while 6 stands alone as 6 to 7. Selected segments win over selected points. Points give the
    // range from lowest to highest index, and a single point gives no range.
    const struct { const char* name; std::set<std::pair<int, int>> points, segments; std::vector<std::pair<int, int>> expected; } cases[] = {
        { "one point: the whole note", { { id, 3 } }, {}, { { 0, 7 } } },
        { "points 1 and 4", { { id, 4 }, { id, 1 } }, {}, { { 1, 4 } } },
        { "segments 2, 3 and 6", { { id, 1 } }, { { id, 2 }, { id, 3 }, { id, 6 } }, { { 2, 4 }, { 6, 7 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        select ({ id });
        // select() does not clear points, so those of the previous case would otherwise leak into
        // this one.
        roll().selection.selectedPoints.clear();
        for (const auto& [note, index] : c.points)
            roll().selection.selectedPoints.insert (note, index);
        roll().selection.selectedSegments = c.segments;

        roll().quickLfo();
        EXPECT_EQ (anchors (id), c.expected);
        // The LFO must come off before the next case, because a range that already has one gets no
        // second.
        undoOnce();
    }
}

TEST_F (RollQuickLfo, ARerunAddsNothingButRecordsAnEntryAndLinkedNotesFollow)
{
    const int id = noteWithPoints (3);
    const int partner = store.createNote (67, 4.0, 2.0);
    const int group = store.ensureLinkGroup (id);
    {
        // Joins the partner to the group by editing a copy and writing it back. Its own pitch and
        // position are kept, which the checks below rely on.
        auto partnerNote = storedNote (store, partner);
        partnerNote.linkGroup = group;
        store.replaceNote (partner, partnerNote);
    }

    select ({ id });
    roll().quickLfo();
    EXPECT_EQ (anchors (id).size(), 1u);
    EXPECT_EQ (storedNote (store, partner).pitchLfos.size(), 1u) << "the link partner gets the LFO";
    EXPECT_EQ (storedNote (store, partner).noteNumber, 67);
    EXPECT_DOUBLE_EQ (storedNote (store, partner).startBeat, 4.0);

    roll().quickLfo();
    EXPECT_EQ (anchors (id).size(), 1u) << "the range already has an LFO";
    // This undo removes the rerun's entry only. If the rerun had recorded nothing, it would have
    // removed the first LFO and the count would drop to 0.
    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (anchors (id).size(), 1u) << "the rerun's own entry came off";

    roll().hasLastLfo = false;
    // The version catches any write to the store, even one that leaves the notes looking the same.
    const auto version = store.getVersion();
    roll().quickLfo();
    EXPECT_EQ (store.getVersion(), version) << "nothing remembered: nothing happens";
}

//==================================================================================================
// Groove

class RollGrooveEdit : public RollShapingCommands
{
public:
    RollGrooveEdit()
    {
        // Full swing on pairs of eighths: a note at 0.5 moves to 2/3, the last third of the beat,
        // as in a triplet.
        swing.enabled = true;
        swing.stepsPerBeat = 2;
        swing.swing = 1.0f;
    }

    GrooveDialog* groove() { return dialog<GrooveDialog> (TransformDialogKind::groove); }

    GrooveSettings swing;
};

TEST_F (RollGrooveEdit, TheSelectionChoiceIsNamedForItsNotes)
{
    const int a = store.createNote (60, 0.5, 0.25);
    store.createNote (62, 1.5, 0.25);

    // A focused note counts as a selection of one when nothing is selected. The literal ids 1 and
    // 2 are the two notes just created, as a fresh store numbers them from 1.
    const struct { std::set<int> selected; int focus; bool available; const char* label; } cases[] = {
        { { a }, -1, true, "Selection - 1 note" },
        { {}, a, true, "Selection - 1 note" },
        { { 1, 2 }, -1, true, "Selection - 2 notes" },
        { {}, -1, false, "" },
    };

    for (const auto& c : cases)
    {
        select (c.selected, c.focus);
        roll().openGrooveDialog();
        ASSERT_NE (groove(), nullptr);
        EXPECT_EQ (groove()->selectionAvailable, c.available);
        if (c.available)
            EXPECT_EQ (groove()->selectionLabel, c.label);
        EXPECT_TRUE (groove()->hasNotes);
        groove()->onCancel();
    }
}

TEST_F (RollGrooveEdit, BakeAndKeepLiveGrooveTheNotesAndOneUndoBringsNotesAndGrooveBack)
{
    for (const bool keepLive : { false, true })
    {
        SCOPED_TRACE (keepLive ? "keep live" : "bake");
        const int off = store.createNote (60, 0.5, 0.25);
        const auto before = states();

        roll().openGrooveDialog();
        ASSERT_NE (groove(), nullptr);
        EXPECT_TRUE (roll().dialogs.grooveDialogOpen);
        groove()->settings = swing;
        groove()->onChange (groove()->settings);
        EXPECT_NEAR (storedNote (store, off).startBeat, 2.0 / 3.0, 1e-9);
        EXPECT_TRUE (roll().tools.grooveSettings.isActive()) << "the grid swings while previewing";

        // Both endings keep the moved notes. They differ in whether the groove also stays active
        // on the grid.
        keepLive ? groove()->onApply() : groove()->onBake();
        EXPECT_NEAR (storedNote (store, off).startBeat, 2.0 / 3.0, 1e-9) << "the notes stay grooved";
        EXPECT_EQ (roll().tools.grooveSettings.isActive(), keepLive) << "bake leaves the grid straight";
        EXPECT_FALSE (roll().dialogs.grooveDialogOpen);

        ASSERT_TRUE (undoOnce());
        EXPECT_EQ (states(), before);
        // Notes and groove have to return together. Straight notes under a live groove would no
        // longer match the grid.
        EXPECT_FALSE (roll().tools.grooveSettings.isActive()) << "the old notes come back with the old groove";
        EXPECT_FALSE (store.canUndo());
        // The second pass needs an empty store, since its snapshot and history checks count on one
        // fresh note.
        store.clearNotes();
    }
}

TEST_F (RollGrooveEdit, CancelAndSwitchingToTheSelectionStartFromTheSavedNotes)
{
    const int a = store.createNote (60, 0.5, 0.25);
    const int b = store.createNote (64, 1.5, 0.25);
    const auto before = states();
    select ({ a });

    roll().openGrooveDialog();
    ASSERT_NE (groove(), nullptr);
    groove()->settings = swing;
    groove()->onChange (swing);
    // The whole track is the target at first, so the unselected note moves as well, from 1.5 to 1
    // + 2/3.
    EXPECT_NEAR (storedNote (store, b).startBeat, 1.0 + 2.0 / 3.0, 1e-9);

    // To the selection: everything goes back first, then only the target is grooved.
    groove()->onApplyToChanged (true);
    EXPECT_NEAR (storedNote (store, a).startBeat, 2.0 / 3.0, 1e-9);
    EXPECT_DOUBLE_EQ (storedNote (store, b).startBeat, 1.5);
    EXPECT_FALSE (roll().tools.grooveSettings.isActive()) << "the live groove stays the saved one";

    // Changes the groove and then the target once more before cancelling, so that the restore is
    // tested after several rebuilds and not only after one.
    groove()->settings.swing = 1.5f;
    groove()->onChange (groove()->settings);
    groove()->onApplyToChanged (false);
    groove()->onCancel();

    EXPECT_EQ (states(), before);
    EXPECT_FALSE (roll().tools.grooveSettings.isActive());
    EXPECT_FALSE (store.canUndo());
    EXPECT_EQ (groove(), nullptr);
}

TEST_F (RollShapingCommands, PaintedShapingDialogsOpenInTheApp)
{
    const int a = store.createNote (60, 0.0, 1.0);
    select ({ a });
    roll().sessions.openUnpaintedDialogs = false;

    roll().openRampDialog();
    roll().openStrumDialog();

    // Each kind of dialog has its own slot, so the ramp dialog is still there after the strum
    // dialog opens.
    EXPECT_NE (dialog<RampDialog> (TransformDialogKind::ramp), nullptr);
    EXPECT_NE (dialog<StrumDialog> (TransformDialogKind::strum), nullptr);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollGrooveEdit, ThePaintedDialogOpensInTheAppAndItsKnobAndKeepLiveGrooveTheTrack)
{
    const int on = store.createNote (60, 0.0, 0.25);
    const int off = store.createNote (62, 0.5, 0.25);
    roll().sessions.openUnpaintedDialogs = false;

    roll().openGrooveDialog();
    auto* dialog = groove();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &roll());
    // A SafePointer turns null when its component is deleted, so the test can tell a dismissed
    // dialog from a destroyed one.
    juce::Component::SafePointer<GrooveDialog> watch (dialog);
    rig->runPosted();
    dispatchPendingMessages();

    // 1/8 pairs, then SWING 50 px up: +1.0, the exact triplet.
    const float s = GrooveDialog::getPanelScale();
    // The layout is in unscaled panel units, so each position, and the drag distance too, is
    // multiplied by the panel scale before it is sent as a mouse event.
    const auto layout = GrooveDialog::getLayout();
    ToolbarMouse::click (*dialog, layout.gridPills[0].getCentre() * s);
    const auto knob = layout.knobs[0].getCentre() * s;
    ToolbarMouse::press (*dialog, knob);
    dialog->mouseDrag (ToolbarMouse::event (*dialog, knob.translated (0.0f, -50.0f * s), ToolbarMouse::left()));
    ToolbarMouse::release (*dialog, knob);
    EXPECT_NEAR (storedNote (store, off).startBeat, 2.0 / 3.0, 1e-6) << "previewed live";

    ToolbarMouse::press (*dialog, layout.primary.getCentre() * s);
    EXPECT_EQ (groove(), nullptr) << "dismissed at once";
    EXPECT_NE (watch.getComponent(), nullptr) << "deleted only after the press returned";
    // Deletion waits in the queue because the dialog is still inside its own mouse handler when it
    // is dismissed. Destroying it there would leave that handler running on a dead object.
    rig->runPosted();
    dispatchPendingMessages();
    EXPECT_EQ (watch.getComponent(), nullptr);

    EXPECT_NEAR (storedNote (store, off).startBeat, 2.0 / 3.0, 1e-6);
    // Swing moves the off-beats only, so the note on the beat has to stay exactly at 0.
    EXPECT_DOUBLE_EQ (storedNote (store, on).startBeat, 0.0);
    EXPECT_TRUE (roll().tools.grooveSettings.isActive()) << "kept live on the grid";
    EXPECT_NEAR (roll().tools.grooveSettings.swing, 1.0f, 1e-5f);
    EXPECT_EQ (roll().tools.grooveSettings.stepsPerBeat, 2);
}

//==================================================================================================
// Flips and time-stretch

TEST_F (RollShapingCommands, FlipsRewriteTheSelectionAsOneStep)
{
    const int first = store.createNote (60, 0.0, 1.0);
    const int second = store.createNote (67, 3.0, 1.0);
    const auto before = states();
    select ({ first, second });

    // The selection spans 0 to 4 and is mirrored within it. A note at s with length n lands at 4 -
    // s - n, so the first goes to 4 - 0 - 1 = 3 and the second to 0.
    roll().flipSelectionHorizontal();
    EXPECT_DOUBLE_EQ (storedNote (store, first).startBeat, 3.0);
    EXPECT_DOUBLE_EQ (storedNote (store, second).startBeat, 0.0);

    // Pitches mirror between the lowest and the highest note, which swaps 60 and 67.
    roll().flipSelectionVertical();
    EXPECT_EQ (storedNote (store, first).noteNumber, 67);
    EXPECT_EQ (storedNote (store, second).noteNumber, 60);

    // Each flip is an entry of its own, hence two undos.
    ASSERT_TRUE (undoOnce());
    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (states(), before);
    EXPECT_FALSE (store.canUndo());
}

TEST_F (RollShapingCommands, TheTimeStretchTakesTwoTemposAndStretchesFromTheFirstStart)
{
    // The factor is source tempo over target tempo: going from 100 to 120 shortens everything to
    // about 0.833.
    EXPECT_NEAR (timeStretchFactor ("100", "120").value_or (0.0), 100.0 / 120.0, 1e-15);
    for (const auto& [src, dst] : { std::pair<const char*, const char*> { "5", "120" }, { "100", "1200" }, { "abc", "120" } })
        EXPECT_FALSE (timeStretchFactor (src, dst).has_value()) << src << " -> " << dst;

    const int a = store.createNote (60, 2.0, 1.0);
    const int b = store.createNote (64, 10.0, 1.0);
    const int c = store.createNote (67, 12.0, 0.01);
    const int laneId = store.addCcLane (1, "Mod");
    // This point lies under the second note, which spans 10 to 11. The one at 20.0 lies under no
    // note and must stay where it is.
    store.insertCcLanePoint (laneId, 10.5, 0.5);
    store.insertCcLanePoint (laneId, 20.0, 0.5);
    roll().view.ccPointsFollowNotes = true;
    roll().view.expressionLaneKind = 4;
    roll().view.expressionLaneIndex = laneId;
    select ({ a, b, c });
    const auto before = states();

    roll().stretchSelection (100.0 / 120.0);
    EXPECT_DOUBLE_EQ (storedNote (store, a).startBeat, 2.0);
    // Distances are scaled from the earliest start, 2.0, so the note 8 beats later lands at 2 + 8
    // * 0.833, about 8.667.
    EXPECT_NEAR (storedNote (store, b).startBeat, 2.0 + 8.0 * 100.0 / 120.0, 1e-9);
    EXPECT_NEAR (storedNote (store, b).lengthBeats, 100.0 / 120.0, 1e-12);
    // Scaling would give about 0.0083, below the shortest length allowed.
    EXPECT_DOUBLE_EQ (storedNote (store, c).lengthBeats, 0.01) << "never shorter than 0.01";

    const auto lanes = store.copyCcLanes();
    ASSERT_EQ (lanes.front().points.size(), 2u);
    // The point goes through the same mapping as the notes: 2 + 8.5 * 0.833 is about 9.083, still
    // half way through its note.
    EXPECT_NEAR (lanes.front().points[0].time, 2.0 + 8.5 * 100.0 / 120.0, 1e-9) << "a point under a note follows it";
    EXPECT_DOUBLE_EQ (lanes.front().points[1].time, 20.0);

    ASSERT_TRUE (undoOnce());
    EXPECT_EQ (states(), before);
}

// An alert window needs a display; run under xvfb-run.
TEST (TimeStretchWindowX11, TheWindowOffersTheTempoAndItsAnswerStretches)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no X display";

    ScopedIgnoreXErrors xErrors;
    const auto window = makeTimeStretchWindow (120.0);
    EXPECT_EQ (window->getName(), "Time-Stretch Selection");
    EXPECT_EQ (window->getTextEditorContents ("src"), "120.00");
    EXPECT_EQ (window->getTextEditorContents ("dst"), "120.00");
    EXPECT_EQ (window->getNumButtons(), 2);

    NoteStore store;
    const int a = store.createNote (60, 4.0, 1.0);
    const int b = store.createNote (62, 6.0, 1.0);
    auto rig = std::make_unique<RollTestRig> (store);
    auto& roll = rig->roll;
    roll.syncNoteCache();
    roll.selection.selectedNoteIds = { a, b };

    std::shared_ptr<juce::AlertWindow> shown;
    std::function<void (int)> answer;
    // Takes the place of showing the window. It hands the test the window and the callback that
    // receives the button result, so the test can type a tempo and answer without a modal loop.
    roll.timeStretchPresenter = [&] (std::shared_ptr<juce::AlertWindow> w, std::function<void (int)> callback)
    {
        shown = std::move (w);
        answer = std::move (callback);
    };

    roll.timeStretchSelection();
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->getTextEditorContents ("src"), "120.00") << "no tempo source: 120";
    // 60 against the offered 120 gives a factor of 0.5.
    shown->getTextEditor ("src")->setText ("60");
    answer (0);
    EXPECT_DOUBLE_EQ (storedNote (store, b).startBeat, 6.0) << "Cancel";
    answer (1);
    // Scaled from the first note's start at 4.0: the distance of 2.0 halves, so the note lands at
    // 5.0.
    EXPECT_DOUBLE_EQ (storedNote (store, b).startBeat, 4.0 + 2.0 * 0.5);
    EXPECT_DOUBLE_EQ (storedNote (store, b).lengthBeats, 0.5);

    // The presenter refers to shown and answer, which are declared after the rig and would be
    // destroyed before it. Releasing the roll here keeps it from outliving them.
    rig.reset();
    dispatchPendingMessages();
}
} // namespace nvtest

namespace nvtest
{
TEST_F (RollShapingCommands, ARollClosedWithASessionOpenPutsItsNotesBack)
{
    const int a = store.createNote (60, 1.0, 1.0);
    // Starts off the beat, so the groove preview has a note to move, since a note on the beat
    // would stay put.
    const int b = store.createNote (64, 1.1, 1.0);
    const auto before = states();

    // One session at a time, each previewed, then the roll goes.
    const std::function<void()> sessions[] = {
        [&]
        {
            roll().openRampDialog();
            auto* ramp = dialog<RampDialog> (TransformDialogKind::ramp);
            ramp->extendMidi = true;
            ramp->pushPreview();
        },
        [&]
        {
            roll().openStrumDialog();
            dialog<StrumDialog> (TransformDialogKind::strum)->onChange();
        },
        [&]
        {
            roll().openGrooveDialog();
            GrooveSettings g;
            g.enabled = true;
            g.swing = 1.0f;
            dialog<GrooveDialog> (TransformDialogKind::groove)->onChange (g);
        },
    };

    for (const auto& open : sessions)
    {
        // Each session gets a new roll on the same store. The setting below belongs to the roll,
        // so it has to be made again every time.
        rig = std::make_unique<RollTestRig> (store);
        roll().sessions.openUnpaintedDialogs = true;
        select ({ a, b });
        open();
        // Proves that the preview really changed the notes. Without it the final comparison could
        // pass with nothing to restore.
        EXPECT_NE (states(), before);
        // No cancel is called: tearing down the roll must itself end the open session and restore
        // the notes. Messages still queued are then run with the roll already gone.
        rig.reset();
        dispatchPendingMessages();
        EXPECT_EQ (states(), before);
    }

    rig = std::make_unique<RollTestRig> (store);
}
} // namespace nvtest
